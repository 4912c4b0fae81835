#include "import/ConfinedIOSystem.h"

#include "ModelError.h"
#include "PathText.h"
#include "import/RegularFileStream.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

std::string Quoted(const fs::path& path) {
    return "'" + Utf8FromPath(path) + "'";
}

// Windows file systems ignore the case of names: a root spelled otherwise
// is the same folder.
bool SameComponent(const fs::path& one, const fs::path& other) {
#if defined(_WIN32)
    const std::wstring& a = one.native();
    const std::wstring& b = other.native();
    const auto lower = [](wchar_t c) {
        return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&](wchar_t x, wchar_t y) { return lower(x) == lower(y); });
#else
    return one == other;
#endif
}

// The path with links, "." and ".." resolved; an error when it does not
// exist. Only the file system may resolve a "..": taken lexically after a
// missing folder, as weakly_canonical does, "missing/../link/file" would
// keep "link" unresolved, and a link out of the roots would pass for a
// folder below them.
fs::path RealPath(const fs::path& path, boost::system::error_code& error) {
    return fs::canonical(fs::absolute(path), error);
}

} // namespace

ConfinedIOSystem::ConfinedIOSystem(const fs::path& modelFile,
                                   const std::vector<fs::path>& textureRoots) {
    boost::system::error_code modelError;
    modelFile_ = RealPath(modelFile, modelError);
    boost::system::error_code folderError;
    const fs::path modelFolder = RealPath(fs::absolute(modelFile).parent_path(), folderError);
    roots_.push_back(folderError ? fs::absolute(modelFile).parent_path().lexically_normal()
                                 : modelFolder);
    for (const fs::path& root : textureRoots) {
        boost::system::error_code error;
        const fs::path real = fs::canonical(fs::absolute(root), error);
        if (error || !fs::is_directory(real, error)) {
            throw ModelError("cannot read textures from " + Quoted(root) + " (--texture-root): " +
                             (error ? error.message() : std::string("it is not a folder")));
        }
        roots_.push_back(real);
    }
}

ConfinedIOSystem::~ConfinedIOSystem() = default;

bool ConfinedIOSystem::UnderRoot(const fs::path& real) const {
    return std::any_of(roots_.begin(), roots_.end(), [&](const fs::path& root) {
        auto component = real.begin();
        for (const fs::path& rootComponent : root) {
            if (component == real.end() || !SameComponent(*component, rootComponent)) {
                return false;
            }
            ++component;
        }
        return true;
    });
}

fs::path ConfinedIOSystem::Admitted(const fs::path& path, std::string& refusal) const {
    refusal.clear();
    boost::system::error_code error;
    const fs::path real = RealPath(path, error);
    if (error) {
        return fs::path();
    }
    const fs::file_status status = fs::status(real, error);
    if (error || !fs::exists(status)) {
        return fs::path();
    }
    const std::string shown =
        Quoted(path) + (real == path ? std::string() : " (which leads to " + Quoted(real) + ")");
    if (real != modelFile_ && !UnderRoot(real)) {
        std::string roots;
        for (std::size_t i = 0; i < roots_.size(); ++i) {
            roots += (i == 0 ? "" : i + 1 == roots_.size() ? " and " : ", ") + Quoted(roots_[i]);
        }
        refusal = "not reading " + shown + ": it lies outside " +
                  (roots_.size() == 1 ? "the model's folder " : "the folders ") + roots +
                  "; --texture-root DIR allows the files of another folder";
        return fs::path();
    }
    if (!fs::is_regular_file(status)) {
        refusal = "not reading " + shown + ": it is not a regular file";
        return fs::path();
    }
    return real;
}

bool ConfinedIOSystem::MayList(const fs::path& folder) const {
    boost::system::error_code error;
    const fs::path real = RealPath(folder, error);
    return !error && UnderRoot(real) && fs::is_directory(real, error);
}

std::unique_ptr<RegularFileStream> ConfinedIOSystem::OpenAdmitted(const fs::path& real,
                                                                  std::string& refusal) {
    std::string reason;
    std::unique_ptr<RegularFileStream> stream = RegularFileStream::Open(real, reason);
    if (stream == nullptr) {
        refusal = "not reading " + Quoted(real) + ": " + reason;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    filesRead_.insert(real);
    return stream;
}

std::set<fs::path> ConfinedIOSystem::FilesRead() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return filesRead_;
}

std::vector<std::string> ConfinedIOSystem::Refusals() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return refusals_;
}

void ConfinedIOSystem::Refuse(const std::string& refusal) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!refusal.empty() && refused_.insert(refusal).second) {
        refusals_.push_back(refusal);
    }
}

bool ConfinedIOSystem::Exists(const char* file) const {
    if (file == nullptr) {
        return false;
    }
    std::string refusal;
    const bool admitted = !Admitted(PathFromUtf8(file), refusal).empty();
    Refuse(refusal);
    return admitted;
}

char ConfinedIOSystem::getOsSeparator() const {
#if defined(_WIN32)
    return '\\';
#else
    return '/';
#endif
}

Assimp::IOStream* ConfinedIOSystem::Open(const char* file, const char* mode) {
    const std::string modeText = mode == nullptr ? "rb" : mode;
    if (file == nullptr || modeText.empty() || modeText[0] != 'r' ||
        modeText.find('+') != std::string::npos) {
        return nullptr;
    }
    std::string refusal;
    const fs::path real = Admitted(PathFromUtf8(file), refusal);
    std::unique_ptr<RegularFileStream> stream;
    if (!real.empty()) {
        stream = OpenAdmitted(real, refusal);
    }
    Refuse(refusal);
    return stream.release();
}

void ConfinedIOSystem::Close(Assimp::IOStream* stream) {
    delete stream;
}

} // namespace orvex_export
