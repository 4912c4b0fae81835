#include "textures/CopyNewFile.h"

#include "names/NativePath.h"

#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>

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

// Writes the bytes of from into the existing file to, replacing what it
// holds; false when a read or a write fails.
bool CopyByBlocks(const boost::filesystem::path& from, const boost::filesystem::path& to) {
    std::ifstream in(StreamPath(from), std::ios::binary);
    std::ofstream out(StreamPath(to), std::ios::binary | std::ios::trunc);
    if (!in || !out) {
        return false;
    }
    constexpr std::streamsize blockSize = 64 * 1024;
    std::vector<char> block(blockSize);
    while (in) {
        in.read(block.data(), blockSize);
        if (in.bad() || !out.write(block.data(), in.gcount())) {
            return false;
        }
    }
    out.close();
    return !out.fail();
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
        if (IsCopyMechanismError(error)) {
            if (CopyByBlocks(from, to)) {
                return;
            }
            error = boost::system::errc::make_error_code(boost::system::errc::io_error);
        }
        boost::system::error_code ignored;
        boost::filesystem::remove(to, ignored);
    }
    throw boost::filesystem::filesystem_error("boost::filesystem::copy_file", from, to, error);
}

} // namespace Orvex
