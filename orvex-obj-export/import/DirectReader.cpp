#include "import/DirectReader.h"

#include "base/PathText.h"
#include "import/ChunkedFile.h"
#include "import/PlyReader.h"
#include "import/StlReader.h"

#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <boost/algorithm/string/case_conv.hpp>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <locale>

namespace orvex_export {

namespace {

bool EnabledByEnvironment() {
    const char* reader = std::getenv("ORVEX_OBJ_EXPORT_READER");
    return reader == nullptr || std::strcmp(reader, "assimp") != 0;
}

std::atomic<bool>& EnabledFlag() {
    static std::atomic<bool> enabled{EnabledByEnvironment()};
    return enabled;
}

} // namespace

bool DirectReader::Enabled() {
    return EnabledFlag().load();
}

void DirectReader::SetEnabled(bool enabled) {
    EnabledFlag().store(enabled);
}

std::unique_ptr<DirectMesh> DirectReader::Read(const std::string& utf8Path, Assimp::IOSystem& files,
                                               bool triangulate,
                                               const std::function<void(float)>& progress) {
    if (!Enabled()) {
        return nullptr;
    }
    // assimp picks its reader by the extension first: a .ply file goes to its
    // PLY reader whatever it holds, which is what this reader then checks.
    const std::string extension = boost::algorithm::to_lower_copy(
        Utf8FromPath(PathFromUtf8(utf8Path).extension()), std::locale::classic());
    if (extension != ".ply" && extension != ".stl") {
        return nullptr;
    }
    const auto close = [&files](Assimp::IOStream* stream) { files.Close(stream); };
    std::unique_ptr<Assimp::IOStream, decltype(close)> stream(files.Open(utf8Path.c_str(), "rb"),
                                                              close);
    if (stream == nullptr) {
        return nullptr;
    }
    ChunkedFile file(*stream, progress);
    return extension == ".ply" ? PlyReader::Read(file, triangulate) : StlReader::Read(file);
}

} // namespace orvex_export
