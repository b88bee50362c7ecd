/*
 * Parses a JSON text into a JsonValue tree with a recursive-descent Reader that moves one position
 * through the string and stops at the first byte that breaks the grammar. Value looks at one
 * character and hands off to Object, Array, String, Literal or Number, and the containers call
 * Value again for each element with the depth one higher. Every step returns false on failure and
 * its caller returns at once, so the first reason recorded, with its byte offset, is what
 * ParseJson reports. Lookups on the finished tree give a shared null value for anything absent.
 */
#include "cad/json_reader.h"

#include <cctype>
#include <cstdlib>

namespace {

// Lookups return this by reference for a missing key or index, so it must outlive them all; a
// namespace-scope object does.
const JsonValue kNullValue;

class Reader {
  public:
    explicit Reader(const std::string& text) : text_(text) {}

    // After the one value only blanks may remain, so "1 2" fails with text after the value at byte
    // 2.
    bool Document(JsonValue* value) {
        if (!Value(value, 0)) return false;
        SkipBlanks();
        return pos_ == text_.size() || Fail("text after the value");
    }

    std::string error;

  private:
    // Only the first reason is kept. When Hex4 fails inside a surrogate pair, it records its own
    // reason, and the later bad-pair Fail leaves that reason in place.
    bool Fail(const std::string& reason) {
        if (error.empty()) error = "byte " + std::to_string(pos_) + ": " + reason;
        return false;
    }

    void SkipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                       text_[pos_] == '\r' || text_[pos_] == '\t')) {
            ++pos_;
        }
    }

    // compare stops at the end of the text, so a word cut short, such as "tru" at the very end,
    // compares unequal instead of reading past it.
    bool Literal(const char* word) {
        const std::string w = word;
        if (text_.compare(pos_, w.size(), w) != 0) return Fail("unknown word");
        pos_ += w.size();
        return true;
    }

    bool Value(JsonValue* value, int depth) {
        // Each array or object passes depth + 1 to its elements, so nesting deeper than 64 levels
        // fails and the recursion stays bounded.
        if (depth > 64) return Fail("nested too deeply");
        SkipBlanks();
        if (pos_ >= text_.size()) return Fail("value missing");
        const char c = text_[pos_];
        if (c == '{') return Object(value, depth);
        if (c == '[') return Array(value, depth);
        if (c == '"') {
            value->type = JsonValue::kString;
            return String(&value->string);
        }
        if (c == 't' || c == 'f') {
            value->type = JsonValue::kBool;
            value->boolean = c == 't';
            return Literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            value->type = JsonValue::kNull;
            return Literal("null");
        }
        // Anything that opens no string, container or literal is tried as a number, which is why a
        // stray character reports not a value.
        return Number(value);
    }

    bool Number(JsonValue* value) {
        const size_t start = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        const size_t digits = pos_;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        if (pos_ == digits) return Fail("not a value");
        // Leading zeros are refused: "0" and "-0" pass, "012" fails, and "0.5" passes because the
        // dot ends the digit run.
        if (text_[digits] == '0' && pos_ - digits > 1) return Fail("leading zero");
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            const size_t fraction = pos_;
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
                ++pos_;
            if (pos_ == fraction) return Fail("fraction without digits");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            const size_t exponent = pos_;
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
                ++pos_;
            if (pos_ == exponent) return Fail("exponent without digits");
        }
        value->type = JsonValue::kNumber;
        // strtod gets only the span the grammar check accepted.
        value->number = std::strtod(text_.substr(start, pos_ - start).c_str(), nullptr);
        return true;
    }

    // Encodes by code point range. For example, 0xE9 is below 0x800, so it becomes 0xC3 (0xC0 | 3)
    // and then 0xA9 (0x80 | 0x29).
    static void AppendUtf8(std::string* out, unsigned code) {
        if (code < 0x80) {
            *out += static_cast<char>(code);
        } else if (code < 0x800) {
            *out += static_cast<char>(0xC0 | (code >> 6));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *out += static_cast<char>(0xE0 | (code >> 12));
            *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *out += static_cast<char>(0xF0 | (code >> 18));
            *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool Hex4(unsigned* code) {
        // All four digits must be present; each one is shifted in from the right, so "00e9" gives
        // 0xE9.
        if (pos_ + 4 > text_.size()) return Fail("short \\u escape");
        *code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[pos_++];
            *code <<= 4;
            if (h >= '0' && h <= '9') {
                *code |= h - '0';
            } else if (h >= 'a' && h <= 'f') {
                *code |= h - 'a' + 10;
            } else if (h >= 'A' && h <= 'F') {
                *code |= h - 'A' + 10;
            } else {
                return Fail("bad \\u escape");
            }
        }
        return true;
    }

    // One UTF-8 character, copied; false when the bytes are not UTF-8.
    bool Utf8Character(std::string* out) {
        const auto lead = static_cast<unsigned char>(text_[pos_]);
        // The lead byte sets the length. Continuation bytes 0x80-0xBF and the leads 0xC0, 0xC1 and
        // 0xF5-0xFF give 0 and are refused, so a lone 0xFF fails here.
        size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                                                       : 0;
        if (length == 0 || pos_ + length > text_.size()) return Fail("not UTF-8");
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text_[pos_ + k]) & 0xC0) != 0x80)
                return Fail("not UTF-8");
        }
        out->append(text_, pos_, length);
        pos_ += length;
        return true;
    }

    bool String(std::string* out) {
        ++pos_;  // the opening quote
        for (;;) {
            if (pos_ >= text_.size()) return Fail("unterminated string");
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            // Bytes below 0x20 must be escaped, so a raw tab or newline inside a string fails.
            if (c < 0x20) return Fail("raw control character in a string");
            if (c >= 0x80) {
                if (!Utf8Character(out)) return false;
                continue;
            }
            ++pos_;
            if (c != '\\') {
                *out += static_cast<char>(c);
                continue;
            }
            if (pos_ >= text_.size()) return Fail("unterminated escape");
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    *out += e;
                    break;
                case 'b':
                    *out += '\b';
                    break;
                case 'f':
                    *out += '\f';
                    break;
                case 'n':
                    *out += '\n';
                    break;
                case 'r':
                    *out += '\r';
                    break;
                case 't':
                    *out += '\t';
                    break;
                case 'u': {
                    unsigned code = 0;
                    if (!Hex4(&code)) return false;
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        unsigned low = 0;
                        if (text_.compare(pos_, 2, "\\u") != 0) return Fail("lone surrogate");
                        pos_ += 2;
                        if (!Hex4(&low) || low < 0xDC00 || low > 0xDFFF)
                            return Fail("bad surrogate pair");
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        return Fail("lone surrogate");
                    }
                    AppendUtf8(out, code);
                    break;
                }
                default:
                    return Fail("unknown escape");
            }
        }
    }

    bool Array(JsonValue* value, int depth) {
        value->type = JsonValue::kArray;
        ++pos_;
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            // The element is added first and parsed in place. In "[1,]" the trailing comma makes
            // the next Value meet ']' and fail as not a value.
            value->array.emplace_back();
            if (!Value(&value->array.back(), depth + 1)) return false;
            SkipBlanks();
            if (pos_ >= text_.size()) return Fail("unterminated array");
            if (text_[pos_] == ']') {
                ++pos_;
                return true;
            }
            if (text_[pos_++] != ',') return Fail("comma missing in an array");
        }
    }

    bool Object(JsonValue* value, int depth) {
        value->type = JsonValue::kObject;
        ++pos_;
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            SkipBlanks();
            // Requiring a quoted name here also rejects a trailing comma before '}'.
            if (pos_ >= text_.size() || text_[pos_] != '"') return Fail("member name missing");
            std::string key;
            if (!String(&key)) return false;
            SkipBlanks();
            if (pos_ >= text_.size() || text_[pos_++] != ':') return Fail("colon missing");
            // Members keep their text order and duplicate names are all stored; lookups find the
            // first.
            value->members.emplace_back(key, JsonValue{});
            if (!Value(&value->members.back().second, depth + 1)) return false;
            SkipBlanks();
            if (pos_ >= text_.size()) return Fail("unterminated object");
            if (text_[pos_] == '}') {
                ++pos_;
                return true;
            }
            if (text_[pos_++] != ',') return Fail("comma missing in an object");
        }
    }

    // Only a reference is held, so a Reader must not outlive the string it was built from.
    const std::string& text_;
    size_t pos_ = 0;
};

}  // namespace

// A linear search that returns the first member with this name, or the shared null value when none
// matches.
const JsonValue& JsonValue::operator[](const std::string& key) const {
    for (const auto& [name, value] : members)
        if (name == key) return value;
    return kNullValue;
}

const JsonValue& JsonValue::operator[](size_t index) const {
    return index < array.size() ? array[index] : kNullValue;
}

bool JsonValue::Has(const std::string& key) const {
    for (const auto& member : members)
        if (member.first == key) return true;
    return false;
}

// The value is reset first so nothing of an earlier tree remains. On failure it may hold a partly
// built tree, and error is written only then.
bool ParseJson(const std::string& text, JsonValue* value, std::string* error) {
    Reader reader(text);
    *value = JsonValue{};
    if (reader.Document(value)) return true;
    *error = reader.error;
    return false;
}
