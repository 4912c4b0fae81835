/*
 * Tells files of different length apart by size alone, without opening either, then reads both in
 * step until a block differs or both end.
 */
#include "textures/SameFileContents.h"

#include "names/NativePath.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <fstream>
#include <ios>
#include <vector>

namespace Orvex {

bool SameFileContents(const boost::filesystem::path& first, const boost::filesystem::path& second) {
    if (boost::filesystem::file_size(first) != boost::filesystem::file_size(second)) {
        return false;
    }
    std::ifstream firstStream(StreamPath(first), std::ios::binary);
    std::ifstream secondStream(StreamPath(second), std::ios::binary);
    if (!firstStream || !secondStream) {
        return false;
    }
    constexpr std::streamsize blockSize = 64 * 1024;
    std::vector<char> firstBlock(blockSize);
    std::vector<char> secondBlock(blockSize);
    for (;;) {
        firstStream.read(firstBlock.data(), blockSize);
        secondStream.read(secondBlock.data(), blockSize);
        const std::streamsize count = firstStream.gcount();
        // A short last read leaves older bytes further on in the block, so the comparison stops at
        // count: for two files of 70000 bytes the second round compares 4464.
        if (count != secondStream.gcount() ||
            !std::equal(firstBlock.begin(), firstBlock.begin() + count, secondBlock.begin())) {
            return false;
        }
        // A read error also cuts count short, so equal bytes before it prove nothing about the
        // rest.
        if (firstStream.bad() || secondStream.bad()) {
            return false;
        }
        if (firstStream.eof() || secondStream.eof()) {
            return firstStream.eof() && secondStream.eof();
        }
    }
}

} // namespace Orvex
