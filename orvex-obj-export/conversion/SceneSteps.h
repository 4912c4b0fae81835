#pragma once

#include "UTF16String.h"
#include "base/ExportWarning.h"

#include <assimp/matrix4x4.h>
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct aiScene;

namespace Orvex {
class MemoryPart;
class MemoryScene;
} // namespace Orvex

namespace orvex_export {

class ConfinedIOSystem;
class EmbeddedTextureFolder;
class PolygonIndex;
class ScaledPositions;
class VertexValues;

// The steps SceneConverter and DirectSceneConverter share, so that both ways
// of reading a model make the same scene of the same model: the same part
// ids, transforms, warnings and file. Each converter calls them in its own
// order, which is the order of its warnings.

// A UTF-8 name as the scene's objects hold it.
Orvex::UTF16String WideName(const std::string& utf8);

// A part named `name` (UTF-8), its id numbered after the parts before it.
Orvex::MemoryPart& AddScenePart(Orvex::MemoryScene& scene, const std::string& name);

// transform with the --scale factor unitScale applied after it; the same
// matrix when the factor is 1.
aiMatrix4x4t<double> ScaledTransform(const aiMatrix4x4t<double>& transform, double unitScale);

// The written vertices (those index numbers) with an infinite or NaN
// coordinate in values, the positions a polygon mesh of them gives.
std::uint64_t NonFiniteVertices(const VertexValues& values, const PolygonIndex& index);

// The warning that count vertices (if any) have an infinite or NaN
// coordinate. They are exported all the same: the files hold what the model
// holds, and a reader can tell "inf" and "nan" apart from numbers.
void WarnOfNonFinitePositions(std::uint64_t count, const std::string& modelPath,
                              std::vector<ExportWarning>& warnings);

// The warning of positions that --scale made equal, if any.
void WarnOfCollapse(const ScaledPositions& scaled, const std::string& modelPath,
                    std::vector<ExportWarning>& warnings);

// The render styles and textures of the model's materials `used`, in their
// order; every texture the materials go without is a warning. modelFile is
// the model's absolute path, modelPath the path its warnings show.
void AddMaterials(const aiScene& model, const std::set<unsigned>& used,
                  const boost::filesystem::path& modelFile, const std::string& modelPath,
                  EmbeddedTextureFolder& embedded, ConfinedIOSystem& files,
                  std::uint64_t maxTextureBytes, Orvex::MemoryScene& scene,
                  std::vector<ExportWarning>& warnings);

// The scene's default colour and its file, named after the model's file
// (modelFile, absolute) and naming every part.
void FinishScene(const boost::filesystem::path& modelFile, Orvex::MemoryScene& scene);

} // namespace orvex_export
