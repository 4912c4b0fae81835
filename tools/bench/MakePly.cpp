// Writes the synthetic sheet as a binary PLY model with normals and texture
// coordinates, for the whole-process comparison with assimp:
//   orvex-bench-make-ply OUT.ply [COLUMNS ROWS]
// The default 1000 × 2000 cells make 2.0M vertices and 4.0M triangles.

#include "SyntheticGrid.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// PLY's binary_little_endian, written byte by byte so that the file is the
// same on any machine.
void PutFloat(std::vector<unsigned char>& out, double value) {
    // The header declares the properties as float, so the value is narrowed before its bits are
    // taken. 1.0 has the bits 3F800000 and is written as 00 00 80 3F.
    const float single = static_cast<float>(value);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &single, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<unsigned char>(bits >> shift));
    }
}

// Lowest byte first, as above: 258 becomes 02 01 00 00.
void PutInt(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<unsigned char>(value >> shift));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s OUT.ply [COLUMNS ROWS]\n", argv[0]);
        return 2;
    }
    const auto columns =
        static_cast<std::uint32_t>(argc == 4 ? std::strtoul(argv[2], nullptr, 10) : 1000);
    const auto rows =
        static_cast<std::uint32_t>(argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 2000);
    // strtoul gives 0 for text that does not start with a number, so such arguments end here too.
    if (columns == 0 || rows == 0) {
        std::fprintf(stderr, "%s: COLUMNS and ROWS must be positive\n", argv[0]);
        return 2;
    }
    const Orvex::SyntheticGrid grid(columns, rows);

    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    // The order of the properties must match the order in which the loops below write the values,
    // since the binary data carries no names.
    std::fprintf(file,
                 "ply\nformat binary_little_endian 1.0\nelement vertex %u\n"
                 "property float x\nproperty float y\nproperty float z\n"
                 "property float nx\nproperty float ny\nproperty float nz\n"
                 "property float s\nproperty float t\n"
                 "element face %u\nproperty list uchar int vertex_indices\nend_header\n",
                 grid.VertexCount(), grid.TriangleCount());

    std::vector<unsigned char> chunk;
    chunk.reserve(1 << 20);
    auto flush = [&] {
        std::fwrite(chunk.data(), 1, chunk.size(), file);
        chunk.clear();
    };
    for (std::uint32_t i = 0; i < grid.VertexCount(); ++i) {
        const auto position = grid.Position(i);
        const auto normal = grid.Normal(i);
        const auto uv = grid.TextureVertex(i);
        for (double value :
             {position.x, position.y, position.z, normal.x, normal.y, normal.z, uv.u, uv.v}) {
            PutFloat(chunk, value);
        }
        // A vertex takes 8 * 4 = 32 bytes and a face 1 + 3 * 4 = 13. Flushing once fewer than 64
        // bytes are left keeps the chunk within its reserved size, so it never reallocates.
        if (chunk.size() > (1 << 20) - 64) {
            flush();
        }
    }
    for (std::uint32_t t = 0; t < grid.TriangleCount(); ++t) {
        std::uint32_t corners[3];
        grid.Triangle(t, corners);
        // The number of corners, the uchar that opens each face's list.
        chunk.push_back(3);
        for (std::uint32_t corner : corners) {
            PutInt(chunk, corner);
        }
        if (chunk.size() > (1 << 20) - 64) {
            flush();
        }
    }
    // Writes what the last chunk holds below the threshold.
    flush();
    // The error flag covers all earlier writes and must be read before fclose, after which the
    // stream is gone.
    const bool written = std::ferror(file) == 0;
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
