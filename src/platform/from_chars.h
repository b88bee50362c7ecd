// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a double from text without the C locale: std::from_chars where the
// C++ library has its floating-point overload (it rounds correctly and never
// looks at the locale), and otherwise the same conversion through strtod.
// Debian's emscripten ships a C++ library without that overload; in a browser
// the C library always reads a '.' as the decimal point, so the fallback
// answers the same.
#pragma once

#include <charconv>

namespace korvel {

// As std::from_chars(first, last, value) in chars_format::general.
std::from_chars_result FromChars(const char* first, const char* last, double& value);

// The fallback itself, always through strtod; for tests on hosts that do not need it.
std::from_chars_result FromCharsThroughStrtod(const char* first, const char* last, double& value);

}  // namespace korvel
