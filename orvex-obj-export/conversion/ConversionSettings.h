#pragma once

#include "conversion/ModelAxes.h"
#include "conversion/ServiceRequest.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>

namespace orvex_export {

class ConfinedIOSystem;
class EmbeddedTextureFolder;

// What shapes the conversion of a model into the neutral scene, whichever
// route read it (SceneConverter for assimp's scene, DirectSceneConverter for
// the program's own readers).
struct ConversionSettings {
    // The model's path: its folder is where relative texture paths start,
    // and warnings and errors show it as UTF-8.
    boost::filesystem::path modelFile;
    // The consumer's modeling-service request: the parts, the transforms
    // flushed, the unit scale.
    ServiceRequest request;
    // Where embedded textures are written as files.
    EmbeddedTextureFolder& embedded;
    // What texture images are found and read through.
    ConfinedIOSystem& files;
    // The largest texture image taken (TextureResolver).
    std::uint64_t maxTextureBytes = 0;
    // The axes the scene is turned to above its root node, whatever the
    // request asks.
    ModelAxes axes;
};

} // namespace orvex_export
