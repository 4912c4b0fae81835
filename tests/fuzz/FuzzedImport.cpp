#include "FuzzedImport.h"

#include "base/ModelError.h"
#include "base/PathText.h"
#include "import/ConfinedIOSystem.h"
#include "import/ModelReader.h"

#include <assimp/IOStream.hpp>

#include <fstream>
#include <memory>
#include <system_error>

namespace orvex_fuzz {

namespace {

// The formats that have checks before reading, and two that have none, to
// see that they pass.
const char* const extensions[] = {".gltf", ".glb", ".dae", ".ply", ".off", ".stl", ".obj", ""};

} // namespace

std::vector<std::string> RunFuzzedImport(const std::uint8_t* data, std::size_t size,
                                         const std::filesystem::path& workspace) {
    std::vector<std::string> problems;
    if (size == 0) {
        return problems;
    }
    const std::filesystem::path folder = workspace / "case";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    const std::string name =
        std::string("model") + extensions[data[0] % (sizeof(extensions) / sizeof(extensions[0]))];
    const std::filesystem::path model = folder / name;
    {
        std::ofstream out(model, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    const std::string utf8Path = model.string();
    try {
        const auto files = std::make_shared<orvex_export::ConfinedIOSystem>(
            orvex_export::PathFromUtf8(utf8Path), std::vector<boost::filesystem::path>());
        // As assimp opens the model first.
        if (Assimp::IOStream* stream = files->Open(utf8Path.c_str(), "rb")) {
            files->Close(stream);
        } else {
            problems.push_back("the model '" + utf8Path + "' was not opened");
        }
        orvex_export::ModelReader::CheckBeforeReading(files, utf8Path);
    } catch (const orvex_export::ModelError&) {
        // Refused, as it may be.
    } catch (const std::exception& error) {
        problems.push_back(std::string("the checks ended with an exception of their own: ") +
                           error.what());
    }
    std::filesystem::remove_all(folder, ignored);
    return problems;
}

} // namespace orvex_fuzz
