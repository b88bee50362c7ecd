// SPDX-License-Identifier: GPL-2.0-or-later
// korvel-cad icon: the drawing fitted into a square tile at any size, as a
// PNG or a scalable SVG, hidden lines removed on request.
#include <gtest/gtest.h>

#include <algorithm>

#include "cad/cad_runner.h"

namespace {

// The box around the icon's light grey to white pixels: the drawing's
// strokes, smoothed at their edges (the tile's frame is blue).
struct Extent {
    int left, top, right, bottom, count;
};

Extent StrokeExtent(const RgbImage& image) {
    Extent e{image.width, image.height, -1, -1, 0};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t rgb = image.At(x, y);
            if ((rgb >> 16) < 0x90 || ((rgb >> 8) & 0xFF) < 0x90 || (rgb & 0xFF) < 0x90) continue;
            e.left = std::min(e.left, x);
            e.top = std::min(e.top, y);
            e.right = std::max(e.right, x);
            e.bottom = std::max(e.bottom, y);
            ++e.count;
        }
    }
    return e;
}

RgbImage Icon(const ScratchDirectory& dir, const std::string& drawing,
              std::vector<std::string> options) {
    std::vector<std::string> args = {"icon", drawing};
    args.insert(args.end(), options.begin(), options.end());
    return CadPicture(args, dir, "icon.png");
}

TEST(KorvelCadIcon, TheDrawingFillsTheTileAtEverySize) {
    ScratchDirectory dir;
    dir.Write("A.CAD", FixtureBytes("CYLINDER.CAD"));
    for (const int size : {16, 48, 256}) {
        SCOPED_TRACE(size);
        const RgbImage icon = Icon(dir, "A.CAD", {"--size", std::to_string(size)});
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        // Fitted to the drawing, not to the screen: its longer side spans
        // most of the tile, and all of it lies inside the tile's margins.
        const Extent e = StrokeExtent(icon);
        ASSERT_GT(e.count, 0);
        EXPECT_GE(std::max(e.right - e.left, e.bottom - e.top) + 1, size * 6 / 10);
        EXPECT_GT(e.left, 0);
        EXPECT_GT(e.top, 0);
        EXPECT_LT(e.right, size - 1);
        EXPECT_LT(e.bottom, size - 1);
    }
}

TEST(KorvelCadIcon, HiddenLinesLeaveOnlyTheNearSideOfASurface) {
    ScratchDirectory dir;
    dir.Write("A.CAD", FixtureBytes("CYLINDER.CAD"));
    const Extent plain = StrokeExtent(Icon(dir, "A.CAD", {}));
    const Extent hidden = StrokeExtent(Icon(dir, "A.CAD", {"--hidden"}));
    EXPECT_LT(hidden.count, plain.count);
    EXPECT_GT(hidden.count, plain.count / 3);
}

TEST(KorvelCadIcon, AScalableIconIsAnSvgOfItsNominalSize) {
    ScratchDirectory dir;
    dir.Write("A.CAD", FixtureBytes("SAMPLE.CAD"));
    const CadRun run = RunCad({"icon", "A.CAD", "-o", "ICON.SVG"}, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string svg = dir.Read("ICON.SVG");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
    EXPECT_NE(svg.find("stroke:rgb(100%,100%,100%)"), std::string::npos) << "no strokes drawn";
}

TEST(KorvelCadIcon, ADamagedDrawingMakesNoIcon) {
    ScratchDirectory dir;
    dir.Write("A.CAD", FixtureBytes("SAMPLE.CAD").substr(0, 40));
    const CadRun run = RunCad({"icon", "A.CAD", "-o", "icon.png"}, dir.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("A.CAD"), std::string::npos);
    EXPECT_FALSE(dir.Exists("icon.png"));
}

}  // namespace
