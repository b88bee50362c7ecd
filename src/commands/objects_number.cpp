// SPDX-License-Identifier: GPL-2.0-or-later
// Decimal number reading for typed answers (the rotation angle). The syntax is
// scanned here so that the answer never depends on the C locale's decimal
// point; the digits found are then converted with korvel::FromChars, which rounds
// correctly and is locale-independent too.
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "commands/objects.h"
#include "platform/from_chars.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The part of a number that from_chars will read, kept together with enough
// to tell an overflow from an underflow when it cannot represent the value.
struct ScannedNumber {
    std::string digits;  // mantissa and exponent, without the sign
    bool negative = false;
    long magnitude = 0;  // decimal position of the first significant digit
    bool has_significant_digit = false;
};

// Reads an optional exponent ("e", optional sign, at least one digit) at text;
// without a digit nothing of it belongs to the number.
const char* ScanExponent(const char* text, ScannedNumber& number, long& exponent) {
    if (*text != 'e' && *text != 'E') return text;
    const char* p = text + 1;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    if (!IsDigit(*p)) return text;
    number.digits += 'e';
    if (negative) number.digits += '-';
    long value = 0;
    for (; IsDigit(*p); ++p) {
        number.digits += *p;
        if (value < 100000) value = value * 10 + (*p - '0');
    }
    exponent = negative ? -value : value;
    return p;
}

// False when text holds no number at its start.
bool ScanNumber(const char* text, ScannedNumber& number) {
    const char* p = text;
    while (IsBlank(*p)) ++p;
    if (*p == '+' || *p == '-') number.negative = (*p++ == '-');

    int mantissa_digits = 0;
    long integer_digits = 0;     // significant digits before the point
    long zeros_after_point = 0;  // zeros between the point and the first significant digit
    for (; IsDigit(*p); ++p, ++mantissa_digits) {
        number.digits += *p;
        if (*p != '0' || number.has_significant_digit) {
            number.has_significant_digit = true;
            ++integer_digits;
        }
    }
    if (*p == '.') {
        ++p;
        number.digits += '.';
        for (; IsDigit(*p); ++p, ++mantissa_digits) {
            number.digits += *p;
            if (*p != '0') number.has_significant_digit = true;
            if (!number.has_significant_digit) ++zeros_after_point;
        }
    }
    if (mantissa_digits == 0) return false;

    long exponent = 0;
    ScanExponent(p, number, exponent);
    number.magnitude = (integer_digits > 0 ? integer_digits : -zeros_after_point) + exponent;
    return true;
}

}  // namespace

double ParseDecimalNumber(const char* text) {
    if (text == nullptr) return 0.0;
    ScannedNumber number;
    if (!ScanNumber(text, number)) return 0.0;

    double value = 0.0;
    const char* first = number.digits.data();
    const char* last = first + number.digits.size();
    auto [end, error] = korvel::FromChars(first, last, value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Far too large becomes infinite, far too small becomes zero, as a C
        // library conversion would leave them.
        value = (number.has_significant_digit && number.magnitude > 0)
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
    } else if (error != std::errc()) {
        value = 0.0;
    }
    return number.negative ? -value : value;
}
