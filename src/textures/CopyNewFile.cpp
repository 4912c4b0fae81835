#include "textures/CopyNewFile.h"

#include "names/NativePath.h"

#include "FilePtr.h"

#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <ios>
#include <vector>

namespace Orvex {

namespace {

// Errors of the kernel's copy mechanism rather than of the files: a plain
// read and write can still make the copy.
bool IsCopyMechanismError(const boost::system::error_code& error) {
    using boost::system::errc::errc_t;
    return error == errc_t::cross_device_link || error == errc_t::operation_not_supported ||
           error == errc_t::not_supported || error == errc_t::function_not_supported ||
           error == errc_t::invalid_argument;
}

// Makes the new file to, failing when any entry has the name (a link put
// there is never written through), and writes the bytes of from into it.
// Gives the error when any of it fails, having removed the file it made.
boost::system::error_code CopyByBlocks(const boost::filesystem::path& from,
                                       const boost::filesystem::path& to) {
    using boost::system::errc::make_error_code;
    std::ifstream in(StreamPath(from), std::ios::binary);
    if (!in) {
        return make_error_code(boost::system::errc::io_error);
    }
    // Allocated before the file is made, which nothing may leave behind.
    constexpr std::streamsize blockSize = 64 * 1024;
    std::vector<char> block(blockSize);
    FilePtr out(HostPathText(to), "wx");
    if (out == nullptr) {
        return boost::system::error_code(out.OpenError(), boost::system::generic_category());
    }
    // As copy_file would have made it: no permission the image lacks (a
    // private image stays private), and none the new file lacks.
    boost::system::error_code imageError;
    boost::system::error_code madeError;
    const boost::filesystem::file_status image = boost::filesystem::status(from, imageError);
    const boost::filesystem::file_status made = boost::filesystem::symlink_status(to, madeError);
    if (!imageError && !madeError && boost::filesystem::is_regular_file(made)) {
        boost::system::error_code ignored;
        boost::filesystem::permissions(
            to, image.permissions() & made.permissions() & boost::filesystem::all_all, ignored);
    }
    // The write's own errno is kept: a full disk (ENOSPC) or a file past
    // the size limit (EFBIG) must be told as such, not as an I/O error.
    bool copied = true;
    int writeError = 0;
    while (copied && in) {
        in.read(block.data(), blockSize);
        const std::size_t count = static_cast<std::size_t>(in.gcount());
        errno = 0;
        copied = !in.bad() && std::fwrite(block.data(), 1, count, out) == count;
        writeError = copied || in.bad() ? 0 : errno;
    }
    errno = 0;
    const bool closed = out.Close();
    if (closed && copied) {
        return {};
    }
    if (writeError == 0 && !closed) {
        writeError = errno;
    }
    boost::system::error_code ignored;
    boost::filesystem::remove(to, ignored);
    return writeError != 0
               ? boost::system::error_code(writeError, boost::system::generic_category())
               : make_error_code(boost::system::errc::io_error);
}

} // namespace

void CopyNewFile(const boost::filesystem::path& from, const boost::filesystem::path& to) {
    boost::system::error_code error;
    boost::filesystem::copy_file(from, to, error);
    if (!error) {
        return;
    }
    // Somebody else's entry, there before the copy began: left alone.
    if (error == boost::system::errc::file_exists) {
        throw boost::filesystem::filesystem_error("boost::filesystem::copy_file", from, to, error);
    }
    boost::system::error_code statusError;
    const bool attemptMadeTheFile =
        boost::filesystem::exists(boost::filesystem::symlink_status(to, statusError));
    if (attemptMadeTheFile) {
        // The attempt's file is removed and the copy made into a file created
        // anew, not reopened by its name: an entry that took the name since
        // would be written through.
        boost::system::error_code ignored;
        boost::filesystem::remove(to, ignored);
        if (IsCopyMechanismError(error)) {
            error = CopyByBlocks(from, to);
            if (!error) {
                return;
            }
        }
    }
    throw boost::filesystem::filesystem_error("boost::filesystem::copy_file", from, to, error);
}

} // namespace Orvex
