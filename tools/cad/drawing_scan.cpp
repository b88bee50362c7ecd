// SPDX-License-Identifier: GPL-2.0-or-later
#include "drawing_scan.h"

#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// The screens the program runs on: a drawing saved on another one is stretched
// to fit when it is loaded, and a coordinate that overflows then is refused.
struct ModeScreen {
    int maxx;
    int maxy;
};
// Largest x and y of each screen, one less than its size in pixels: 640 x 480, 640 x 350 and 640 x
// 200.
constexpr ModeScreen kModeScreens[] = {{639, 479}, {639, 349}, {639, 199}};

// %g keeps fault text short and prints infinities and NaNs as inf and nan; 40 bytes hold any
// double it prints.
std::string Number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Picks the form by the value: Count(1, "byte follows", "bytes follow") gives "1 byte follows",
// and any other value takes the second form.
std::string Count(long value, const char* one, const char* many) {
    return std::to_string(value) + " " + (value == 1 ? one : many);
}

// Listed in the order FiniteVector reads a vector's components, so index i names the float at
// offset 4 * i.
constexpr const char* kAxisNames[] = {"x", "y", "z", "h"};

// Walks the bytes once, front to back, filling *scan: Header first, then Entry for each object the
// header counts, then End. Each returns false once it has recorded a fault, and the caller stops
// there. It keeps references to the bytes and rules, so it must not outlive them.
class Scanner {
  public:
    Scanner(const std::string& bytes, const ScanRules& rules, CadScan* scan)
        : bytes_(bytes), rules_(rules), scan_(scan) {
        // Without stretching no screen is checked, so FitsEveryScreen passes everything; with
        // only_screen just that one is checked; otherwise all three are.
        if (!rules.stretched) {
            screens_.clear();
        } else if (rules.only_screen) {
            screens_ = {{rules.only_screen->first, rules.only_screen->second}};
        } else {
            screens_.assign(std::begin(kModeScreens), std::end(kModeScreens));
        }
        // Set before anything is read, so even a file too short for its header reports its size.
        scan_->size = bytes.size();
    }

    bool Header() {
        if (bytes_.size() < kCadHeaderBytes) {
            return Fail(bytes_.size(), "the file ends inside its " +
                                           std::to_string(kCadHeaderBytes) + "-byte header");
        }
        // The header's values are stored and header_read is set before the values are checked, so
        // a report on a refused file can still show what its header says.
        const CadHeader header = DecodeCadHeader(bytes_.data());
        scan_->file_maxx = header.maxx;
        scan_->file_maxy = header.maxy;
        scan_->file_totalrecords = header.count;
        scan_->header_read = true;
        pos_ = kCadHeaderBytes;
        if (scan_->file_maxx < 1) {
            return Fail(kCadMaxXAt, "the header's largest x is " +
                                        std::to_string(scan_->file_maxx) +
                                        ", which is no screen size");
        }
        if (scan_->file_maxy < 1) {
            return Fail(kCadMaxYAt, "the header's largest y is " +
                                        std::to_string(scan_->file_maxy) +
                                        ", which is no screen size");
        }
        // With fewer than 1 object, the entry loop in ScanDrawing would read nothing, and End
        // would treat every byte past the header as trailing.
        if (scan_->file_totalrecords < 1) {
            return Fail(kCadCountAt, "the header counts " +
                                         std::to_string(scan_->file_totalrecords) +
                                         " objects; a drawing holds at least 1");
        }
        return true;
    }

    // An undo record, when the object's flag asks for one, follows its object directly. The entry
    // is kept only when both records are sound, so entries holds only whole entries.
    bool Entry(int number) {
        CadEntry entry;
        const std::string name = "object " + std::to_string(number);
        if (!Record(name, &entry.object)) return false;
        if (entry.object.undo_follows != 0) {
            entry.undo.emplace();
            if (!Record("the undo record of " + name, &*entry.undo)) return false;
        }
        scan_->entries.push_back(std::move(entry));
        return true;
    }

    bool End() {
        // Under LoadingRules and OwnScreenRules trailing bytes are allowed. Otherwise, for
        // example, 5 bytes after 12 objects give "5 bytes follow the last of the 12 objects the
        // header counts", reported at the first extra byte.
        if (pos_ == bytes_.size() || !rules_.refuse_trailing_bytes) return true;
        return Fail(pos_,
                    Count(static_cast<long>(bytes_.size() - pos_), "byte follows", "bytes follow") +
                        " the last of the " + Count(scan_->file_totalrecords, "object", "objects") +
                        " the header counts; the program never reads them");
    }

  private:
    // Overwrites any earlier fault, but every caller returns at once on false, so the fault kept
    // is the first one met.
    bool Fail(size_t offset, const std::string& reason) {
        scan_->fault = CadFault{offset, reason};
        return false;
    }

    size_t Left() const { return bytes_.size() - pos_; }

    // A short record is reported at the end of the file. The head's fields are checked before pos_
    // moves past them, so SoundFields places its faults from record.offset.
    bool Record(const std::string& name, CadRecord* record) {
        record->offset = pos_;
        if (Left() < kCadRecordHeadBytes) {
            return Fail(bytes_.size(),
                        "the file ends inside the record of " + name + ": its " +
                            std::to_string(kCadRecordHeadBytes) + " bytes start at byte " +
                            std::to_string(pos_) + ", only " +
                            Count(static_cast<long>(Left()), "byte is", "bytes are") + " left");
        }
        const CadRecordHead head = DecodeRecordHead(bytes_.data() + pos_);
        record->fields = head.fields;
        record->undo_follows = head.undo_follows;
        if (!SoundFields(name, *record)) return false;
        pos_ += kCadRecordHeadBytes;
        return Points(name, record);
    }

    // The program's reader refuses these before it makes anything of the record:
    // the rest of the program relies on at least one point, two for a line, whole
    // rings for a spun object, no erased mark (it would be counted as shown) and
    // finite numbers. Checked in the order of their offsets.
    bool SoundFields(const std::string& name, const CadRecord& record) {
        const OBJECT_TYPE& f = record.fields;
        const size_t at = record.offset;
        if (f.Operation == OP_ERASED) {
            return Fail(at + kCadOperationAt,
                        name + " is marked erased (operation 8), which no saved object is");
        }
        if (f.NumPts < 1) {
            return Fail(at + kCadNumPtsAt, name + " has " + std::to_string(f.NumPts) +
                                               " points; an object has at least 1");
        }
        if (f.Ident == LINE_OBJECT && f.NumPts != 2) {
            return Fail(at + kCadNumPtsAt, name + " is a line of " + std::to_string(f.NumPts) +
                                               " points; a line has 2");
        }
        // PtsPerSide is checked against 1 first, so the modulo never divides by zero. 12 points at
        // 4 per side make 3 rings; at 5 per side 12 % 5 is 2, and the object is refused.
        if (f.Ident == SPIN3D_OBJECT &&
            (f.PtsPerSide < 1 || f.PtsPerSide > f.NumPts || f.NumPts % f.PtsPerSide != 0)) {
            return Fail(at + kCadPtsPerSideAt,
                        name + " is a spun object of " + std::to_string(f.NumPts) +
                            " points with " + std::to_string(f.PtsPerSide) +
                            " points per side, which is no whole number of rings");
        }
        if (!FiniteVector([&] { return name + "'s centre"; }, f.vCenter, at + kCadCenterAt))
            return false;
        for (int k = 0; k < 2; ++k) {
            const auto what = [&] { return name + "'s spin axis end " + std::to_string(k + 1); };
            // The two axis ends lie one point's width apart from kCadVAxisAt, and each must also
            // survive being stretched to every screen checked.
            const size_t axis_at = at + kCadVAxisAt + kCadPointBytes * k;
            if (!FiniteVector(what, f.vAxis[k], axis_at)) return false;
            if (!FitsEveryScreen(what, f.vAxis[k], axis_at)) return false;
        }
        return true;
    }

    bool Points(const std::string& name, CadRecord* record) {
        const OBJECT_TYPE& f = record->fields;
        const size_t needed = static_cast<size_t>(f.NumPts) * kCadPointBytes;
        // Only the points lying wholly inside the file are decoded and checked, so a bad point
        // before the end is reported ahead of the truncation. With 10 points and 3.5 points' worth
        // of bytes left, 3 are read and then the end-of-file fault follows.
        const size_t whole = std::min<size_t>(f.NumPts, Left() / kCadPointBytes);
        record->points.reserve(whole);
        for (size_t i = 0; i < whole; ++i) {
            const size_t at = pos_ + i * kCadPointBytes;
            const VECTOR3D_TYPE point = DecodePoint(bytes_.data() + at);
            const auto what = [&] { return "point " + std::to_string(i + 1) + " of " + name; };
            if (!FiniteVector(what, point, at) || !FitsEveryScreen(what, point, at)) return false;
            record->points.push_back(point);
        }
        if (Left() < needed) {
            return Fail(bytes_.size(), "the file ends inside the points of " + name + ": " +
                                           Count(f.NumPts, "point", "points") + " of " +
                                           std::to_string(kCadPointBytes) + " bytes from byte " +
                                           std::to_string(pos_) + " need " +
                                           std::to_string(needed) + " bytes, only " +
                                           Count(static_cast<long>(Left()), "is", "are") + " left");
        }
        // pos_ moves only once every point is present, to the byte after the last one.
        pos_ += needed;
        return true;
    }

    // what() names the vector; it is only asked for when there is a fault to
    // report, as a drawing holds hundreds of thousands of points.
    template <typename Name>
    bool FiniteVector(Name what, const VECTOR3D_TYPE& v, size_t at) {
        const float values[] = {v.x, v.y, v.z, v.h};
        for (int i = 0; i < 4; ++i) {
            if (!std::isfinite(values[i])) {
                // The offset is the component's own: four bytes per float, with x, y, z and h in
                // turn.
                return Fail(at + 4 * i, what() + " has " + kAxisNames[i] + " = " +
                                            Number(values[i]) + ", not a finite number");
            }
        }
        return true;
    }

    // Loading on a screen of another size multiplies x and y by the ratio of
    // the screen sizes, in single precision, as the program does.
    template <typename Name>
    bool FitsEveryScreen(Name what, const VECTOR3D_TYPE& v, size_t at) {
        for (const ModeScreen& screen : screens_) {
            // The file's own screen needs no scaling and is skipped.
            if (screen.maxx == scan_->file_maxx && screen.maxy == scan_->file_maxy) continue;
            const float scalex =
                static_cast<float>(screen.maxx) / static_cast<float>(scan_->file_maxx);
            const float scaley =
                static_cast<float>(screen.maxy) / static_cast<float>(scan_->file_maxy);
            const float x = v.x * scalex;
            const float y = v.y * scaley;
            // Only x and y are scaled, and x is tested first. A file saved at 639 x 199 and loaded
            // on 639 x 479 has y scaled by about 2.41, so y = 2e38 becomes infinite and is
            // reported at at + 4.
            if (std::isfinite(x) && std::isfinite(y)) continue;
            const bool x_overflows = !std::isfinite(x);
            return Fail(at + (x_overflows ? 0 : 4),
                        what() + " has " +
                            (x_overflows ? "x = " + Number(v.x) : "y = " + Number(v.y)) +
                            ", which overflows when the drawing is fitted to a " +
                            std::to_string(screen.maxx + 1) + " x " +
                            std::to_string(screen.maxy + 1) + " screen");
        }
        return true;
    }

    const std::string& bytes_;
    const ScanRules& rules_;
    CadScan* scan_;
    std::vector<ModeScreen> screens_;  // the screens the drawing must fit
    size_t pos_ = 0;
};

}  // namespace

// Fits the drawing to the one screen given; bytes past the last object are not refused.
ScanRules LoadingRules(int maxx, int maxy) {
    ScanRules rules;
    rules.only_screen = std::make_pair(maxx, maxy);
    rules.refuse_trailing_bytes = false;
    return rules;
}

// No screen fit is checked and trailing bytes are allowed; the SVG, PDF and icon commands read
// drawings this way.
ScanRules OwnScreenRules() {
    ScanRules rules;
    rules.stretched = false;
    rules.refuse_trailing_bytes = false;
    return rules;
}

CadScan ScanDrawing(const std::string& bytes, const ScanRules& rules) {
    CadScan scan;
    Scanner scanner(bytes, rules, &scan);
    // On a fault the scan is returned as far as it got: the header values, the entries read whole,
    // and the fault.
    if (!scanner.Header()) return scan;
    for (int number = 1; number <= scan.file_totalrecords; ++number) {
        if (!scanner.Entry(number)) return scan;
    }
    // End's result needs no check, because any fault it finds is already in scan.
    scanner.End();
    return scan;
}

// Any kind outside the four is named by its number rather than refused.
std::string KindName(int ident) {
    switch (ident) {
        case POINT_OBJECT:
            return "point";
        case LINE_OBJECT:
            return "line";
        case POLYGON_OBJECT:
            return "polygon";
        case SPIN3D_OBJECT:
            return "spin3d";
        default:
            return "kind " + std::to_string(ident);
    }
}

// An unknown operation is likewise named by its number; erased has a name even though SoundFields
// refuses it.
std::string OperationName(int operation) {
    switch (operation) {
        case OP_CREATE:
            return "create";
        case OP_TRANSLATE:
            return "move";
        case OP_ROTATE_X:
            return "rotate-x";
        case OP_ROTATE_Y:
            return "rotate-y";
        case OP_ROTATE_Z:
            return "rotate-z";
        case OP_SCALE:
            return "scale";
        case OP_SPIN3D:
            return "spin3d";
        case OP_ERASED:
            return "erased";
        default:
            return "operation " + std::to_string(operation);
    }
}
