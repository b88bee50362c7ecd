// SPDX-License-Identifier: GPL-2.0-or-later
#include "mesh_writer.h"

#include <assimp/BlobIOSystem.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Exporter.hpp>
#include <memory>

#include "spun_facets.h"

namespace {

// How one mesh format is written: the exporter to call, which primitives it can hold, its up axis
// and the scale from millimetres to its units.
struct FormatSetting {
    MeshFormat format;
    const char* name;
    const char* exporter;  // the Open Asset Import Library's name for it
    bool lines;            // holds line and point primitives
    bool quads;            // holds faces of four corners
    bool z_up;
    double per_mm;  // file units per millimetre
};

// Of the five, only OBJ and the two glTF forms keep lines and points, and only OBJ and PLY keep
// four-cornered faces; STL alone stands z up. glTF counts in metres, so a unit of 0.5 mm becomes
// 0.0005 per pixel.
constexpr FormatSetting kFormats[] = {
    {MeshFormat::kObj, "obj", "objnomtl", true, true, false, 1.0},
    {MeshFormat::kStl, "stl", "stlb", false, false, true, 1.0},
    {MeshFormat::kPly, "ply", "plyb", false, true, false, 1.0},
    {MeshFormat::kGltf, "gltf", "gltf2", true, false, false, 0.001},
    {MeshFormat::kGlb, "glb", "glb2", true, false, false, 0.001},
};

// A format missing from the table falls back to the first entry, OBJ.
const FormatSetting& SettingOf(MeshFormat format) {
    for (const FormatSetting& setting : kFormats) {
        if (setting.format == format) return setting;
    }
    return kFormats[0];
}

// Lets MeshFormatForName match names whatever their case, so "OBJ" and "obj" both give kObj.
std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// For example, Counted(1, "line", "lines") gives "1 line" and Counted(3, ...) gives "3 lines".
std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

class SceneBuilder {
  public:
    SceneBuilder(const ExchangeDrawing& drawing, const FormatSetting& setting, double unit_mm)
        : drawing_(drawing), setting_(setting), scale_(unit_mm * setting.per_mm) {}

    // The scene, with what did not fit the format counted in *result.
    std::unique_ptr<aiScene> Build(MeshExport* result) {
        // What the format cannot hold, per kind; they end up as the sentences of result->left_out.
        int lines = 0, polygons = 0, points = 0, others = 0;
        for (size_t i = 0; i < drawing_.objects.size(); ++i) {
            const ExchangeObject& object = drawing_.objects[i];
            // Numbered by place in the drawing from 1, counting skipped objects too, so a name
            // always points back to the same object.
            const std::string name = "object-" + std::to_string(i + 1);
            // An object without points yields no mesh and is counted nowhere.
            if (object.points.empty()) continue;
            switch (object.kind) {
                case SPIN3D_OBJECT:
                    // A spun object the facets cannot make a surface of falls back to its path; if
                    // the format has no lines either, it is reported among the polygons.
                    if (Surface(name, object)) {
                        ++result->surfaces;
                    } else if (!Path(name, object.points)) {
                        ++polygons;
                    }
                    break;
                case POLYGON_OBJECT:
                    if (!Path(name, object.points)) ++polygons;
                    break;
                case LINE_OBJECT:
                    if (!Path(name, object.points)) ++lines;
                    break;
                case POINT_OBJECT:
                    if (!Points(name, object.points)) ++points;
                    break;
                default:
                    ++others;
                    break;
            }
        }
        if (lines > 0) result->left_out.push_back(Counted(lines, "line", "lines"));
        if (polygons > 0) {
            result->left_out.push_back(Counted(polygons, "polygon", "polygons"));
        }
        if (points > 0) {
            result->left_out.push_back(Counted(points, "point object", "point objects"));
        }
        if (others > 0) {
            result->left_out.push_back(Counted(others, "object", "objects") +
                                       " of a kind the program does not draw");
        }
        // Build hands its meshes over to the scene, so it is meant to be called once per builder.
        return Scene();
    }

  private:
    // Turns y upward and z away from the viewer, in file units. With maxy 479 and scale 1, the
    // point (10, 79, 5) becomes (10, 400, -5); for z-up formats the same point becomes (10, 5,
    // 400), a quarter turn about x that keeps the handedness.
    aiVector3D Place(const VECTOR3D_TYPE& p) const {
        const double x = p.x * scale_;
        const double up = (static_cast<double>(drawing_.maxy) - p.y) * scale_;
        const double toward = -static_cast<double>(p.z) * scale_;
        if (setting_.z_up) {
            return aiVector3D(static_cast<ai_real>(x), static_cast<ai_real>(-toward),
                              static_cast<ai_real>(up));
        }
        return aiVector3D(static_cast<ai_real>(x), static_cast<ai_real>(up),
                          static_cast<ai_real>(toward));
    }

    aiMesh* NewMesh(const std::string& name, const std::vector<VECTOR3D_TYPE>& vertices,
                    unsigned int primitive) {
        // The mesh is raw memory that the builder owns in meshes_ until Scene gives it to the
        // aiScene, which frees it.
        auto* mesh = new aiMesh();
        mesh->mName = name;
        mesh->mMaterialIndex = 0;
        mesh->mPrimitiveTypes = primitive;
        mesh->mNumVertices = static_cast<unsigned int>(vertices.size());
        // Vertices are placed here once, so the facing test in Surface works on the very
        // coordinates that get written.
        mesh->mVertices = new aiVector3D[vertices.size()];
        for (size_t i = 0; i < vertices.size(); ++i) mesh->mVertices[i] = Place(vertices[i]);
        meshes_.push_back(mesh);
        return mesh;
    }

    // Each inner vector becomes one aiFace with its own copy of the indices, in the given order.
    static void SetFaces(aiMesh* mesh, const std::vector<std::vector<unsigned int>>& faces) {
        mesh->mNumFaces = static_cast<unsigned int>(faces.size());
        mesh->mFaces = new aiFace[faces.size()];
        for (size_t f = 0; f < faces.size(); ++f) {
            aiFace& face = mesh->mFaces[f];
            face.mNumIndices = static_cast<unsigned int>(faces[f].size());
            face.mIndices = new unsigned int[faces[f].size()];
            std::copy(faces[f].begin(), faces[f].end(), face.mIndices);
        }
    }

    // Faces turned so that they face away from the axis: the volume they
    // enclose seen from the middle of the object comes out positive.
    static bool FacesInward(const std::vector<aiVector3D>& at,
                            const std::vector<std::array<int, 4>>& faces) {
        // Measured from the centroid of all the vertices, each triangle adds a·(b×c), six times
        // the signed volume of the tetrahedron it forms with that point.
        aiVector3D middle(0, 0, 0);
        for (const aiVector3D& p : at) middle += p;
        middle /= static_cast<ai_real>(at.size());
        double volume = 0.0;
        for (const std::array<int, 4>& face : faces) {
            // A fourth corner below 0 marks a triangle; a quad is split into the fan (0,1,2),
            // (0,2,3).
            const int corners = face[3] < 0 ? 3 : 4;
            for (int k = 1; k + 1 < corners; ++k) {
                const aiVector3D a = at[face[0]] - middle;
                const aiVector3D b = at[face[k]] - middle;
                const aiVector3D c = at[face[k + 1]] - middle;
                volume += static_cast<double>(a * (b ^ c));
            }
        }
        // Negative total: the faces wind so that their normals point to the middle, and Surface
        // reverses them all.
        return volume < 0.0;
    }

    bool Surface(const std::string& name, const ExchangeObject& object) {
        // No faces means the points do not form a surface, and the caller writes the path instead.
        const SpunFacets facets = FacetSpunObject(object.points, object.per_side);
        if (facets.faces.empty()) return false;
        // Formats that hold quads are told the mesh mixes triangles and polygons; the rest get
        // triangles only.
        aiMesh* mesh = NewMesh(name, facets.vertices,
                               setting_.quads ? aiPrimitiveType_TRIANGLE | aiPrimitiveType_POLYGON
                                              : aiPrimitiveType_TRIANGLE);
        const std::vector<aiVector3D> at(mesh->mVertices, mesh->mVertices + mesh->mNumVertices);
        const bool flip = FacesInward(at, facets.faces);
        std::vector<std::vector<unsigned int>> faces;
        for (const std::array<int, 4>& face : facets.faces) {
            std::vector<unsigned int> corners;
            for (int corner : face) {
                if (corner >= 0) corners.push_back(static_cast<unsigned int>(corner));
            }
            // Reversed before any split, so both triangles of a quad inherit the corrected
            // winding.
            if (flip) std::reverse(corners.begin(), corners.end());
            // Splitting along the corner 0 to corner 2 diagonal keeps the quad's winding in both
            // halves.
            if (corners.size() == 4 && !setting_.quads) {
                faces.push_back({corners[0], corners[1], corners[2]});
                faces.push_back({corners[0], corners[2], corners[3]});
            } else {
                faces.push_back(corners);
            }
        }
        SetFaces(mesh, faces);
        return true;
    }

    // A poly-line as line segments from point to point; false where the
    // format has no lines.
    bool Path(const std::string& name, const std::vector<VECTOR3D_TYPE>& points) {
        if (!setting_.lines) return false;
        aiMesh* mesh = NewMesh(name, points, aiPrimitiveType_LINE);
        std::vector<std::vector<unsigned int>> faces;
        // Points n-1 segments for n points; the path is not closed unless its points repeat the
        // first one.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            faces.push_back({static_cast<unsigned int>(i), static_cast<unsigned int>(i + 1)});
        }
        if (faces.empty()) {
            // One point alone is a dot, as the program draws it.
            mesh->mPrimitiveTypes = aiPrimitiveType_POINT;
            faces.push_back({0});
        }
        SetFaces(mesh, faces);
        return true;
    }

    bool Points(const std::string& name, const std::vector<VECTOR3D_TYPE>& points) {
        // A point object is refused by exactly the formats that refuse lines, as both are kept
        // only where setting_.lines holds.
        if (!setting_.lines) return false;
        aiMesh* mesh = NewMesh(name, points, aiPrimitiveType_POINT);
        std::vector<std::vector<unsigned int>> faces;
        // One single-index face per point, so each point shows up as a dot of its own.
        for (size_t i = 0; i < points.size(); ++i) faces.push_back({static_cast<unsigned int>(i)});
        SetFaces(mesh, faces);
        return true;
    }

    std::unique_ptr<aiScene> Scene() {
        auto scene = std::make_unique<aiScene>();
        scene->mRootNode = new aiNode("drawing");
        // Every mesh uses this one white material, index 0 as NewMesh sets it.
        scene->mNumMaterials = 1;
        scene->mMaterials = new aiMaterial*[1];
        scene->mMaterials[0] = new aiMaterial();
        const aiString material_name("drawing");
        scene->mMaterials[0]->AddProperty(&material_name, AI_MATKEY_NAME);
        const aiColor3D white(1.0f, 1.0f, 1.0f);
        scene->mMaterials[0]->AddProperty(&white, 1, AI_MATKEY_COLOR_DIFFUSE);
        scene->mNumMeshes = static_cast<unsigned int>(meshes_.size());
        // An empty scene is still returned; DrawingMesh turns no meshes into its error.
        if (meshes_.empty()) return scene;
        scene->mMeshes = new aiMesh*[meshes_.size()];
        aiNode* root = scene->mRootNode;
        root->mNumChildren = static_cast<unsigned int>(meshes_.size());
        root->mChildren = new aiNode*[meshes_.size()];
        for (size_t i = 0; i < meshes_.size(); ++i) {
            scene->mMeshes[i] = meshes_[i];
            // One child node per mesh, named after it, so the object numbers survive as node
            // names.
            auto* node = new aiNode(meshes_[i]->mName.C_Str());
            node->mParent = root;
            node->mNumMeshes = 1;
            node->mMeshes = new unsigned int[1]{static_cast<unsigned int>(i)};
            root->mChildren[i] = node;
        }
        // The scene owns the meshes now; clearing the list keeps the builder from holding pointers
        // it no longer owns.
        meshes_.clear();
        return scene;
    }

    const ExchangeDrawing& drawing_;
    const FormatSetting& setting_;
    const double scale_;
    std::vector<aiMesh*> meshes_;
};

// The exporter writes a .gltf's buffer as a file of its own and names it in
// the document; in memory it calls it after a placeholder of its own, which
// is replaced here by the name the file will have beside the document.
void NameTheBuffer(std::string* document, const std::string& placeholder,
                   const std::string& buffer_name) {
    // The search resumes past the inserted name, so a buffer name that contains the placeholder is
    // not replaced again and the loop ends.
    for (size_t at = document->find(placeholder); at != std::string::npos;
         at = document->find(placeholder, at + buffer_name.size())) {
        document->replace(at, placeholder.size(), buffer_name);
    }
}

}  // namespace

bool MeshFormatForName(const std::string& name, MeshFormat* format) {
    const std::string lowered = Lowered(name);
    for (const FormatSetting& setting : kFormats) {
        if (lowered == setting.name) {
            *format = setting.format;
            return true;
        }
    }
    return false;
}

// Only the .gltf form writes its buffer as a second file; every other format is a single file.
bool MeshFormatIsOneFile(MeshFormat format) {
    return format != MeshFormat::kGltf;
}

// For messages: the table's name in capitals, e.g. "GLTF".
std::string MeshFormatName(MeshFormat format) {
    std::string name = SettingOf(format).name;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

bool MeshFormatHasLines(MeshFormat format) {
    return SettingOf(format).lines;
}

MeshExport DrawingMesh(const ExchangeDrawing& drawing, MeshFormat format, double unit_mm,
                       const std::string& buffer_name) {
    MeshExport result;
    const FormatSetting& setting = SettingOf(format);
    SceneBuilder builder(drawing, setting, unit_mm);
    const std::unique_ptr<aiScene> scene = builder.Build(&result);
    // Nothing the format can hold: the error names the format and no exporter is run.
    if (scene->mNumMeshes == 0) {
        result.error = std::string("nothing to write: the drawing has no object a ") +
                       setting.name + " file can hold";
        return result;
    }
    Assimp::Exporter exporter;
    // Null when the exporter fails; its error string then goes into result.error.
    const aiExportDataBlob* blob = exporter.ExportToBlob(scene.get(), setting.exporter);
    if (blob == nullptr) {
        result.error = std::string("the mesh could not be made: ") + exporter.GetErrorString();
        return result;
    }
    // The first part of the chain is the document itself and keeps an empty name; each further
    // part is a buffer. The bytes are copied out, as the blob belongs to the exporter.
    for (const aiExportDataBlob* part = blob; part != nullptr; part = part->next) {
        MeshFile file;
        file.bytes.assign(static_cast<const char*>(part->data), part->size);
        if (part != blob) {
            // Reached at the second extra part, when the document and one buffer are already in
            // files: only one buffer file is taken.
            if (result.files.size() > 1) {
                result.error = "the exporter made more than one buffer file";
                return result;
            }
            file.name = buffer_name;
            // The document names the buffer after the exporter's in-memory placeholder, its magic
            // name plus the part's extension; it is rewritten to buffer_name.
            NameTheBuffer(&result.files.front().bytes,
                          std::string(AI_BLOBIO_MAGIC) + "." + part->name.C_Str(), buffer_name);
        }
        result.files.push_back(std::move(file));
    }
    return result;
}
