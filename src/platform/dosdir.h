// SPDX-License-Identifier: GPL-2.0-or-later
// Files as the DOS program saw them: a directory search in the manner of
// find-first/find-next, names that match without regard to letter case, and
// byte streams whose writes only replace a file once every byte is on disk.
// This is the only place where the program reaches the host's file system.
#pragma once

#include <cstddef>
#include <string>

// One directory search. Matches are collected when the search starts, sorted by
// name, so a listing is the same from one run to the next.
struct ffblk {
    char ff_name[256];  // the name as the directory holds it, whole (not cut to 8.3)
    void* ff_search;    // the search in progress; owned, released by findclose
};

// Starts a search for pattern (a DOS wildcard such as "*.CAD", '*' and '?',
// optionally after a directory part; letter case is ignored). attrib 0 lists
// ordinary files only: no directories, hidden or system files. Returns 0 and
// fills ff_name with the first match, or -1 when nothing matches.
int findfirst(const char* pattern, ffblk* block, int attrib);
// Next match: 0 and ff_name filled, or -1 when there are no more.
int findnext(ffblk* block);
// Releases what the search holds; safe after any result and more than once.
void findclose(ffblk* block);

// A binary stream on a file.
struct DosFile;

// Opens for reading. A name that does not exist as written opens an existing
// file whose name matches ignoring letter case ("PIC.CAD" opens "pic.cad").
// Backslashes separate directories as they do on DOS. Null on failure.
DosFile* DosOpenRead(const char* name);
// Opens for writing in place of name (an existing file whose name matches
// ignoring case is the one replaced). The bytes go to a new file beside it;
// DosClose moves that file over the target only when every write succeeded,
// so a failed save leaves the old file whole. Null when the file cannot be made.
DosFile* DosOpenWrite(const char* name);
// As DosOpenWrite, but never replaces a file: DosClose fails when a file of
// that name (in any letter case) exists by then.
DosFile* DosCreateNew(const char* name);

// Reads size bytes held in memory as if they were a file (tests and fuzzing);
// the bytes must outlive the stream.
DosFile* DosOpenBytes(const void* bytes, size_t size);
// Writes into *bytes instead of a file (tests); *bytes must outlive the stream.
DosFile* DosOpenMemoryWrite(std::string* bytes);

// As fread/fwrite: the number of whole items transferred.
size_t DosRead(void* buffer, size_t item_size, size_t count, DosFile* file);
size_t DosWrite(const void* buffer, size_t item_size, size_t count, DosFile* file);

// Closes the stream (null is ignored). For a written stream: 0 when the file is
// now in place, -1 when a write, the flush or the move failed, in which case the
// target is as it was before and the new file is gone. Reading streams give 0.
int DosClose(DosFile* file);

// True when a file of this name exists, matched ignoring letter case.
bool DosFileExists(const char* name);

// Test seam: every write stream fails once this many more bytes have been
// written through DosWrite (as a full disk would); negative switches it off.
void DosSetWriteLimit(long bytes);
