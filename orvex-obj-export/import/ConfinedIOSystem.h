#pragma once

#include <assimp/IOSystem.hpp>
#include <boost/filesystem/path.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace orvex_export {

class RegularFileStream;

// The file system a model is read through: it opens only regular files whose
// real path, links resolved, lies under one of the roots the user allowed
// (the folder the model is named in, and each --texture-root), so that a
// model can't make the export read, copy or publish any other file of the
// machine. Below the model's folder, nothing hidden is read either: no path
// with a file or folder whose name starts with '.' (~/.ssh/id_rsa, .git,
// .env) below it, as named or as it really is, unless it lies in a
// --texture-root, which the user names on purpose. The model file itself
// may be read wherever a link to it leads, hidden or not.
// assimp reads everything through it (the model, its buffers, material
// libraries and external references), and the texture lookup checks every
// image through it too. It records every file it opened, so that the export
// can refuse to write over any of them.
//
// A relative path is a name that assimp probes (a scene's object files, an
// Ogre material library): it is taken from the model's folder, or from the
// first texture root that holds it, never from the current folder, so that
// what is read and refused is the same from every working folder. Paths
// assimp builds from the model's path are absolute: the model is read by
// its absolute path (ModelReader). A path is checked by its text before the file system
// resolves it: one that lies outside the roots as named (and as they really
// are) is refused untouched, so that nothing outside, not even a network
// share a Windows path names, is ever looked at.
//
// assimp calls it on the import's thread; what it records is guarded, so
// that the waiting thread can report the refusals of an import that was
// ended and left running.
class ConfinedIOSystem : public Assimp::IOSystem {
public:
    // `textureRoots` must be folders: throws ModelError naming the first
    // one that isn't.
    ConfinedIOSystem(const boost::filesystem::path& modelFile,
                     const std::vector<boost::filesystem::path>& textureRoots);
    ~ConfinedIOSystem() override;

    // The real path of `path` when the model may read it. Empty when there
    // is no such file (refusal left empty) or when it may not be read
    // (refusal says why and names the path).
    boost::filesystem::path Admitted(const boost::filesystem::path& path,
                                     std::string& refusal) const;
    // Whether `folder` is one the model may list: a folder whose real path
    // lies under a root, none of it hidden below the model's folder.
    bool MayList(const boost::filesystem::path& folder) const;
    // Opens a path Admitted gave, and records it. Null, with the reason in
    // refusal, when it can't be opened or is no longer a regular file.
    std::unique_ptr<RegularFileStream> OpenAdmitted(const boost::filesystem::path& real,
                                                    std::string& refusal);

    // The real paths of every file opened so far.
    std::set<boost::filesystem::path> FilesRead() const;
    // A line for each file refused to assimp, naming it and the option that
    // would allow it, once each, in the order refused.
    std::vector<std::string> Refusals() const;
    // The share of the model file's bytes that assimp has read through
    // this file system so far, 0 to 1 (files it names count too, and a
    // byte read twice twice: it stops at 1). Any thread may ask.
    float ReadShare() const;

    // The model's folder first, then the texture roots, as real paths.
    const std::vector<boost::filesystem::path>& Roots() const { return roots_; }

    bool Exists(const char* file) const override;
    char getOsSeparator() const override;
    // Read modes only.
    Assimp::IOStream* Open(const char* file, const char* mode) override;
    void Close(Assimp::IOStream* stream) override;

private:
    bool UnderRoot(const boost::filesystem::path& real) const;
    // The hidden component (its name starting with '.') of an absolute
    // path below the model's folder, as named or as it really is; nothing
    // when there is none or the path lies in a texture root.
    boost::filesystem::path Hidden(const boost::filesystem::path& path) const;
    std::string HiddenRefusal(const std::string& shown,
                              const boost::filesystem::path& hidden) const;
    // A relative path taken from the first root, as named, that holds it
    // (the model's folder when none does); other paths as they are.
    boost::filesystem::path Anchored(const boost::filesystem::path& path) const;
    // Whether a path, absolute and tidied by its text alone, may be looked
    // at: the model file, or a path below a root as the user named it or as
    // it really is. Only then is it resolved.
    bool MayLookAt(const boost::filesystem::path& lexical) const;
    std::string OutsideRoots(const std::string& shown) const;
    void Refuse(const std::string& refusal) const;

    std::vector<boost::filesystem::path> roots_;
    // The roots and the model file as named, made absolute.
    std::vector<boost::filesystem::path> lexicalRoots_;
    boost::filesystem::path modelFile_;
    boost::filesystem::path lexicalModelFile_;
    std::uint64_t modelBytes_ = 0;
    std::atomic<std::uint64_t> bytesRead_{0};
    mutable std::mutex mutex_;
    std::set<boost::filesystem::path> filesRead_;
    // assimp may ask for a file more than once.
    mutable std::vector<std::string> refusals_;
    mutable std::set<std::string> refused_;
};

} // namespace orvex_export
