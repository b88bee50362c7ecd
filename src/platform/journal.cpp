// SPDX-License-Identifier: GPL-2.0-or-later
// The journal's text: writing its lines as a session goes, and reading them
// back (docs/journal.md).
#include "platform/journal.h"

#include <charconv>
#include <cstring>

#include "platform/key_names.h"
#include "platform/pc.h"

namespace {

// Between two turns the program may wait a long time; a gap beyond this many
// queries (months of waiting) is a damaged number, which would otherwise keep
// a replay spinning.
constexpr uint64_t kMostQueriesBetweenTurns = 100'000'000;

// Digits are written in upper case; HexValue accepts either case when reading them back.
constexpr char kHexDigits[] = "0123456789ABCDEF";
// This is the standard base64 alphabet: a digit's value is its index, which DecodeBase64 recovers
// by pointer difference.
constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// --- Words ---------------------------------------------------------------------------

// Names and paths are written as their bytes, except that blanks, controls,
// '%' and bytes beyond ASCII are written %HH, so a word never holds a blank.
void AppendEncoded(std::string* out, std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Example: the name MY FILE.CAD is written MY%20FILE.CAD, so the record stays one word
        // that SplitWords finds again, and Decode reverses it.
        if (byte <= ' ' || byte == '%' || byte >= 0x7F) {
            *out += '%';
            *out += kHexDigits[byte >> 4];
            *out += kHexDigits[byte & 15];
        } else {
            *out += c;
        }
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Decode reverses AppendEncoded, but it also accepts bytes left unencoded and lower-case hex.
bool Decode(std::string_view word, std::string* text) {
    text->clear();
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            *text += word[i];
            continue;
        }
        // A '%' needs two more characters: for a word ending in %4, i + 2 equals the size and the
        // word is refused.
        if (i + 2 >= word.size()) return false;
        const int high = HexValue(word[i + 1]);
        const int low = HexValue(word[i + 2]);
        if (high < 0 || low < 0) return false;
        *text += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

void AppendNumber(std::string* out, uint64_t value) {
    // Twenty digits hold the largest uint64_t, so 24 characters are always enough and to_chars
    // cannot run out of room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out->append(digits, result.ptr);
}

template <typename Number>
bool ParseNumber(std::string_view word, Number* value) {
    if (word.empty()) return false;
    // The whole word must be the number: 12x, an empty word, a value out of the type's range or,
    // for unsigned types, a minus sign all fail.
    const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), *value);
    return problem == std::errc() && end == word.data() + word.size();
}

// Three bytes make four digits, and a last one or two bytes are padded with '='. Example: the
// single byte M (0x4D) gives v = 0x4D0000, digits 19 and 16, so TQ==.
void AppendBase64(std::string* out, std::string_view bytes) {
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 |
                           static_cast<uint8_t>(bytes[i + 1]) << 8 |
                           static_cast<uint8_t>(bytes[i + 2]);
        *out += kBase64Digits[v >> 18];
        *out += kBase64Digits[(v >> 12) & 63];
        *out += kBase64Digits[(v >> 6) & 63];
        *out += kBase64Digits[v & 63];
    }
    // When nothing is left over, no padded group is written.
    if (i == bytes.size()) return;
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    *out += kBase64Digits[v >> 18];
    *out += kBase64Digits[(v >> 12) & 63];
    *out += i + 1 < bytes.size() ? kBase64Digits[(v >> 6) & 63] : '=';
    *out += '=';
}

// Only whole groups of four are accepted. '=' may stand only in the last group's third and fourth
// places, and nothing but '=' may follow the first one. Each '=' drops one byte from that group:
// TQ== yields the single byte 0x4D. Empty text gives empty bytes.
bool DecodeBase64(std::string_view text, std::string* bytes) {
    bytes->clear();
    if (text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t v = 0;
        int pads = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            int digit = 0;
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pads;
            } else {
                const char* found = pads == 0 ? std::strchr(kBase64Digits, c) : nullptr;
                // strchr also finds the terminating nul, so a zero byte has to be turned away here
                // by hand.
                if (found == nullptr || c == '\0') return false;
                digit = static_cast<int>(found - kBase64Digits);
            }
            v = v << 6 | static_cast<uint32_t>(digit);
        }
        *bytes += static_cast<char>(v >> 16);
        if (pads < 2) *bytes += static_cast<char>(v >> 8 & 255);
        if (pads < 1) *bytes += static_cast<char>(v & 255);
    }
    return true;
}

const char* ButtonName(int button) {
    // Any code other than 0 reads as right; ParseButtonWord maps the two names back to 0 and 1.
    return button == 0 ? "left" : "right";
}

// A key code as a word: printable characters as themselves, the named keys
// by name, anything else %HH.
void AppendKey(std::string* out, uint8_t code) {
    // ParseKey reads these forms back. A printable '%' stays a one-character word, which ParseKey
    // takes as that key before it tries the %HH form.
    if (code > ' ' && code < 0x7F) {
        *out += static_cast<char>(code);
    } else if (code == ' ') {
        *out += "Space";
    } else if (const char* name = NameOfCharacterKey(code)) {
        *out += name;
    } else {
        *out += '%';
        *out += kHexDigits[code >> 4];
        *out += kHexDigits[code & 15];
    }
}

void AppendExtendedKey(std::string* out, uint8_t scan_code) {
    // An unnamed scan code becomes scan:HH. ParseKey reads that back as the pair 0 and the scan
    // code.
    if (const char* name = NameOfExtendedKey(scan_code)) {
        *out += name;
    } else {
        *out += "scan:";
        *out += kHexDigits[scan_code >> 4];
        *out += kHexDigits[scan_code & 15];
    }
}

bool ParseKey(std::string_view word, std::vector<uint8_t>* codes) {
    // The forms are tried in order: one printable character, Space, a three-character %HH,
    // scan:HH, and finally a key name. An extended key yields two codes, 0 and then its scan code,
    // just as the recorder received it.
    if (word.size() == 1 && word[0] > ' ' && static_cast<unsigned char>(word[0]) < 0x7F) {
        *codes = {static_cast<uint8_t>(word[0])};
        return true;
    }
    if (word == "Space") {
        *codes = {' '};
        return true;
    }
    if (word.size() == 3 && word[0] == '%') {
        std::string byte;
        if (!Decode(word, &byte)) return false;
        *codes = {static_cast<uint8_t>(byte[0])};
        return true;
    }
    if (word.size() == 7 && word.substr(0, 5) == "scan:") {
        const int high = HexValue(word[5]);
        const int low = HexValue(word[6]);
        if (high < 0 || low < 0) return false;
        *codes = {0, static_cast<uint8_t>(high * 16 + low)};
        return true;
    }
    return DosKeyForName(std::string(word), codes);
}

constexpr const char* kVideoNames[] = {"vga", "ega", "mcga", "cga", "mono", "vga+mono"};

}  // namespace

std::string JournalVideoName(uint32_t video_id) {
    // The first name in kVideoNames whose id matches wins. Otherwise the id is written as 0x and
    // eight hex digits, for example 0x00001234, which is the form ReadStart accepts.
    for (const char* name : kVideoNames) {
        uint32_t id = 0;
        if (VideoIdForName(name, &id) && id == video_id) return name;
    }
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) text += kHexDigits[(video_id >> shift) & 15];
    return text;
}

// --- Writing ---------------------------------------------------------------------------

JournalRecorder::JournalRecorder(JournalOutput* output, const JournalStart& start)
    : output_(output) {
    // The whole header goes out in one Append marked urgent, which asks the output to make it
    // durable at once.
    line_ = std::string(kJournalFirstLine) + "\nprogram ";
    AppendEncoded(&line_, start.program);
    line_ += "\nvideo " + JournalVideoName(start.video_id);
    line_ += start.mouse ? "\nmouse yes" : "\nmouse no";
    line_ += "\ndrawings ";
    AppendEncoded(&line_, start.drawings);
    line_ += '\n';
    output_->Append(line_, true);
    bytes_written_ += line_.size();
    line_.clear();
}

void JournalRecorder::Moved(uint64_t query, int x, int y) {
    // An input at a new query closes the turn gathered at the old one, so each line holds one
    // query's inputs; Button and Key open with the same check.
    if (!turn_.empty() && turn_query_ != query) TurnEnded();
    turn_query_ = query;
    const JournalInput move{JournalInput::kMove, static_cast<int16_t>(x), static_cast<int16_t>(y),
                            0};
    // Only where the pointer got to counts until the program looks again.
    if (!turn_.empty() && turn_.back().kind == JournalInput::kMove) {
        // Example: moves to 10,10 and then 12,10 at one query leave a single move 12 10. A move
        // that follows a press is added as a new input instead.
        turn_.back() = move;
    } else {
        turn_.push_back(move);
    }
}

void JournalRecorder::Button(uint64_t query, int button, bool pressed) {
    if (!turn_.empty() && turn_query_ != query) TurnEnded();
    turn_query_ = query;
    turn_.push_back({pressed ? JournalInput::kPress : JournalInput::kRelease, 0, 0,
                     static_cast<uint8_t>(button)});
}

void JournalRecorder::Key(uint64_t query, uint8_t code) {
    if (!turn_.empty() && turn_query_ != query) TurnEnded();
    turn_query_ = query;
    turn_.push_back({JournalInput::kKey, 0, 0, code});
}

void JournalRecorder::StartLine(uint64_t query) {
    line_.clear();
    line_ += '@';
    AppendNumber(&line_, query);
}

// The line break is added last, and a reader counts a line only once its break is there. A line
// cut while being written is therefore dropped rather than misread. bytes_written_ includes the
// break.
void JournalRecorder::Emit(bool urgent) {
    line_ += '\n';
    output_->Append(line_, urgent);
    bytes_written_ += line_.size();
}

void JournalRecorder::TurnEnded() {
    // A turn with no inputs writes no line, so a second call in a row writes nothing.
    if (turn_.empty()) return;
    StartLine(turn_query_);
    bool urgent = false;
    for (size_t i = 0; i < turn_.size(); ++i) {
        const JournalInput& input = turn_[i];
        switch (input.kind) {
            case JournalInput::kMove:
                line_ += " move ";
                AppendNumber(&line_, static_cast<uint64_t>(input.x));
                line_ += ' ';
                AppendNumber(&line_, static_cast<uint64_t>(input.y));
                break;
            case JournalInput::kPress:
                line_ += " press ";
                line_ += ButtonName(input.code);
                break;
            case JournalInput::kRelease:
                line_ += " release ";
                line_ += ButtonName(input.code);
                // A key or a button release makes the line urgent; a line of moves and presses
                // alone goes out at the output's normal pace.
                urgent = true;
                break;
            case JournalInput::kKey:
                line_ += " key ";
                // An extended key comes as 0 and its scan code.
                if (input.code == 0 && i + 1 < turn_.size() &&
                    turn_[i + 1].kind == JournalInput::kKey) {
                    // A 0 followed by another key code is one extended key, and both codes are
                    // used up here. A 0 that ends the turn is written alone by AppendKey.
                    AppendExtendedKey(&line_, turn_[++i].code);
                } else {
                    AppendKey(&line_, input.code);
                }
                urgent = true;
                break;
        }
    }
    // The turn is cleared before Emit so the next one starts empty; its text is already in line_.
    turn_.clear();
    Emit(urgent);
}

void JournalRecorder::Listed(uint64_t query, const char* pattern, int attrib,
                             const std::vector<std::string>& names) {
    StartLine(query);
    line_ += " list ";
    // Only the low eight bits of the attributes are written.
    AppendNumber(&line_, static_cast<uint64_t>(attrib & 0xFF));
    line_ += ' ';
    AppendEncoded(&line_, pattern);
    // Each matched name is its own word; a name with blanks stays one word because a blank becomes
    // %20.
    for (const std::string& name : names) {
        line_ += ' ';
        AppendEncoded(&line_, name);
    }
    Emit(false);
}

void JournalRecorder::Read(uint64_t query, const char* name, bool opened, std::string_view bytes) {
    StartLine(query);
    line_ += " read ";
    AppendEncoded(&line_, name);
    if (!opened) {
        line_ += " missing";
    } else {
        line_ += ' ';
        AppendNumber(&line_, bytes.size());
        line_ += ' ';
        // An empty file gets '-', because base64 of nothing is no word at all, while the reader
        // expects a word after the size.
        if (bytes.empty()) {
            line_ += '-';
        } else {
            AppendBase64(&line_, bytes);
        }
    }
    Emit(false);
}

void JournalRecorder::Exists(uint64_t query, const char* name, bool exists) {
    StartLine(query);
    line_ += " exists ";
    AppendEncoded(&line_, name);
    line_ += exists ? " yes" : " no";
    Emit(false);
}

void JournalRecorder::Wrote(uint64_t query, const char* name, bool new_only, bool opened,
                            bool written) {
    StartLine(query);
    line_ += new_only ? " write-new " : " write ";
    AppendEncoded(&line_, name);
    // There are three outcomes: refused when the file did not open, otherwise written or failed.
    // ReadFileAnswer maps them back to yes and written.
    line_ += !opened ? " refused" : written ? " written" : " failed";
    Emit(false);
}

// --- Reading ---------------------------------------------------------------------------

namespace {

// Runs of blanks and tabs separate words. Leading and trailing ones yield no empty words, so every
// word has at least one character.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

bool ParseButtonWord(std::string_view word, uint8_t* button) {
    if (word == "left") {
        *button = 0;
    } else if (word == "right") {
        *button = 1;
    } else {
        return false;
    }
    return true;
}

class LineReader {
  public:
    // One reader is made per line. Its number is stored in each turn or answer so that later
    // messages can point back at that line.
    LineReader(Journal* journal, int number) : journal_(journal), number_(number) {}

    // Why the line is not a journal line; empty when it is one.
    std::string Read(std::string_view line) {
        const std::vector<std::string_view> words = SplitWords(line);
        // Blank lines are skipped, and so are lines whose first word starts with '#'. Reading
        // words[0][0] is sound because SplitWords yields no empty words.
        if (words.empty() || words[0][0] == '#') return "";
        // Any line that does not start with '@' is a start line. Such lines may stand anywhere,
        // and a later one replaces an earlier value.
        if (words[0][0] != '@') return ReadStart(words);
        uint64_t query = 0;
        // A bare '@' leaves an empty number, which ParseNumber refuses.
        if (!ParseNumber(words[0].substr(1), &query)) return "\"@\" needs a query number";
        if (words.size() < 2) return "nothing follows the query number";
        const std::string_view verb = words[1];
        // The first verb decides: a turn line may carry several inputs, while a file line holds
        // one answer.
        if (verb == "move" || verb == "press" || verb == "release" || verb == "key")
            return ReadTurn(query, words);
        return ReadFileAnswer(query, words);
    }

  private:
    std::string ReadStart(const std::vector<std::string_view>& words) {
        JournalStart& start = journal_->start;
        // Each start line is a key followed by exactly one %-encoded value.
        if (words.size() != 2) return "\"" + std::string(words[0]) + "\" needs one value";
        std::string value;
        if (!Decode(words[1], &value)) return "a bad %-code";
        if (words[0] == "program") {
            start.program = value;
        } else if (words[0] == "video") {
            if (!VideoIdForName(value, &start.video_id)) {
                // A display without a name must be 0x and exactly eight hex digits, as
                // JournalVideoName writes it, and from_chars must use all eight.
                if (value.size() != 10 || value.substr(0, 2) != "0x" ||
                    std::from_chars(value.data() + 2, value.data() + 10, start.video_id, 16).ptr !=
                        value.data() + 10)
                    return "unknown display \"" + value + "\"";
            }
        } else if (words[0] == "mouse") {
            if (value != "yes" && value != "no") return "mouse is yes or no";
            start.mouse = value == "yes";
        } else if (words[0] == "drawings") {
            start.drawings = value;
        } else {
            return "unknown line \"" + std::string(words[0]) + "\"";
        }
        return "";
    }

    std::string ReadTurn(uint64_t query, const std::vector<std::string_view>& words) {
        if (!journal_->turns.empty()) {
            const uint64_t last = journal_->turns.back().query;
            // Turn queries must rise strictly, and by at most kMostQueriesBetweenTurns. After
            // @400, both @400 and @100000401 are refused; the second is a gap of 100000001.
            if (query <= last) return "the query number does not grow";
            if (query - last > kMostQueriesBetweenTurns) return "the query number leaps";
        }
        JournalTurn turn;
        turn.query = query;
        turn.line = number_;
        // Words are used up verb by verb, each verb with its arguments. Since words[1] is known to
        // be an input verb, every turn has at least one input.
        for (size_t at = 1; at < words.size();) {
            const std::string_view verb = words[at];
            if (verb == "move") {
                int x = 0, y = 0;
                if (at + 2 >= words.size() || !ParseNumber(words[at + 1], &x) ||
                    !ParseNumber(words[at + 2], &y) || x < 0 || y < 0 || x > 32767 || y > 32767)
                    return "move needs two whole numbers";
                turn.inputs.push_back(
                    {JournalInput::kMove, static_cast<int16_t>(x), static_cast<int16_t>(y), 0});
                at += 3;
            } else if (verb == "press" || verb == "release") {
                uint8_t button = 0;
                if (at + 1 >= words.size() || !ParseButtonWord(words[at + 1], &button))
                    return std::string(verb) + " needs left or right";
                turn.inputs.push_back(
                    {verb == "press" ? JournalInput::kPress : JournalInput::kRelease, 0, 0,
                     button});
                at += 2;
            } else if (verb == "key") {
                std::vector<uint8_t> codes;
                if (at + 1 >= words.size() || !ParseKey(words[at + 1], &codes))
                    return "unknown key";
                // An extended key adds two inputs, 0 and the scan code, matching what the recorder
                // gathered.
                for (uint8_t code : codes) turn.inputs.push_back({JournalInput::kKey, 0, 0, code});
                at += 2;
            } else {
                return "unknown input \"" + std::string(verb) + "\"";
            }
        }
        journal_->turns.push_back(std::move(turn));
        return "";
    }

    std::string ReadFileAnswer(uint64_t query, const std::vector<std::string_view>& words) {
        JournalFileAnswer answer;
        answer.query = query;
        answer.line = number_;
        // File answers may share a query, so only a step backwards is refused. Turns and file
        // answers are ordered separately from each other.
        if (!journal_->files.empty() && query < journal_->files.back().query)
            return "the query number does not grow";
        const std::string_view verb = words[1];
        if (verb == "list") {
            answer.kind = JournalFileAnswer::kList;
            if (words.size() < 4 || !ParseNumber(words[2], &answer.attrib) ||
                !Decode(words[3], &answer.name))
                return "list needs its attributes and pattern";
            for (size_t at = 4; at < words.size(); ++at) {
                std::string name;
                if (!Decode(words[at], &name)) return "a bad %-code";
                answer.names.push_back(name);
            }
        } else if (verb == "read") {
            answer.kind = JournalFileAnswer::kRead;
            if (words.size() < 4 || !Decode(words[2], &answer.name)) return "read needs a name";
            // read NAME missing has exactly four words. Any other read line needs five: the verb's
            // name, size and bytes after the query.
            if (words.size() == 4 && words[3] == "missing") {
                answer.yes = false;
            } else {
                size_t size = 0;
                if (words.size() != 5 || !ParseNumber(words[3], &size))
                    return "read needs the size and the bytes";
                // Size 0 with '-' means an empty file and skips decoding. A '-' with any other
                // size fails as base64 and is refused.
                if (!(size == 0 && words[4] == "-") && !DecodeBase64(words[4], &answer.bytes))
                    return "read: the bytes are not base64";
                // The stated size must equal the decoded length, so the bytes and their count must
                // agree.
                if (answer.bytes.size() != size) return "read: the size does not match the bytes";
            }
        } else if (verb == "exists") {
            answer.kind = JournalFileAnswer::kExists;
            if (words.size() != 4 || !Decode(words[2], &answer.name) ||
                (words[3] != "yes" && words[3] != "no"))
                return "exists needs a name and yes or no";
            answer.yes = words[3] == "yes";
        } else if (verb == "write" || verb == "write-new") {
            answer.kind =
                verb == "write" ? JournalFileAnswer::kWrite : JournalFileAnswer::kWriteNew;
            if (words.size() != 4 || !Decode(words[2], &answer.name))
                return std::string(verb) + " needs a name and what came of it";
            // refused sets yes to false and leaves written true; failed keeps yes and clears
            // written; written keeps both defaults.
            if (words[3] == "refused") {
                answer.yes = false;
            } else if (words[3] == "failed") {
                answer.written = false;
            } else if (words[3] != "written") {
                return std::string(verb) + ": refused, written or failed";
            }
        } else {
            return "unknown record \"" + std::string(verb) + "\"";
        }
        journal_->files.push_back(std::move(answer));
        return "";
    }

    Journal* journal_;
    int number_;
};

}  // namespace

bool ParseJournal(std::string_view text, Journal* journal, std::string* error) {
    // The lines go into a local journal first, so on failure *journal is left as it was.
    Journal parsed;
    // Zero bytes are never written: where the file system left some, what
    // follows them cannot be trusted either.
    size_t end = text.size();
    const size_t zero = text.find('\0');
    if (zero != std::string_view::npos) {
        // The text is cut back to the start of the line that holds the first zero byte. Example:
        // in A\nB\0\0 the zero is at 3 and the break before it at 1, so end is 2. A zero in the
        // first line leaves nothing.
        const size_t line_start = text.rfind('\n', zero);
        end = line_start == std::string_view::npos ? 0 : line_start + 1;
    }
    // Only whole lines count.
    const size_t last_break = text.substr(0, end).rfind('\n');
    // whole ends just after the last break before end. In the example above it is 2, and cut is
    // set because bytes follow.
    const size_t whole = last_break == std::string_view::npos ? 0 : last_break + 1;
    parsed.whole_bytes = whole;
    parsed.cut = whole < text.size();

    const std::string_view first = text.substr(0, text.find('\n'));
    // The first line must match exactly, with nothing before its break, not even a carriage
    // return. A whole of 0 means no line is complete.
    if (whole == 0 || first != kJournalFirstLine) {
        *error = "line 1: not a KORVEL journal";
        return false;
    }
    int number = 1;
    size_t at = first.size() + 1;
    while (at < whole) {
        // at is below whole and the byte at whole - 1 is a break, so a break is always found here.
        const size_t stop = text.find('\n', at);
        std::string_view line = text.substr(at, stop - at);
        // A carriage return before the break is dropped, so CRLF lines read the same as plain
        // ones.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number;
        // number counts every line, blank and comment lines included, so messages match the file's
        // own line numbers.
        const std::string reason = LineReader(&parsed, number).Read(line);
        if (!reason.empty()) {
            *error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
        at = stop + 1;
    }
    if (parsed.start.program.empty()) {
        *error = "line 2: the journal does not say which program wrote it";
        return false;
    }
    *journal = std::move(parsed);
    return true;
}
