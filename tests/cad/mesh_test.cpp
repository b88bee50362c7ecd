// SPDX-License-Identifier: GPL-2.0-or-later
// korvel-cad mesh: spun objects as surfaces between their rings and meridians,
// read back by the Open Asset Import Library's own reader in every format,
// and the facets themselves: the object's points kept, the axis one vertex,
// a profile closed at both ends a closed, consistently turned surface.
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "cad/cad_runner.h"
#include "exchange/spun_facets.h"
#include "support/replay_runner.h"

namespace {

// EXCHANGE.CAD's vase: 12 rings of a 7-point profile whose first point lies
// on the axis x = 320, from y = 400 (the foot) up to the rim at y = 210,
// reaching out to x = 390.
constexpr int kVaseVertices = 12 * 6 + 1;
constexpr int kVaseTriangles = 12 + 12 * 5 * 2;

struct Bounds {
    aiVector3D lo{1e30f, 1e30f, 1e30f};
    aiVector3D hi{-1e30f, -1e30f, -1e30f};
};

struct ReadMesh {
    int positions = 0;  // distinct vertex positions
    int triangles = 0;
    Bounds bounds;
    double volume = 0.0;  // signed, seen from the middle of the vertices
};

// The meshes of one primitive type: all of them, or those named name.
ReadMesh Collect(const aiScene* scene, unsigned int type, const std::string& name = "") {
    ReadMesh read;
    std::set<std::tuple<float, float, float>> positions;
    aiVector3D sum(0, 0, 0);
    std::vector<aiVector3D> corners;
    for (unsigned int m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        if ((mesh->mPrimitiveTypes & type) == 0) continue;
        if (!name.empty() && name != mesh->mName.C_Str()) continue;
        for (unsigned int f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices == 3) ++read.triangles;
            for (unsigned int k = 0; k < face.mNumIndices; ++k) {
                const aiVector3D& v = mesh->mVertices[face.mIndices[k]];
                corners.push_back(v);
                if (positions.insert({v.x, v.y, v.z}).second) sum += v;
                for (int axis = 0; axis < 3; ++axis) {
                    read.bounds.lo[axis] = std::min(read.bounds.lo[axis], v[axis]);
                    read.bounds.hi[axis] = std::max(read.bounds.hi[axis], v[axis]);
                }
            }
        }
    }
    read.positions = static_cast<int>(positions.size());
    if (read.positions == 0) return read;
    const aiVector3D middle = sum / static_cast<float>(read.positions);
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        const aiVector3D a = corners[i] - middle, b = corners[i + 1] - middle,
                         c = corners[i + 2] - middle;
        read.volume += static_cast<double>(a * (b ^ c)) / 6.0;
    }
    return read;
}

struct MeshRun {
    CadRun run;
    std::string bytes;
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
};

void MakeMesh(const std::string& output, const std::vector<std::string>& options, MeshRun* mesh,
              ScratchDirectory* dir) {
    dir->Write("EXCHANGE.CAD", FixtureBytes("EXCHANGE.CAD"));
    std::vector<std::string> args = {"mesh", "EXCHANGE.CAD", "-o", output};
    args.insert(args.end(), options.begin(), options.end());
    mesh->run = RunCad(args, dir->path());
    mesh->bytes = dir->Read(output);
    mesh->scene = mesh->importer.ReadFile(dir->File(output), aiProcess_Triangulate);
}

void ExpectNear(const aiVector3D& got, const aiVector3D& want, const std::string& what) {
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(got[axis], want[axis], 1e-3 * std::max(1.0f, std::fabs(want[axis])))
            << what << " axis " << axis;
    }
}

TEST(KorvelCadMesh, EveryFormatHoldsTheVaseAsAClosedTurnedSurface) {
    // Pixels as millimetres, y upward; z toward the viewer, or upward in STL;
    // metres in glTF.
    struct Case {
        const char* output;
        bool named;  // meshes keep the object's name
        bool z_up;
        float unit;
    };
    const Case cases[] = {
        {"vase.obj", true, false, 1.0f},   {"vase.stl", false, true, 1.0f},
        {"vase.ply", false, false, 1.0f},  {"vase.gltf", true, false, 0.001f},
        {"vase.glb", true, false, 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        ScratchDirectory dir;
        MeshRun mesh;
        MakeMesh(c.output, {}, &mesh, &dir);
        EXPECT_EQ(mesh.run.exit_code, 0) << mesh.run.err;
        ASSERT_NE(mesh.scene, nullptr) << mesh.importer.GetErrorString();
        const ReadMesh vase =
            Collect(mesh.scene, aiPrimitiveType_TRIANGLE, c.named ? "object-5" : "");
        EXPECT_EQ(vase.positions, kVaseVertices);
        EXPECT_EQ(vase.triangles, kVaseTriangles);
        // The foot and the rim, 70 pixels round the axis.
        const aiVector3D lo = c.z_up ? aiVector3D(250, -70, 79) : aiVector3D(250, 79, -70);
        const aiVector3D hi = c.z_up ? aiVector3D(390, 70, 269) : aiVector3D(390, 269, 70);
        ExpectNear(vase.bounds.lo, lo * c.unit, "low corner");
        ExpectNear(vase.bounds.hi, hi * c.unit, "high corner");
        // Faces turned outward: what they enclose seen from inside is positive.
        EXPECT_GT(vase.volume, 0.0);
    }
}

TEST(KorvelCadMesh, LinesAndPointsWhereTheFormatHasThemAndANoteWhereNot) {
    for (const char* output : {"all.obj", "all.glb"}) {
        SCOPED_TRACE(output);
        ScratchDirectory dir;
        MeshRun mesh;
        MakeMesh(output, {}, &mesh, &dir);
        EXPECT_EQ(mesh.run.exit_code, 0) << mesh.run.err;
        EXPECT_EQ(mesh.run.err, "");
        ASSERT_NE(mesh.scene, nullptr) << mesh.importer.GetErrorString();
        // The line, the closed triangle (3 sides) and the open polygon (2).
        EXPECT_EQ(Collect(mesh.scene, aiPrimitiveType_LINE, "object-1").positions, 2);
        EXPECT_EQ(Collect(mesh.scene, aiPrimitiveType_LINE, "object-2").positions, 3);
        EXPECT_EQ(Collect(mesh.scene, aiPrimitiveType_LINE, "object-3").positions, 3);
        EXPECT_EQ(Collect(mesh.scene, aiPrimitiveType_POINT, "object-4").positions, 3);
    }
    for (const char* output : {"vase.stl", "vase.ply"}) {
        ScratchDirectory dir;
        MeshRun mesh;
        MakeMesh(output, {}, &mesh, &dir);
        EXPECT_EQ(mesh.run.exit_code, 0) << mesh.run.err;
        const std::string format = output == std::string("vase.stl") ? "STL" : "PLY";
        EXPECT_EQ(mesh.run.err, "korvel-cad: EXCHANGE.CAD: " + format +
                                    " holds surfaces only; left out 1 line, 2 polygons, 1 point "
                                    "object\n");
    }
}

TEST(KorvelCadMesh, UnitsFormatsAndTheGltfBuffer) {
    {
        ScratchDirectory dir;
        MeshRun mesh;
        MakeMesh("half", {"--unit-mm", "0.5", "--format", "OBJ"}, &mesh, &dir);
        EXPECT_EQ(mesh.run.exit_code, 0) << mesh.run.err;
        ASSERT_NE(mesh.scene, nullptr) << mesh.importer.GetErrorString();
        const ReadMesh vase = Collect(mesh.scene, aiPrimitiveType_TRIANGLE, "object-5");
        ExpectNear(vase.bounds.hi, aiVector3D(195, 134.5, 35), "high corner");
    }
    {
        // The document names its buffer by the name it has beside it.
        ScratchDirectory dir;
        MeshRun mesh;
        MakeMesh("vase.gltf", {}, &mesh, &dir);
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"EXCHANGE.CAD", "vase.bin", "vase.gltf"}));
        EXPECT_NE(mesh.bytes.find("\"uri\": \"vase.bin\""), std::string::npos);
        EXPECT_EQ(mesh.bytes.find("$blobfile"), std::string::npos);
    }
    {
        // Standard output: one-file formats only, named by --format.
        ScratchDirectory dir;
        dir.Write("EXCHANGE.CAD", FixtureBytes("EXCHANGE.CAD"));
        const CadRun to_file = RunCad({"mesh", "EXCHANGE.CAD", "-o", "a.stl"}, dir.path());
        const CadRun out =
            RunCad({"mesh", "EXCHANGE.CAD", "-o", "-", "--format", "stl"}, dir.path());
        EXPECT_EQ(out.exit_code, 0);
        EXPECT_EQ(out.out, dir.Read("a.stl"));
    }
}

TEST(KorvelCadMesh, TheReadmesVaseBecomesAGltfSurface) {
    // docs/examples/vase.replay makes VASE.CAD in the program; its 11-point
    // profile, its foot on the axis, spun into 20 rings.
    ScratchDirectory dir;
    const std::string script = std::string(KORVEL_SOURCE_DIR) + "/docs/examples/vase.replay";
    ASSERT_EQ(RunProcess({KORVEL_REPLAY, script}, dir.path(), dir.File("../replay-out.txt"),
                         dir.File("../replay-err.txt")),
              0);
    const CadRun run = RunCad({"mesh", "VASE.CAD", "-o", "vase.gltf"}, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(dir.File("vase.gltf"), aiProcess_Triangulate);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mNumMeshes, 1u);
    const ReadMesh vase = Collect(scene, aiPrimitiveType_TRIANGLE, "object-1");
    EXPECT_EQ(vase.positions, 20 * 10 + 1);
    EXPECT_EQ(vase.triangles, 20 + 20 * 9 * 2);
    EXPECT_GT(vase.volume, 0.0);
}

// ---- The facets themselves --------------------------------------------------

// A profile in the plane z = 0 spun about the vertical axis x = 0 in rings
// steps, as the program's spin leaves it: each ring turned from the last in
// single precision.
std::vector<VECTOR3D_TYPE> Spin(const std::vector<VECTOR3D_TYPE>& profile, int rings) {
    std::vector<VECTOR3D_TYPE> points = profile;
    const double step = 2.0 * M_PI / rings;
    const float c = static_cast<float>(std::cos(step)), s = static_cast<float>(std::sin(step));
    for (int r = 1; r < rings; ++r) {
        for (size_t j = 0; j < profile.size(); ++j) {
            const VECTOR3D_TYPE& p = points[(r - 1) * profile.size() + j];
            points.push_back({c * p.x + s * p.z, p.y, -s * p.x + c * p.z, 1.0f});
        }
    }
    return points;
}

// Every edge a side of exactly two faces, once in each direction: no hole,
// and all faces turned the same way.
bool ClosedAndConsistent(const SpunFacets& facets) {
    std::map<std::pair<int, int>, int> directed;
    for (const auto& face : facets.faces) {
        const int corners = face[3] < 0 ? 3 : 4;
        for (int k = 0; k < corners; ++k) ++directed[{face[k], face[(k + 1) % corners]}];
    }
    for (const auto& [edge, count] : directed) {
        if (count != 1 || directed.count({edge.second, edge.first}) == 0) return false;
    }
    return true;
}

TEST(SpunFacets, TheObjectsPointsAreTheVerticesAndTheAxisOneVertex) {
    // A spinning top: on the axis at both ends, so the surface is closed.
    const std::vector<VECTOR3D_TYPE> profile = {
        {0, 0, 0, 1}, {40, 20, 0, 1}, {25, 60, 0, 1}, {0, 90, 0, 1}};
    const std::vector<VECTOR3D_TYPE> points = Spin(profile, 10);
    const SpunFacets facets = FacetSpunObject(points, 4);
    EXPECT_EQ(facets.axis_points, 2);
    ASSERT_EQ(facets.vertices.size(), 10u * 2 + 2);
    EXPECT_EQ(facets.faces.size(), 10u * 3);
    int triangles = 0;
    for (const auto& face : facets.faces) triangles += face[3] < 0;
    EXPECT_EQ(triangles, 20);
    EXPECT_TRUE(ClosedAndConsistent(facets));
    // Unchanged, in the object's order, an axis point where it first comes.
    size_t next = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const bool axis = i % 4 == 0 || i % 4 == 3;
        if (axis && i >= 4) continue;
        ASSERT_LT(next, facets.vertices.size());
        EXPECT_EQ(std::memcmp(&facets.vertices[next++], &points[i], sizeof points[i]), 0) << i;
    }
}

TEST(SpunFacets, ShapesWithoutASurfaceOrWithTwoRings) {
    struct Case {
        const char* what;
        std::vector<VECTOR3D_TYPE> points;
        int per_side;
        size_t faces;
    };
    const std::vector<VECTOR3D_TYPE> line = {{10, 0, 0, 1}, {20, 50, 0, 1}};
    const Case cases[] = {
        {"one ring", line, 2, 0},
        {"one point per ring", Spin({{10, 0, 0, 1}}, 6), 1, 0},
        {"points that are not whole rings", {{1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1}}, 2, 0},
        // Half turns: the rings face each other once, not twice over.
        {"two rings", Spin(line, 2), 2, 1},
        {"a profile along the axis", Spin({{0, 0, 0, 1}, {0, 50, 0, 1}}, 8), 2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FacetSpunObject(c.points, c.per_side).faces.size(), c.faces) << c.what;
    }
}

}  // namespace
