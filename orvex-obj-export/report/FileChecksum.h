#pragma once

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>

namespace orvex_export {

// The CRC-32 of the whole regular file at path (following a link), as a
// report records each file it lists so that --skip-existing trusts only
// files whose bytes are still those written; nothing when it can't be read.
std::optional<std::uint32_t> FileChecksum(const boost::filesystem::path& path);

} // namespace orvex_export
