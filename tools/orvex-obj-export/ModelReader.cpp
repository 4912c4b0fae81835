#include "ModelReader.h"

#include "ModelError.h"

#include <assimp/DefaultLogger.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

namespace orvex_export {

namespace {

// Collects assimp's error messages, which its readers log when they recover
// from a fault in the file. The logger owns the stream.
class ErrorCollector : public Assimp::LogStream {
public:
    explicit ErrorCollector(std::vector<std::string>& messages) : messages_(messages) {}

    void write(const char* message) override {
        std::string text(message);
        // Messages come as "Error, T0: <text>\n".
        const std::string::size_type start = text.find(": ");
        if (text.compare(0, 6, "Error,") == 0 && start != std::string::npos) {
            text.erase(0, start + 2);
        }
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        messages_.push_back(text);
    }

private:
    std::vector<std::string>& messages_;
};

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

} // namespace

ModelReader::ModelReader() {
    // No log file and no default streams: only the errors are wanted. The
    // logger is process-wide, so one reader at a time.
    Assimp::DefaultLogger::create(nullptr, Assimp::Logger::NORMAL, 0);
    Assimp::DefaultLogger::get()->attachStream(new ErrorCollector(recoveredErrors_),
                                               Assimp::Logger::Err);
}

ModelReader::~ModelReader() {
    Assimp::DefaultLogger::kill();
}

const aiScene& ModelReader::Read(const std::string& utf8Path, bool triangulate) {
    recoveredErrors_.clear();
    unsigned int steps = aiProcess_ValidateDataStructure | aiProcess_JoinIdenticalVertices |
                         aiProcess_TransformUVCoords;
    if (triangulate) {
        steps |= aiProcess_Triangulate;
    }
    const aiScene* scene = importer_.ReadFile(utf8Path.c_str(), steps);
    if (scene == nullptr) {
        throw ModelError("cannot read '" + utf8Path + "': " + OneLine(importer_.GetErrorString()));
    }
    if (scene->mNumMeshes == 0 || scene->mRootNode == nullptr) {
        throw ModelError("cannot export '" + utf8Path + "': it holds no polygon mesh");
    }
    return *scene;
}

} // namespace orvex_export
