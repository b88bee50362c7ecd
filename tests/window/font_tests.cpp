// SPDX-License-Identifier: GPL-2.0-or-later
// The code page 437 fonts: every code has its glyph, and box-drawing glyphs
// reach the cell edges with strokes that line up, so frames join cell to cell.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/font8x16.h"
#include "platform/font8x8.h"

namespace {

struct FontView {
    const char* name;
    const uint8_t* rows;  // 256 glyphs of `height` rows
    int height;
    const uint8_t* Glyph(int code) const { return rows + code * height; }
};

void PrintTo(const FontView& font, std::ostream* out) {
    *out << font.name;
}

const FontView kFonts[] = {
    {"8x8", &kFont8x8[0][0], 8},
    {"8x16", &kFont8x16[0][0], 16},
};

// Stroke styles at one edge of a box-drawing cell: none, single, double.
enum Stroke { N = 0, S = 1, D = 2 };

struct BoxGlyph {
    uint8_t code;
    Stroke up, down, left, right;
};

// Every box-drawing character of code page 437 with the strokes it sends to
// each edge.
const BoxGlyph kBoxGlyphs[] = {
    {0xB3, S, S, N, N}, {0xB4, S, S, S, N}, {0xB5, S, S, D, N}, {0xB6, D, D, S, N},
    {0xB7, N, D, S, N}, {0xB8, N, S, D, N}, {0xB9, D, D, D, N}, {0xBA, D, D, N, N},
    {0xBB, N, D, D, N}, {0xBC, D, N, D, N}, {0xBD, D, N, S, N}, {0xBE, S, N, D, N},
    {0xBF, N, S, S, N}, {0xC0, S, N, N, S}, {0xC1, S, N, S, S}, {0xC2, N, S, S, S},
    {0xC3, S, S, N, S}, {0xC4, N, N, S, S}, {0xC5, S, S, S, S}, {0xC6, S, S, N, D},
    {0xC7, D, D, N, S}, {0xC8, D, N, N, D}, {0xC9, N, D, N, D}, {0xCA, D, N, D, D},
    {0xCB, N, D, D, D}, {0xCC, D, D, N, D}, {0xCD, N, N, D, D}, {0xCE, D, D, D, D},
    {0xCF, S, N, D, D}, {0xD0, D, N, S, S}, {0xD1, N, S, D, D}, {0xD2, N, D, S, S},
    {0xD3, D, N, N, S}, {0xD4, S, N, N, D}, {0xD5, N, S, N, D}, {0xD6, N, D, N, S},
    {0xD7, D, D, S, S}, {0xD8, S, S, D, D}, {0xD9, S, N, S, N}, {0xDA, N, S, N, S},
};

// Rows (as a bit mask, bit r = row r) with ink in one column of a glyph.
uint32_t ColumnInk(const FontView& font, int code, int column) {
    uint32_t mask = 0;
    for (int row = 0; row < font.height; ++row) {
        if (font.Glyph(code)[row] & (0x80 >> column)) mask |= 1u << row;
    }
    return mask;
}

// Where a vertical stroke crosses the top or bottom edge: the edge row's ink.
uint32_t TopInk(const FontView& font, int code) {
    return font.Glyph(code)[0];
}
uint32_t BottomInk(const FontView& font, int code) {
    return font.Glyph(code)[font.height - 1];
}

// What a joining neighbour must meet: the straight single and double lines.
uint32_t ExpectedHorizontal(const FontView& font, Stroke stroke) {
    if (stroke == N) return 0;
    return ColumnInk(font, stroke == S ? 0xC4 : 0xCD, 0);
}
uint32_t ExpectedVertical(const FontView& font, Stroke stroke) {
    if (stroke == N) return 0;
    return TopInk(font, stroke == S ? 0xB3 : 0xBA);
}

class FontTest : public ::testing::TestWithParam<FontView> {};

TEST_P(FontTest, BoxDrawingStrokesMeetTheirNeighboursAtEveryEdge) {
    const FontView& font = GetParam();
    // The straight lines themselves must run edge to edge.
    ASSERT_NE(ExpectedHorizontal(font, S), 0u);
    ASSERT_NE(ExpectedHorizontal(font, D), 0u);
    ASSERT_EQ(ExpectedHorizontal(font, S), ColumnInk(font, 0xC4, 7));
    ASSERT_EQ(ExpectedVertical(font, D), BottomInk(font, 0xBA));
    for (const BoxGlyph& box : kBoxGlyphs) {
        SCOPED_TRACE(testing::Message() << "glyph 0x" << std::hex << int{box.code});
        EXPECT_EQ(TopInk(font, box.code), ExpectedVertical(font, box.up));
        EXPECT_EQ(BottomInk(font, box.code), ExpectedVertical(font, box.down));
        EXPECT_EQ(ColumnInk(font, box.code, 0), ExpectedHorizontal(font, box.left));
        EXPECT_EQ(ColumnInk(font, box.code, 7), ExpectedHorizontal(font, box.right));
    }
}

TEST_P(FontTest, EveryVisibleCodeHasInkAndBlanksHaveNone) {
    const FontView& font = GetParam();
    for (int code = 0; code < 256; ++code) {
        int ink = 0;
        for (int row = 0; row < font.height; ++row) ink |= font.Glyph(code)[row];
        const bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
        EXPECT_EQ(ink == 0, blank) << "code 0x" << std::hex << code;
    }
}

TEST_P(FontTest, FullBlockFillsTheCell) {
    const FontView& font = GetParam();
    for (int row = 0; row < font.height; ++row) EXPECT_EQ(font.Glyph(0xDB)[row], 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontTest, ::testing::ValuesIn(kFonts),
                         [](const auto& info) { return std::string("Font") + info.param.name; });

TEST(Font8x8, CharactersSitAtTheirCodes) {
    const uint8_t kA[8] = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
    const uint8_t kBracket[8] = {0x3C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x3C, 0x00};
    const uint8_t kBackslash[8] = {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x02, 0x00};
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(kFont8x8['A'][row], kA[row]) << "row " << row;
        EXPECT_EQ(kFont8x8['\\'][row], kBackslash[row]) << "row " << row;
        EXPECT_EQ(kFont8x8[']'][row], kBracket[row]) << "row " << row;
    }
}

TEST(Font8x8, CodePage437SignsWhereOtherCodePagesDiffer) {
    // Cent, yen and the right guillemet sit where code page 865 has other signs.
    const uint8_t kCent[8] = {0x18, 0x18, 0x7E, 0xC0, 0xC0, 0x7E, 0x18, 0x18};
    const uint8_t kYen[8] = {0x66, 0x66, 0x3C, 0x7E, 0x18, 0x7E, 0x18, 0x18};
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(kFont8x8[0x9B][row], kCent[row]) << "row " << row;
        EXPECT_EQ(kFont8x8[0x9D][row], kYen[row]) << "row " << row;
    }
    // The right guillemet is the left one mirrored.
    for (int row = 0; row < 8; ++row) {
        uint8_t mirrored = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (kFont8x8[0xAE][row] & (1 << bit)) mirrored |= 0x80 >> bit;
        }
        EXPECT_EQ(kFont8x8[0xAF][row], mirrored) << "row " << row;
    }
}

}  // namespace
