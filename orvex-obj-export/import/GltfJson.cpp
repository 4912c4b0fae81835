#include "import/GltfJson.h"
#include "base/PathText.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace orvex_export {

namespace {

constexpr std::uint32_t jsonChunk = 0x4E4F534A;
constexpr std::uint32_t binChunk = 0x004E4942;

std::uint32_t Uint32At(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// Whether the first byte that is no white space opens a JSON object.
bool StartsLikeJson(const boost::filesystem::path& file) {
    std::ifstream in(StreamPath(file), std::ios::binary);
    for (int c = in.get(); c != EOF; c = in.get()) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            return c == '{';
        }
    }
    return false;
}

} // namespace

GltfJson ReadGltfJson(const boost::filesystem::path& file) {
    GltfJson gltf;
    std::ifstream in(StreamPath(file), std::ios::binary);
    std::string header(20, '\0');
    if (!in.read(header.data(), static_cast<std::streamsize>(header.size())) ||
        header.compare(0, 4, "glTF") != 0 || Uint32At(header, 16) != jsonChunk) {
        if (StartsLikeJson(file)) {
            std::ifstream whole(StreamPath(file), std::ios::binary);
            gltf.text.assign(std::istreambuf_iterator<char>(whole),
                             std::istreambuf_iterator<char>());
        }
        return gltf;
    }
    const std::uint32_t length = Uint32At(header, 12);
    // Read as far as the file goes: a length past its end is assimp's to
    // judge.
    std::vector<char> block(1 << 16);
    while (gltf.text.size() < length && in) {
        in.read(block.data(), static_cast<std::streamsize>(
                                  std::min<std::size_t>(block.size(), length - gltf.text.size())));
        gltf.text.append(block.data(), static_cast<std::size_t>(in.gcount()));
    }
    // Chunks are padded to 4 bytes; the BIN chunk, when there is one, comes
    // next. It counts only as far as the file holds it.
    std::string chunkHeader(8, '\0');
    const std::uint64_t padded = (std::uint64_t{length} + 3) / 4 * 4;
    in.seekg(static_cast<std::streamoff>(20 + padded));
    if (in.read(chunkHeader.data(), 8) && Uint32At(chunkHeader, 4) == binChunk) {
        const std::streamoff start = in.tellg();
        in.seekg(0, std::ios::end);
        const std::streamoff end = in.tellg();
        const std::uint64_t held = end > start ? static_cast<std::uint64_t>(end - start) : 0;
        gltf.binChunkBytes = std::min<std::uint64_t>(Uint32At(chunkHeader, 0), held);
    }
    return gltf;
}

} // namespace orvex_export
