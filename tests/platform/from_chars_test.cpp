// SPDX-License-Identifier: GPL-2.0-or-later
// korvel::FromChars: the library's own from_chars where there is one, and a
// strtod fallback for the web build's library that must answer the same. On
// this host both exist, so the fallback is held against the library here.
#include "platform/from_chars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

struct Reading {
    std::errc error;
    long used;
    double value;
};

Reading Read(std::from_chars_result (*convert)(const char*, const char*, double&),
             const std::string& text) {
    double value = 42.0;  // must stay when nothing is read
    const auto [end, error] = convert(text.data(), text.data() + text.size(), value);
    return {error, static_cast<long>(end - text.data()), value};
}

bool SameValue(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;  // tells -0 from 0
}

TEST(FromChars, TheFallbackReadsAsTheLibraryDoes) {
    const char* const texts[] = {
        "2.5",   "-0",     "0.1",    ".5", "5.",  "12abc",     "1e",  "1e+", "2.5e-3x",
        "1e400", "-1e400", "1e-400", "",   "-",   "+1",        " 1",  "\t1", "abc",
        "-.e1",  "0x10",   "-0x1p3", "0X", "inf", "-infinity", "nan", "1,5", "007",
    };
    for (const char* text : texts) {
        const Reading library = Read(korvel::FromChars, text);
        const Reading fallback = Read(korvel::FromCharsThroughStrtod, text);
        EXPECT_EQ(fallback.error, library.error) << '"' << text << '"';
        EXPECT_EQ(fallback.used, library.used) << '"' << text << '"';
        EXPECT_TRUE(SameValue(fallback.value, library.value))
            << '"' << text << "\": " << fallback.value << " against " << library.value;
    }
}

}  // namespace
