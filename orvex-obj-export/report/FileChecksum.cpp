#include "report/FileChecksum.h"

#include "base/PathText.h"

#include <boost/filesystem/operations.hpp>

#if defined(ORVEX_HAVE_ZLIB)
#include <zlib.h>
#else
#include <boost/crc.hpp>
#endif

#include <fstream>
#include <vector>

namespace orvex_export {

std::optional<std::uint32_t> FileChecksum(const boost::filesystem::path& path) {
    boost::system::error_code error;
    if (!boost::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(StreamPath(path), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    constexpr std::streamsize blockSize = 1 << 20;
    std::vector<char> block(blockSize);
#if defined(ORVEX_HAVE_ZLIB)
    uLong checksum = crc32(0L, Z_NULL, 0);
#else
    boost::crc_32_type checksum;
#endif
    while (in) {
        in.read(block.data(), blockSize);
        if (in.bad()) {
            return std::nullopt;
        }
        const auto bytes = static_cast<std::size_t>(in.gcount());
#if defined(ORVEX_HAVE_ZLIB)
        checksum =
            crc32(checksum, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(bytes));
#else
        checksum.process_bytes(block.data(), bytes);
#endif
    }
#if defined(ORVEX_HAVE_ZLIB)
    return static_cast<std::uint32_t>(checksum);
#else
    return checksum.checksum();
#endif
}

} // namespace orvex_export
