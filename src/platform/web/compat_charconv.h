// The C++ library of Debian's emscripten has no floating-point std::from_chars.
// The browser build includes this first when it is missing (CMakeLists.txt
// checks): the same conversion through the C library's strtod, which rounds
// correctly too and, in a browser, always reads a '.' as the decimal point.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    // from_chars takes neither blanks nor a plus sign in front; strtod would.
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n') {
        return {first, errc::invalid_argument};
    }
    const std::string text(first, last);  // strtod wants a terminated string
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    const auto used = end - text.c_str();
    if (used == 0) return {first, errc::invalid_argument};
    if (errno == ERANGE) return {first + used, errc::result_out_of_range};
    value = parsed;
    return {first + used, errc()};
}

}  // namespace std
