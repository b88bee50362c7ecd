// A strict little JSON reader, enough to prove that korvel-cad's JSON is valid
// (control characters escaped, UTF-8 only, nothing after the value) and to
// look values up in it.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct JsonValue {
    enum Type { kNull, kBool, kNumber, kString, kArray, kObject };
    Type type = kNull;
    bool boolean = false;
    double number = 0.0;
    std::string string;  // UTF-8, escapes decoded
    std::vector<JsonValue> array;
    std::vector<std::pair<std::string, JsonValue>> members;

    // Missing members and indexes give a null value.
    const JsonValue& operator[](const std::string& key) const;
    const JsonValue& operator[](size_t index) const;
    bool Has(const std::string& key) const;
};

// False with a reason (and the byte offset) when text is not one JSON value.
bool ParseJson(const std::string& text, JsonValue* value, std::string* error);
