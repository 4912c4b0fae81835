#include "ModelReader.h"

#include "ModelError.h"
#include "PathText.h"

#include <assimp/DefaultLogger.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <boost/algorithm/string/case_conv.hpp>
#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <cctype>
#include <cstdint>
#include <limits>
#include <locale>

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

// The next whitespace-separated token of an ASCII OFF header, "#" comments
// skipped; empty at the end of the file. Cut at 64 bytes, which no count or
// keyword needs, so that a file without spaces is not read whole.
std::string NextOffToken(std::istream& in) {
    std::string token;
    for (int c = in.get(); c != EOF && token.size() < 64; c = in.get()) {
        if (c == '#' && token.empty()) {
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        } else if (std::isspace(c) != 0) {
            if (!token.empty()) {
                return token;
            }
        } else {
            token += static_cast<char>(c);
        }
    }
    return token;
}

// The count a token gives, saturated; false for a token that is no count.
bool ParseCount(const std::string& token, std::uint64_t& count) {
    if (token.empty()) {
        return false;
    }
    count = 0;
    for (char c : token) {
        if (c < '0' || c > '9') {
            return false;
        }
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        count = count > (std::numeric_limits<std::uint64_t>::max() - digit) / 10
                    ? std::numeric_limits<std::uint64_t>::max()
                    : count * 10 + digit;
    }
    return true;
}

// assimp's OFF reader reserves memory for the vertex and face counts of the
// header before it reads a single vertex, so a header that claims billions
// makes it take gigabytes. Those counts are checked against the file's size
// first: a vertex takes at least 6 bytes ("0 0 0\n"), a face at least 4
// ("1 0\n", a point, which the reader accepts). Only the header is read:
// an optional keyword ("OFF", "COFF", "NOFF", ...; "nOFF" is followed by a
// dimension), then the counts. Anything else is left to assimp to judge.
void CheckOffCounts(const std::string& utf8Path) {
    const boost::filesystem::path path = PathFromUtf8(utf8Path);
    boost::system::error_code error;
    const std::uintmax_t size = boost::filesystem::file_size(path, error);
    boost::filesystem::ifstream in(path, std::ios::binary);
    if (error || !in) {
        return;
    }
    std::string token = NextOffToken(in);
    std::uint64_t vertices = 0;
    if (!ParseCount(token, vertices)) {
        if (token.size() < 3 || token.compare(token.size() - 3, 3, "OFF") != 0) {
            return;
        }
        if (token.size() >= 4 && token[token.size() - 4] == 'n') {
            NextOffToken(in);
        }
        if (!ParseCount(NextOffToken(in), vertices)) {
            return;
        }
    }
    std::uint64_t faces = 0;
    if (!ParseCount(NextOffToken(in), faces)) {
        return;
    }
    const auto tooMany = [&](std::uint64_t count, std::uint64_t bytesEach, const char* what) {
        if (count > size / bytesEach) {
            throw ModelError("cannot read '" + utf8Path + "': declares " + std::to_string(count) +
                             " " + what + ", more than its " + std::to_string(size) +
                             " bytes can hold");
        }
    };
    tooMany(vertices, 6, "vertices");
    tooMany(faces, 4, "faces");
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
    const std::string extension = Utf8FromPath(PathFromUtf8(utf8Path).extension());
    if (boost::algorithm::to_lower_copy(extension, std::locale::classic()) == ".off") {
        CheckOffCounts(utf8Path);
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
