#include "report/ExportSettings.h"

#include "base/PathText.h"
#include "options/CommandLine.h"

#include "OBJConsumerVersion.h"

#include <assimp/matrix4x4.inl>
#include <assimp/version.h>
#include <boost/filesystem/operations.hpp>

#include <cmath>

namespace orvex_export {

ExportSettings ExportSettings::Of(const CommandLine& commandLine) {
    ExportSettings settings;
    settings.perPart = commandLine.perPart;
    settings.strict = commandLine.strict;
    settings.triangulate = commandLine.triangulate;
    settings.scale = commandLine.scale.value_or(1.0);
    const aiMatrix4x4t<double> rotation = commandLine.axes.Rotation();
    for (unsigned row = 0; row < 3; ++row) {
        for (unsigned column = 0; column < 3; ++column) {
            settings.rotation[row * 3 + column] =
                static_cast<int>(std::lround(rotation[row][column]));
        }
    }
    for (const boost::filesystem::path& root : commandLine.textureRoots) {
        settings.textureRoots.push_back(Utf8FromPath(boost::filesystem::absolute(root)));
    }
    settings.maxTextureBytes = commandLine.maxTextureBytes;
    return settings;
}

MakerVersions MakerVersions::OfThisProgram() {
    MakerVersions versions;
    versions.program = ORVEX_VERSION;
    // The plug-in's version is the one this program was built against: the
    // library exports nothing else to ask it with.
    versions.plugin = ORVEX_OBJ_CONSUMER_VERSION_STRING;
    versions.assimp = std::to_string(aiGetVersionMajor()) + "." +
                      std::to_string(aiGetVersionMinor()) + "." +
                      std::to_string(aiGetVersionPatch());
    return versions;
}

} // namespace orvex_export
