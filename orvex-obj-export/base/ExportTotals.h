#pragma once

#include <cstdint>

namespace orvex_export {

// What an export wrote, as seen from the stream handed to the consumer.
struct ExportTotals {
    std::uint64_t filesWritten = 0;
    std::uint64_t groups = 0;
    std::uint64_t vertices = 0;
    std::uint64_t facets = 0;
    std::uint64_t materials = 0;
    std::uint64_t texturesCopied = 0;
};

} // namespace orvex_export
