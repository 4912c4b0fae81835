// The checksums the texture folder's index keeps: CRC-32 as zlib, PNG and
// Boost compute it, of the whole file whatever its size.
#include "TempDir.h"

#include "textures/TextureFolderIndex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Orvex::TextureFolderIndex;

struct ChecksumCase {
    const char* name;
    std::string bytes;
    std::uint32_t checksum;
};

void PrintTo(const ChecksumCase& row, std::ostream* os) {
    *os << row.name;
}

class ContentChecksum : public ::testing::TestWithParam<ChecksumCase> {};

TEST_P(ContentChecksum, IsTheCrc32OfTheWholeFile) {
    const ChecksumCase& row = GetParam();
    orvex_test::TempDir temp;
    const std::string file = temp.File("image.bin");
    orvex_test::WriteFile(file, row.bytes);
    const TextureFolderIndex::Content content = TextureFolderIndex::ContentOf(file);
    EXPECT_TRUE(content.known);
    EXPECT_EQ(content.size, row.bytes.size());
    EXPECT_EQ(content.checksum, row.checksum);
}

INSTANTIATE_TEST_SUITE_P(TextureFolderIndex, ContentChecksum,
                         ::testing::Values(ChecksumCase{"Empty", "", 0x00000000u},
                                           // The check value of CRC-32.
                                           ChecksumCase{"CheckValue", "123456789", 0xCBF43926u},
                                           // Past the reading block of 1 MiB, so blocks chain.
                                           ChecksumCase{"ThreeMebibytesOfA",
                                                        std::string(3u << 20, 'a'), 0x996961EDu}),
                         [](const ::testing::TestParamInfo<ChecksumCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ContentChecksum, MissingFileIsUnknown) {
    orvex_test::TempDir temp;
    EXPECT_FALSE(TextureFolderIndex::ContentOf(temp.File("missing.png")).known);
}

} // namespace
