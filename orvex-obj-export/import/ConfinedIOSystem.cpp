#include "import/ConfinedIOSystem.h"

#include "base/ModelError.h"
#include "base/PathText.h"
#include "import/CountingStream.h"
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
// Boost's canonical path of a Windows path starts "C:/" and goes on with
// backslashes; the separators are made one.
fs::path RealPath(const fs::path& path, boost::system::error_code& error) {
    fs::path real = fs::canonical(fs::absolute(path), error);
    return real.make_preferred();
}

// The path made absolute and tidied of ".", ".." and a trailing separator
// by its text alone, without asking the file system anything.
fs::path LexicalPath(const fs::path& path) {
    const fs::path normal = fs::absolute(path).lexically_normal();
    fs::path lexical = normal.root_path();
    // After lexically_normal, ".." is left only where it starts the path: at
    // the root, which the file system takes it for.
    for (const fs::path& component : normal.relative_path()) {
        if (component != "." && component != "..") {
            lexical /= component;
        }
    }
    // Boost's lexically_normal gives a Windows root as "C:/".
    return lexical.make_preferred();
}

bool Below(const fs::path& path, const std::vector<fs::path>& roots) {
    return std::any_of(roots.begin(), roots.end(), [&](const fs::path& root) {
        auto component = path.begin();
        for (const fs::path& rootComponent : root) {
            if (component == path.end() || !SameComponent(*component, rootComponent)) {
                return false;
            }
            ++component;
        }
        return true;
    });
}

// The first component of path below root whose name starts with '.' (a
// hidden file or folder: ~/.ssh, .git, .env), or nothing; nothing too when
// path is not below root.
fs::path HiddenBelow(const fs::path& path, const fs::path& root) {
    auto component = path.begin();
    for (const fs::path& rootComponent : root) {
        if (component == path.end() || !SameComponent(*component, rootComponent)) {
            return fs::path();
        }
        ++component;
    }
    for (; component != path.end(); ++component) {
        const std::string name = component->string();
        if (!name.empty() && name[0] == '.' && name != "." && name != "..") {
            return *component;
        }
    }
    return fs::path();
}

} // namespace

ConfinedIOSystem::ConfinedIOSystem(const fs::path& modelFile,
                                   const std::vector<fs::path>& textureRoots) {
    boost::system::error_code modelError;
    modelFile_ = RealPath(modelFile, modelError);
    if (!modelError) {
        const std::uintmax_t size = fs::file_size(modelFile_, modelError);
        modelBytes_ = modelError ? 0 : size;
    }
    lexicalModelFile_ = LexicalPath(modelFile);
    lexicalRoots_.push_back(LexicalPath(modelFile).parent_path());
    boost::system::error_code folderError;
    const fs::path modelFolder = RealPath(fs::absolute(modelFile).parent_path(), folderError);
    roots_.push_back(folderError ? fs::absolute(modelFile).parent_path().lexically_normal()
                                 : modelFolder);
    for (const fs::path& root : textureRoots) {
        boost::system::error_code error;
        const fs::path real = RealPath(root, error);
        if (error || !fs::is_directory(real, error)) {
            throw ModelError("cannot read textures from " + Quoted(root) + " (--texture-root): " +
                             (error ? error.message() : std::string("it is not a folder")));
        }
        roots_.push_back(real);
        lexicalRoots_.push_back(LexicalPath(root));
    }
}

ConfinedIOSystem::~ConfinedIOSystem() = default;

bool ConfinedIOSystem::UnderRoot(const fs::path& real) const {
    return Below(real, roots_);
}

fs::path ConfinedIOSystem::Hidden(const fs::path& path) const {
    // What lies in a --texture-root the user named is theirs to allow,
    // hidden or not.
    const std::vector<fs::path> textureRoots(roots_.begin() + 1, roots_.end());
    const std::vector<fs::path> lexicalTextureRoots(lexicalRoots_.begin() + 1, lexicalRoots_.end());
    if (Below(path, textureRoots) || Below(path, lexicalTextureRoots)) {
        return fs::path();
    }
    const fs::path hidden = HiddenBelow(path, roots_.front());
    return hidden.empty() ? HiddenBelow(path, lexicalRoots_.front()) : hidden;
}

std::string ConfinedIOSystem::HiddenRefusal(const std::string& shown,
                                            const fs::path& hidden) const {
    return "not reading " + shown + ": " + Quoted(hidden) +
           " is hidden (its name starts with '.'); --texture-root DIR allows the files of a "
           "hidden folder";
}

bool ConfinedIOSystem::MayLookAt(const fs::path& lexical) const {
    return lexical == lexicalModelFile_ || lexical == modelFile_ || Below(lexical, roots_) ||
           Below(lexical, lexicalRoots_);
}

std::string ConfinedIOSystem::OutsideRoots(const std::string& shown) const {
    std::string roots;
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        roots += (i == 0 ? "" : i + 1 == roots_.size() ? " and " : ", ") + Quoted(roots_[i]);
    }
    return "not reading " + shown + ": it lies outside " +
           (roots_.size() == 1 ? "the model's folder " : "the folders ") + roots +
           "; --texture-root DIR allows the files of another folder";
}

fs::path ConfinedIOSystem::Anchored(const fs::path& path) const {
    if (path.has_root_path()) {
        return path;
    }
    // The first root that holds the name, looked at only where the name,
    // taken from the root by its text, stays below the roots.
    for (const fs::path& root : lexicalRoots_) {
        const fs::path candidate = root / path;
        boost::system::error_code error;
        if (MayLookAt(LexicalPath(candidate)) && fs::exists(candidate, error)) {
            return candidate;
        }
    }
    return lexicalRoots_.front() / path;
}

fs::path ConfinedIOSystem::Admitted(const fs::path& named, std::string& refusal) const {
    refusal.clear();
    const fs::path path = Anchored(named);
    // The text first: a path that names no place below a root is refused
    // before the file system is asked to resolve it, which for a Windows
    // UNC path (\\host\share\a.png) would connect to the host and offer it
    // the user's credentials.
    const fs::path lexical = LexicalPath(path);
    const std::string shownLexical =
        Quoted(named) +
        (lexical == named ? std::string() : " (which leads to " + Quoted(lexical) + ")");
    if (!MayLookAt(lexical)) {
        refusal = OutsideRoots(shownLexical);
        return fs::path();
    }
    if (lexical != lexicalModelFile_ && lexical != modelFile_) {
        const fs::path hidden = Hidden(lexical);
        if (!hidden.empty()) {
            refusal = HiddenRefusal(shownLexical, hidden);
            return fs::path();
        }
    }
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
        Quoted(named) + (real == named ? std::string() : " (which leads to " + Quoted(real) + ")");
    if (real != modelFile_ && !UnderRoot(real)) {
        refusal = OutsideRoots(shown);
        return fs::path();
    }
    if (real != modelFile_) {
        const fs::path hidden = Hidden(real);
        if (!hidden.empty()) {
            refusal = HiddenRefusal(shown, hidden);
            return fs::path();
        }
    }
    if (!fs::is_regular_file(status)) {
        refusal = "not reading " + shown + ": it is not a regular file";
        return fs::path();
    }
    return real;
}

bool ConfinedIOSystem::MayList(const fs::path& named) const {
    const fs::path folder = Anchored(named);
    if (!MayLookAt(LexicalPath(folder)) || !Hidden(LexicalPath(folder)).empty()) {
        return false;
    }
    boost::system::error_code error;
    const fs::path real = RealPath(folder, error);
    return !error && UnderRoot(real) && Hidden(real).empty() && fs::is_directory(real, error);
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
    if (stream == nullptr) {
        return nullptr;
    }
    return new CountingStream(std::move(stream), bytesRead_);
}

float ConfinedIOSystem::ReadShare() const {
    if (modelBytes_ == 0) {
        return 0.0f;
    }
    const double share = static_cast<double>(bytesRead_.load(std::memory_order_relaxed)) /
                         static_cast<double>(modelBytes_);
    return static_cast<float>(std::min(share, 1.0));
}

void ConfinedIOSystem::Close(Assimp::IOStream* stream) {
    delete stream;
}

} // namespace orvex_export
