// SPDX-License-Identifier: GPL-2.0-or-later
// In-process set-up for the drawing file tests: a graphics screen of a chosen
// size with the toolkit laid out, an empty drawing, a scratch directory, and a
// builder for hand-made drawing files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/datamodel.h"
#include "engine/objops.h"
#include "files/cad_format.h"
#include "files/file.h"
#include "files/test_dir.h"
#include "platform/bgi.h"
#include "platform/dosdir.h"
#include "platform/heap.h"
#include "platform/pc.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "support/headless_session.h"
#include "ui/menu.h"

// Screen sizes by driver: VGA 639 x 479, EGA 639 x 349, CGA 639 x 199.
struct ScreenMode {
    int driver;
    int mode;
};
constexpr ScreenMode kVga{VGA, VGAHI};
constexpr ScreenMode kEga{EGA, EGAHI};
constexpr ScreenMode kCga{CGA, CGAHI};

inline void StartScreen(ScreenMode screen) {
    int driver = screen.driver;
    int mode = screen.mode;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    StartDrawingSession(screen.driver, screen.mode);
}

// Releases every object and the slot array, so each test starts from nothing.
inline void ReleaseDrawing() {
    DestroyAllObjects();
    ReleaseObjectList();
}

inline int NonErasedObjects() {
    int count = 0;
    for (int i = 0; i < shell.Si.TotalObjects; ++i) {
        if (shell.Si.ObjectList[i] != nullptr && shell.Si.ObjectList[i]->Operation != OP_ERASED)
            ++count;
    }
    return count;
}

// A new object from screen points, as the Create tools make them. Returns its slot.
inline int MakeObject(int ident, const std::vector<VIEW_COORD_TYPE>& points) {
    const int slot = GetObjectIndex();
    EXPECT_GE(slot, 0);
    EXPECT_EQ(CreateObject(&shell.Si.ObjectList[slot], ident, static_cast<int>(points.size()), 0,
                           OP_CREATE),
              1);
    InizObject(shell.Si.ObjectList[slot], static_cast<int>(points.size()), points.data());
    return slot;
}

inline void SaveDrawing(const char* name) {
    DosFile* file = DosOpenWrite(name);
    ASSERT_NE(file, nullptr);
    WriteObjectFile(file, &shell.Si);
}

inline void LoadDrawing(const char* name) {
    DosFile* file = DosOpenRead(name);
    ASSERT_NE(file, nullptr);
    ReadObjectFile(file, &shell.Si);
}

// One record of a drawing file, with the values a fresh line would have.
struct FileRecord {
    int16_t ident = LINE_OBJECT;
    int16_t operation = OP_CREATE;
    std::optional<int16_t> numpts = std::nullopt;  // none: the number of points given
    int16_t ptsperside = 0;
    VIEW_COORD_TYPE sMin{0, 0};
    VIEW_COORD_TYPE sMax{0, 0};
    VECTOR3D_TYPE vCenter{0.0f, 0.0f, 0.0f, 1.0f};
    VIEW_COORD_TYPE sAxis[2]{{0, 0}, {0, 0}};
    VECTOR3D_TYPE vAxis[2]{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
    int16_t undo_follows = 0;
    std::vector<VECTOR3D_TYPE> points{{100.0f, 50.0f, 0.0f, 1.0f}, {200.0f, 150.0f, 0.0f, 1.0f}};
};

// The bytes of a drawing file, built by hand.
class FileBytes {
  public:
    FileBytes& Header(int16_t maxx, int16_t maxy, int16_t count) {
        return Append(kCadHeaderBytes, [&](char* out) {
            EncodeCadHeader({maxx, maxy, count}, out);
        });
    }
    FileBytes& Record(const FileRecord& r) {
        OBJECT_TYPE fields{};
        fields.Ident = r.ident;
        fields.Operation = r.operation;
        fields.NumPts = r.numpts.value_or(static_cast<int16_t>(r.points.size()));
        fields.PtsPerSide = r.ptsperside;
        fields.sMin = r.sMin;
        fields.sMax = r.sMax;
        fields.vCenter = r.vCenter;
        fields.sAxis[0] = r.sAxis[0];
        fields.sAxis[1] = r.sAxis[1];
        fields.vAxis[0] = r.vAxis[0];
        fields.vAxis[1] = r.vAxis[1];
        Append(kCadRecordHeadBytes,
               [&](char* out) { EncodeRecordHead(fields, r.undo_follows, out); });
        for (const VECTOR3D_TYPE& p : r.points) {
            Append(kCadPointBytes, [&](char* out) { EncodePoint(p, out); });
        }
        return *this;
    }
    const std::string& str() const { return bytes_; }

  private:
    template <typename Encode>
    FileBytes& Append(size_t size, Encode encode) {
        const size_t at = bytes_.size();
        bytes_.resize(at + size);
        encode(bytes_.data() + at);
        return *this;
    }

    std::string bytes_;
};

class DrawingFileTest : public ::testing::Test {
  protected:
    void SetUp() override { StartScreen(kVga); }
    void TearDown() override {
        HeapFailNth(0);
        HeapSetLimit(0);
        DosSetWriteLimit(-1);
        ReleaseDrawing();
    }
    const std::string& LastStatus() const { return session_.LastStatus(); }
    int LastStatusColor() const { return session_.LastStatusColor(); }
    void ForgetStatus() { session_.front_end().ForgetStatus(); }

    HeadlessSession session_;
    TestDirectory dir_;
};
