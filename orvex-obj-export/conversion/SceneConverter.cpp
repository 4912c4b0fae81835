#include "conversion/SceneConverter.h"

#include "MemoryScene.h"
#include "base/CountText.h"
#include "base/ModelError.h"
#include "base/PathText.h"
#include "conversion/AssimpPolygonMesh.h"
#include "conversion/MaterialConverter.h"
#include "conversion/MeshWarnings.h"
#include "conversion/PolygonIndex.h"
#include "conversion/QuotedNames.h"
#include "conversion/ScaledPositions.h"
#include "conversion/SceneSteps.h"
#include "conversion/ServiceRequest.h"
#include "conversion/VertexValues.h"
#include "import/PointsAndLines.h"

#include <assimp/scene.h>
#include <boost/filesystem/operations.hpp>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

using Matrix = aiMatrix4x4t<double>;

Matrix ToDouble(const aiMatrix4x4& m) {
    return Matrix(m.a1, m.a2, m.a3, m.a4, m.b1, m.b2, m.b3, m.b4, m.c1, m.c2, m.c3, m.c4, m.d1,
                  m.d2, m.d3, m.d4);
}

// The depth-first walk over the node tree: adds a polygon mesh per mesh of
// each node and, per node, its part unless every mesh goes into one part.
class NodeWalk {
public:
    NodeWalk(const aiScene& model, const std::string& modelPath, const ServiceRequest& request,
             Orvex::MemoryScene& scene, std::vector<ExportWarning>& warnings)
        : model_(model), modelPath_(modelPath), request_(request), scene_(scene),
          meshWarnings_(modelPath, warnings) {}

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
                const Matrix unscaled = request_.flushLeafTransforms ? own : ancestors;
                AddMeshes(node, ScaledTransform(unscaled, request_.unitScale), unscaled);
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
    const ScaledPositions& Scaled() const { return scaled_; }
    // Points and lines, which OBJ faces can't hold.
    std::size_t LeftOut() const { return leftOut_; }
    // Vertices with an infinite or NaN coordinate, after the transforms.
    std::uint64_t NonFinite() const { return nonFinite_; }
    // The warning for the meshes past namedMeshesPerKind of each kind.
    void WarnOfTheRest() { meshWarnings_.WarnOfTheRest(); }

private:
    static MeshWarnings::LeftOut LeftOutOf(const aiMesh& mesh) {
        MeshWarnings::LeftOut leftOut;
        leftOut.colorSets = mesh.GetNumColorChannels();
        leftOut.textureCoordinateSets = mesh.GetNumUVChannels();
        leftOut.bones = mesh.mNumBones;
        leftOut.morphTargets = mesh.mNumAnimMeshes;
        return leftOut;
    }

    static bool HasPolygon(const aiMesh& mesh) {
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            if (mesh.mFaces[f].mNumIndices >= 3) {
                return true;
            }
        }
        return false;
    }

    // transform, and the same without the --scale factor.
    void AddMeshes(const aiNode& node, const Matrix& transform, const Matrix& unscaled) {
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
            const VertexValues values(mesh, transform, uvChannel);
            const std::shared_ptr<const PolygonIndex>& index =
                IndexOf(node.mMeshes[k], transform, values);
            if (request_.unitScale != 1.0) {
                scaled_.Add(values, VertexValues(mesh, unscaled, uvChannel), *index);
            }
            const std::string group = meshWarnings_.WrittenGroup(
                byNode ? nodeName : meshName,
                request_.singlePart ? meshIds_.size() + 1 : meshIds_.size() - first + 1);
            leftOut_ += mesh.mNumFaces - index->FaceCount();
            scene_.meshes.emplace_back(std::make_unique<AssimpPolygonMesh>(
                id, WideName(byNode ? nodeName : meshName), renderStyleIds, mesh, values, index));
            nonFinite_ += NonFiniteVertices(values, *index);
            meshIds_.push_back(id);
            // Once per mesh, not per instance: each instance loses the same.
            if (warnedMeshes_.insert(node.mMeshes[k]).second) {
                meshWarnings_.WarnOfLeftOut(group, LeftOutOf(mesh), values, *index);
            }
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
        AddScenePart(scene_, partName).children.assign(meshIds_.begin() + first, meshIds_.end());
    }

    // The vertices of a mesh are numbered by their written values, which
    // its transform makes: made on the first instance of a mesh with a
    // transform, and shared by the instances with the same one.
    const std::shared_ptr<const PolygonIndex>& IndexOf(unsigned meshIndex, const Matrix& transform,
                                                       const VertexValues& values) {
        std::array<unsigned char, sizeof(Matrix)> transformBits;
        std::memcpy(transformBits.data(), &transform, sizeof(Matrix));
        std::shared_ptr<const PolygonIndex>& index = indexes_[{meshIndex, transformBits}];
        if (!index) {
            index = std::make_shared<const PolygonIndex>(
                PolygonIndex::Of(values, *model_.mMeshes[meshIndex]));
        }
        return index;
    }

    const aiScene& model_;
    const std::string& modelPath_;
    const ServiceRequest& request_;
    Orvex::MemoryScene& scene_;
    MeshWarnings meshWarnings_;
    std::set<unsigned> warnedMeshes_;
    ScaledPositions scaled_{request_.unitScale};
    std::map<std::pair<unsigned, std::array<unsigned char, sizeof(Matrix)>>,
             std::shared_ptr<const PolygonIndex>>
        indexes_;
    std::vector<Orvex::UTF8String> meshIds_;
    std::set<unsigned> usedMaterials_;
    std::size_t leftOut_ = 0;
    std::uint64_t nonFinite_ = 0;
};

// Cameras and lights, which no OBJ file holds: one warning for each kind,
// with the count and the names.
void WarnOfCamerasAndLights(const aiScene& model, const std::string& modelPath,
                            std::vector<ExportWarning>& warnings) {
    std::vector<std::string> names;
    for (unsigned i = 0; i < model.mNumCameras; ++i) {
        names.push_back(model.mCameras[i]->mName.C_Str());
    }
    if (!names.empty()) {
        warnings.push_back(ExportWarning{"cameras",
                                         Counted(names.size(), "camera", "cameras") + " (" +
                                             QuotedNames(names) +
                                             ") left out: OBJ files hold no cameras",
                                         modelPath, true});
    }
    names.clear();
    for (unsigned i = 0; i < model.mNumLights; ++i) {
        names.push_back(model.mLights[i]->mName.C_Str());
    }
    if (!names.empty()) {
        warnings.push_back(ExportWarning{"lights",
                                         Counted(names.size(), "light", "lights") + " (" +
                                             QuotedNames(names) +
                                             ") left out: OBJ files hold no lights",
                                         modelPath, true});
    }
}

} // namespace

void SceneConverter::Convert(const aiScene& model, const ConversionSettings& settings,
                             Orvex::MemoryScene& scene, std::vector<ExportWarning>& warnings) {
    const fs::path& modelFile = settings.modelFile;
    const ServiceRequest& request = settings.request;
    EmbeddedTextureFolder& embedded = settings.embedded;
    ConfinedIOSystem& files = settings.files;
    const std::uint64_t maxTextureBytes = settings.maxTextureBytes;
    const ModelAxes& axes = settings.axes;
    const std::string modelPath = Utf8FromPath(modelFile);
    const fs::path path = fs::absolute(modelFile);
    const std::string stem = Utf8FromPath(path.stem());

    NodeWalk walk(model, modelPath, request, scene, warnings);
    walk.Walk(*model.mRootNode, axes.Rotation());
    walk.WarnOfTheRest();
    const std::string leftOut =
        std::to_string(walk.LeftOut()) + " points and lines: OBJ faces need three corners or more";
    if (scene.meshes.empty()) {
        throw ModelError(walk.LeftOut() > 0 ? NothingButPointsAndLines(modelPath, walk.LeftOut())
                                            : "cannot export '" + modelPath +
                                                  "': no node of it holds a polygon mesh");
    }
    if (walk.LeftOut() > 0) {
        warnings.push_back(
            ExportWarning{"points-and-lines", "left out " + leftOut, modelPath, true});
    }
    WarnOfNonFinitePositions(walk.NonFinite(), modelPath, warnings);
    if (model.mNumAnimations > 0) {
        warnings.push_back(ExportWarning{
            "animations",
            Counted(model.mNumAnimations, "animation", "animations") +
                " left out: OBJ files hold no animation; the model is exported as it stands",
            modelPath, true});
    }
    WarnOfCollapse(walk.Scaled(), modelPath, warnings);
    WarnOfCamerasAndLights(model, modelPath, warnings);
    if (request.singlePart) {
        AddScenePart(scene, stem).children = walk.MeshIds();
    }
    AddMaterials(model, walk.UsedMaterials(), path, modelPath, embedded, files, maxTextureBytes,
                 scene, warnings);
    FinishScene(path, scene);
}

} // namespace orvex_export
