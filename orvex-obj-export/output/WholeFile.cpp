#include "output/WholeFile.h"

#include "base/OutputError.h"
#include "base/PathText.h"

#include "FilePtr.h"
#include "names/DerivedNames.h"

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

std::string RandomHex() {
    std::random_device device;
    std::uniform_int_distribution<std::uint64_t> bits;
    const std::uint64_t value = bits(device);
    std::string hex;
    for (int shift = 60; shift >= 0; shift -= 4) {
        hex += "0123456789abcdef"[(value >> shift) & 0xF];
    }
    return hex;
}

// The reason text can't be written through stream in full, or nothing.
std::string WriteAll(std::ofstream& stream, const std::string& text) {
    if (!stream) {
        return "it can't be opened";
    }
    if (!(stream << text) || !stream.flush()) {
        stream.close();
        return "it can't be written in full";
    }
    stream.close();
    return stream.fail() ? "it can't be written in full" : std::string();
}

[[noreturn]] void Refuse(const fs::path& target, const std::string& what,
                         const std::string& reason) {
    throw OutputError("cannot write the " + what + " '" + Utf8FromPath(target) + "': " + reason);
}

// Writes text beside replaced and renames it over replaced; status is
// what stood at target before.
void ReplaceWhole(const fs::path& target, const fs::path& replaced, const fs::file_status& status,
                  const std::string& text, const std::string& what);

} // namespace

void WriteWholeFile(const fs::path& target, const std::string& text, const std::string& what) {
    boost::system::error_code error;
    const fs::file_status status = fs::status(target, error);
    // A named pipe or a device such as /dev/stdout (or a link to one) is
    // what the user means to write to: renaming a file over it would only
    // replace the link or the device's entry.
    if (status.type() == fs::fifo_file || status.type() == fs::character_file) {
        std::ofstream stream(StreamPath(target), std::ios::binary | std::ios::out);
        const std::string reason = WriteAll(stream, text);
        if (!reason.empty()) {
            Refuse(target, what, reason);
        }
        return;
    }
    // Through a link to a file, the file is replaced and the link stays.
    fs::path replaced = target;
    if (status.type() == fs::regular_file && fs::is_symlink(fs::symlink_status(target, error))) {
        replaced = fs::canonical(target, error);
        if (error) {
            Refuse(target, what, error.message());
        }
    }
    ReplaceWhole(target, replaced, status, text, what);
}

void WriteDerivedFile(const fs::path& target, const std::string& text, const std::string& what) {
    const std::string refusal = DerivedTargetRefusal(target);
    if (!refusal.empty()) {
        Refuse(target, what, refusal);
    }
    boost::system::error_code error;
    // A link planted after the check is replaced by the rename, never
    // followed.
    ReplaceWhole(target, target, fs::symlink_status(target, error), text, what);
}

std::string DerivedTargetRefusal(const fs::path& target) {
    boost::system::error_code error;
    const fs::file_status status = fs::symlink_status(target, error);
    if (status.type() == fs::file_not_found || status.type() == fs::regular_file) {
        return std::string();
    }
    if (status.type() == fs::symlink_file) {
        return "it is a symbolic link";
    }
    if (status.type() == fs::directory_file) {
        return "it is a folder";
    }
    return error ? error.message() : "it is not a regular file";
}

namespace {

void ReplaceWhole(const fs::path& target, const fs::path& replaced, const fs::file_status& status,
                  const std::string& text, const std::string& what) {
    boost::system::error_code error;
    // Beside the file, so that the rename below replaces it in one step,
    // named and made as the plug-in makes its temporaries: a new file of
    // its own (exclusive create, never through an entry already there).
    const fs::path folder = replaced.parent_path();
    fs::path temporary;
    std::string reason;
    {
        std::unique_ptr<Orvex::FilePtr> stream;
        for (int attempt = 0; attempt < 8; ++attempt) {
            temporary = folder / PathFromUtf8(Orvex::TemporaryFileName(
                                     Utf8FromPath(replaced.filename()), RandomHex()));
            stream = std::make_unique<Orvex::FilePtr>(Orvex::UTF8String(Utf8FromPath(temporary)),
                                                      Orvex::UTF8String("wx"));
            if (*stream != nullptr || stream->OpenError() != EEXIST) {
                break;
            }
        }
        if (*stream == nullptr) {
            const int error = stream->OpenError();
            Refuse(target, what, error != 0 ? std::strerror(error) : "it can't be created");
        }
        const bool written = std::fwrite(text.data(), 1, text.size(), *stream) == text.size();
        if (!stream->Close() || !written) {
            reason = "it can't be written in full";
        }
    }
    // The earlier file's permissions stay, as they would if it were written
    // over.
    if (reason.empty() && status.type() == fs::regular_file) {
        fs::permissions(temporary, status.permissions() & fs::all_all, error);
        if (error) {
            reason = error.message();
        }
    }
    if (reason.empty()) {
        fs::rename(temporary, replaced, error);
        if (!error) {
            return;
        }
        reason = error.message();
    }
    fs::remove(temporary, error);
    Refuse(target, what, reason);
}

} // namespace

} // namespace orvex_export
