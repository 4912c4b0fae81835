#include "SceneConverter.h"

#include "AssimpPolygonMesh.h"
#include "MaterialConverter.h"
#include "MemoryScene.h"
#include "ModelError.h"
#include "PathText.h"
#include "PolygonIndex.h"
#include "ServiceRequest.h"
#include "TextureResolver.h"

#include <assimp/scene.h>
#include <boost/filesystem/operations.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

using Matrix = aiMatrix4x4t<double>;

Orvex::UTF16String Wide(const std::string& utf8) {
    return Orvex::UTF16String(Orvex::UTF8String(utf8));
}

Matrix ToDouble(const aiMatrix4x4& m) {
    return Matrix(m.a1, m.a2, m.a3, m.a4, m.b1, m.b2, m.b3, m.b4, m.c1, m.c2, m.c3, m.c4, m.d1,
                  m.d2, m.d3, m.d4);
}

Orvex::MemoryPart& AddPart(Orvex::MemoryScene& scene, const std::string& name) {
    const std::string id = "part:" + std::to_string(scene.parts.size());
    return scene.AddPart(Orvex::UTF8String(id), Wide(name));
}

// The depth-first walk over the node tree: adds a polygon mesh per mesh of
// each node and, per node, its part unless every mesh goes into one part.
class NodeWalk {
public:
    NodeWalk(const aiScene& model, const ServiceRequest& request, Orvex::MemoryScene& scene)
        : model_(model), request_(request), scene_(scene) {}

    // Pre-order, children in their order, with a stack of its own instead
    // of recursion: node trees come as deep as the model makes them.
    // The axes' rotation stands above the root, so that it goes into every
    // transform the walk flushes, normals included.
    void Walk(const aiNode& root, const Matrix& axes) {
        std::vector<std::pair<const aiNode*, Matrix>> pending{{&root, axes}};
        while (!pending.empty()) {
            const aiNode& node = *pending.back().first;
            const Matrix ancestors = pending.back().second;
            pending.pop_back();
            const Matrix own = ancestors * ToDouble(node.mTransformation);
            if (node.mNumMeshes > 0) {
                Matrix transform = request_.flushLeafTransforms ? own : ancestors;
                if (request_.unitScale != 1.0) {
                    Matrix scale;
                    Matrix::Scaling(aiVector3t<double>(request_.unitScale), scale);
                    transform = scale * transform;
                }
                AddMeshes(node, transform);
            }
            const Matrix& forChildren = request_.flushTransforms ? own : ancestors;
            for (unsigned i = node.mNumChildren; i > 0; --i) {
                pending.emplace_back(node.mChildren[i - 1], forChildren);
            }
        }
    }

    // Every mesh added, in the order of the walk.
    const std::vector<Orvex::UTF8String>& MeshIds() const { return meshIds_; }
    const std::set<unsigned>& UsedMaterials() const { return usedMaterials_; }
    // Points and lines, which OBJ faces can't hold.
    std::size_t LeftOut() const { return leftOut_; }
    // Vertices with an infinite or NaN coordinate, after the transforms.
    std::size_t NonFinite() const { return nonFinite_; }

private:
    static bool HasPolygon(const aiMesh& mesh) {
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            if (mesh.mFaces[f].mNumIndices >= 3) {
                return true;
            }
        }
        return false;
    }

    void AddMeshes(const aiNode& node, const Matrix& transform) {
        const std::string nodeName = node.mName.C_Str();
        const std::size_t first = meshIds_.size();
        for (unsigned k = 0; k < node.mNumMeshes; ++k) {
            const aiMesh& mesh = *model_.mMeshes[node.mMeshes[k]];
            if (!HasPolygon(mesh)) {
                leftOut_ += mesh.mNumFaces;
                continue;
            }
            const std::string meshName = mesh.mName.C_Str();
            const bool byNode = (node.mNumMeshes == 1 && !nodeName.empty()) || meshName.empty();
            const Orvex::UTF8String id("mesh:" + std::to_string(meshIds_.size()));
            Orvex::IdSet renderStyleIds;
            unsigned uvChannel = 0;
            if (mesh.mMaterialIndex < model_.mNumMaterials) {
                renderStyleIds.AddWithUniquenessCheck(
                    Orvex::UTF8String(MaterialConverter::StyleId(mesh.mMaterialIndex)));
                usedMaterials_.insert(mesh.mMaterialIndex);
                uvChannel =
                    MaterialConverter::DiffuseUvChannel(*model_.mMaterials[mesh.mMaterialIndex]);
            }
            const std::shared_ptr<const PolygonIndex>& index = IndexOf(node.mMeshes[k]);
            leftOut_ += mesh.mNumFaces - index->FaceCount();
            const Orvex::IPolygonMesh& target =
                *scene_.meshes.emplace_back(std::make_unique<AssimpPolygonMesh>(
                    id, Wide(byNode ? nodeName : meshName), renderStyleIds, mesh, index, transform,
                    uvChannel));
            for (std::uint32_t i = 0; i < target.VertexCount(); ++i) {
                const Orvex::MeshPoint3D point = target.Vertex(i);
                if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
                    ++nonFinite_;
                }
            }
            meshIds_.push_back(id);
        }
        if (request_.singlePart || meshIds_.size() == first) {
            return;
        }
        std::string partName = nodeName;
        if (partName.empty()) {
            partName = model_.mMeshes[node.mMeshes[0]]->mName.C_Str();
        }
        if (partName.empty()) {
            // The plug-in names per-part files after the part; an empty name
            // would give every unnamed node the same file.
            partName = "part" + std::to_string(scene_.parts.size() + 1);
        }
        AddPart(scene_, partName).children.assign(meshIds_.begin() + first, meshIds_.end());
    }

    // Made on a mesh's first instance, and shared by all of them.
    const std::shared_ptr<const PolygonIndex>& IndexOf(unsigned meshIndex) {
        std::shared_ptr<const PolygonIndex>& index = indexes_[meshIndex];
        if (!index) {
            index =
                std::make_shared<const PolygonIndex>(PolygonIndex::Of(*model_.mMeshes[meshIndex]));
        }
        return index;
    }

    const aiScene& model_;
    const ServiceRequest& request_;
    Orvex::MemoryScene& scene_;
    std::map<unsigned, std::shared_ptr<const PolygonIndex>> indexes_;
    std::vector<Orvex::UTF8String> meshIds_;
    std::set<unsigned> usedMaterials_;
    std::size_t leftOut_ = 0;
    std::size_t nonFinite_ = 0;
};

} // namespace

void SceneConverter::Convert(const aiScene& model, const std::string& modelPath,
                             const ServiceRequest& request, EmbeddedTextureFolder& embedded,
                             ConfinedIOSystem& files, std::uint64_t maxTextureBytes,
                             Orvex::MemoryScene& scene, std::vector<std::string>& warnings,
                             const ModelAxes& axes) {
    const fs::path path = fs::absolute(PathFromUtf8(modelPath));
    const std::string stem = Utf8FromPath(path.stem());

    NodeWalk walk(model, request, scene);
    walk.Walk(*model.mRootNode, axes.Rotation());
    const std::string leftOut =
        std::to_string(walk.LeftOut()) + " points and lines: OBJ faces need three corners or more";
    if (scene.meshes.empty()) {
        throw ModelError("cannot export '" + modelPath + "': " +
                         (walk.LeftOut() > 0 ? "it holds nothing but " + leftOut
                                             : std::string("no node of it holds a polygon mesh")));
    }
    if (walk.LeftOut() > 0) {
        warnings.push_back("left out " + leftOut);
    }
    // Exported all the same: the files hold what the model holds, and a
    // reader can tell "inf" and "nan" apart from numbers.
    if (walk.NonFinite() > 0) {
        warnings.push_back(std::to_string(walk.NonFinite()) +
                           (walk.NonFinite() == 1 ? " vertex has" : " vertices have") +
                           " an infinite or NaN coordinate; exported as they are");
    }
    if (request.singlePart) {
        AddPart(scene, stem).children = walk.MeshIds();
    }

    TextureResolver textures(model, path, embedded, files, maxTextureBytes, scene, warnings);
    MaterialConverter materials(textures);
    for (unsigned index : walk.UsedMaterials()) {
        materials.Add(*model.mMaterials[index], index, scene);
    }

    // The Kd of materials that give no diffuse colour: glTF's default base
    // colour, and the one that shows a diffuse map as it is.
    scene.universe.defaultColor = Orvex::Color(1.0, 1.0, 1.0);
    scene.file = std::make_unique<Orvex::MemoryFile>(Orvex::UTF8String("file:0"),
                                                     Wide(Utf8FromPath(path.filename())));
    for (const auto& part : scene.parts) {
        scene.file->children.push_back(part->id);
    }
}

} // namespace orvex_export
