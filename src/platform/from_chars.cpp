// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/from_chars.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace korvel {

namespace {

// Asked of the library itself rather than of a version number: a library
// that gains the overload is used as soon as it has it.
template <typename Number>
concept LibraryReadsFloatingPoint = requires(const char* text, Number& value) {
    std::from_chars(text, text, value);
};

template <typename Number>
std::from_chars_result Convert(const char* first, const char* last, Number& value) {
    if constexpr (LibraryReadsFloatingPoint<Number>) {
        return std::from_chars(first, last, value);
    } else {
        return FromCharsThroughStrtod(first, last, value);
    }
}

}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return Convert(first, last, value);
}

std::from_chars_result FromCharsThroughStrtod(const char* first, const char* last, double& value) {
    // from_chars takes neither blanks nor a plus sign in front; strtod would.
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n' ||
        *first == '\v' || *first == '\f' || *first == '\r') {
        return {first, std::errc::invalid_argument};
    }
    // from_chars reads no hexadecimal without being asked to: of "0x10" only the 0.
    const char* digits = *first == '-' ? first + 1 : first;
    if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        value = *first == '-' ? -0.0 : 0.0;
        return {digits + 1, std::errc()};
    }
    const std::string text(first, last);  // strtod wants a terminated string
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    const auto used = end - text.c_str();
    if (used == 0) return {first, std::errc::invalid_argument};
    if (errno == ERANGE) return {first + used, std::errc::result_out_of_range};
    value = parsed;
    return {first + used, std::errc()};
}

}  // namespace korvel
