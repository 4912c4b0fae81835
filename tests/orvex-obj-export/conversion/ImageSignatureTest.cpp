#include "conversion/ImageSignature.h"

#include <gtest/gtest.h>

#include <string>

namespace orvex_test {
namespace {

using orvex_export::ImageSignature;

struct Head {
    const char* name;
    std::string bytes;
    // nullptr: no image.
    const char* format;
};

void PrintTo(const Head& head, std::ostream* os) {
    *os << head.name;
}

// An 18-byte TGA header: true-colour, 2 x 2, 24 bits, no colour map.
std::string Tga(unsigned char colorMapType, unsigned char imageType, unsigned char pixelBits,
                unsigned char descriptor = 0, unsigned char width = 2) {
    std::string header(18, '\0');
    header[1] = static_cast<char>(colorMapType);
    header[2] = static_cast<char>(imageType);
    header[7] = colorMapType == 1 ? 24 : 0;
    header[12] = static_cast<char>(width);
    header[14] = 2;
    header[16] = static_cast<char>(pixelBits);
    header[17] = static_cast<char>(descriptor);
    return header;
}

// "BM", the file header's sizes, and the size of the header that follows.
std::string Bmp(unsigned char infoSize) {
    std::string header("BM", 2);
    header += std::string(12, '\0');
    header += std::string(1, static_cast<char>(infoSize)) + std::string(3, '\0');
    return header;
}

class ImageSignatures : public ::testing::TestWithParam<Head> {};

TEST_P(ImageSignatures, TellFormatsApartFromOtherFiles) {
    const Head& head = GetParam();
    const char* format = ImageSignature::Format(
        reinterpret_cast<const unsigned char*>(head.bytes.data()), head.bytes.size());
    if (head.format == nullptr) {
        EXPECT_EQ(format, nullptr) << format;
    } else {
        ASSERT_NE(format, nullptr);
        EXPECT_STREQ(format, head.format);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ImageSignature, ImageSignatures,
    ::testing::Values(
        Head{"Png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "PNG"},
        Head{"Jpeg", "\xFF\xD8\xFF\xE0\0\x10JFIF", "JPEG"},
        Head{"Gif87a", "GIF87a\x01\0\x01\0", "GIF"}, Head{"Gif89a", "GIF89a\x01\0\x01\0", "GIF"},
        Head{"BmpWindowsV3", Bmp(40), "BMP"}, Head{"BmpV5", Bmp(124), "BMP"},
        Head{"BmpOs2", Bmp(12), "BMP"}, Head{"Dds", "DDS |\0\0\0", "DDS"},
        Head{"Ktx", "\xABKTX 11\xBB\r\n\x1A\n\x01\x02\x03\x04", "KTX"},
        Head{"Ktx2", "\xABKTX 20\xBB\r\n\x1A\n\0\0\0\0", "KTX2"},
        Head{"TiffLittleEndian", std::string("II*\0\x08\0\0\0", 8), "TIFF"},
        Head{"TiffBigEndian", std::string("MM\0*\0\0\0\x08", 8), "TIFF"},
        Head{"BigTiff", std::string("II+\0\x08\0\0\0", 8), "TIFF"},
        Head{"OpenExr", std::string("\x76\x2f\x31\x01\x02\0\0\0", 8), "OpenEXR"},
        Head{"RadianceHdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n", "Radiance HDR"},
        Head{"RadianceRgbe", "#?RGBE\n", "Radiance HDR"},
        Head{"WebP", std::string("RIFF\x24\0\0\0WEBPVP8 ", 16), "WebP"},
        Head{"Psd", std::string("8BPS\0\x01\0\0\0\0\0\0", 12), "PSD"},
        Head{"Psb", std::string("8BPS\0\x02\0\0\0\0\0\0", 12), "PSD"},
        Head{"TgaTrueColour", Tga(0, 2, 24), "TGA"}, Head{"TgaRunLengthGrey", Tga(0, 11, 8), "TGA"},
        Head{"TgaColourMapped", Tga(1, 1, 8), "TGA"},
        // Allowed, and ignored by readers.
        Head{"TgaTrueColourWithAColourMap", Tga(1, 2, 24), "TGA"},
        Head{"PpmPlain", "P3\n2 2\n255\n255 255 255 0 0 0\n", "Netpbm"},
        Head{"PgmRawWithAComment", "P5\n# made by hand\n16 16\n255\n", "Netpbm"},
        Head{"PpmOfGimp", "P6\n# Created by GIMP version 2.10.34 PNM plug-in\n640 480\n255\n",
             "Netpbm"},
        Head{"PbmPlainHasNoMaxval", "P1\n2 2\n1 0\n0 1\n", "Netpbm"},
        Head{"PbmRawWithAComment", "P4\n# one row\n8 1\n\xAA", "Netpbm"},
        Head{"Pam", "P7\nWIDTH 4\nHEIGHT 4\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n", "Netpbm"},
        // Not images, though some begin like one.
        Head{"PpmWithoutASize", "P6\n", nullptr},
        Head{"TextStartingWithP1", "P1 engines and their parts\n", nullptr},
        // A header is whole inside the head, or it is no image.
        Head{"TextStartingWithP1AndAComment", "P1\n# notes on the P1 engines\n", nullptr},
        // What a caller gives Format of a file whose comment runs past the head.
        Head{"CommentRunningPastTheHead",
             ("P6\n# " + std::string(ImageSignature::headSize, 'a') + "\n640 480\n255\n")
                 .substr(0, ImageSignature::headSize),
             nullptr},
        Head{"PpmWithoutMaxval", "P6\n640 480\n", nullptr},
        Head{"PgmWithMaxvalPast65535", "P5\n1 1\n70000\n", nullptr},
        Head{"PgmOfZeroWidth", "P5\n0 1\n255\n", nullptr},
        Head{"PpmWithLettersForASize", "P3\nwidth height\n255\n", nullptr},
        Head{"PamWithoutEndhdr", "P7\nWIDTH 4\nHEIGHT 4\nDEPTH 3\nMAXVAL 255\n", nullptr},
        Head{"PamWithoutDepth", "P7\nWIDTH 4\nHEIGHT 4\nMAXVAL 255\nENDHDR\n", nullptr},
        Head{"Empty", "", nullptr},
        Head{"PasswordFile", "root:x:0:0:root:/root:/bin/bash\n", nullptr},
        Head{"Text", "wood grain, oak\n", nullptr},
        Head{"PrivateKey", "-----BEGIN OPENSSH PRIVATE KEY-----\n", nullptr},
        Head{"ElfProgram",
             std::string("\x7F"
                         "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0",
                         18),
             nullptr},
        Head{"PngCutShort", "\x89PNG\r\n", nullptr},
        Head{"TextStartingWithBM", "BMW 3 series, wheels and body panels\n", nullptr},
        Head{"RiffThatIsWave", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), nullptr},
        Head{"PsdOfAnUnknownVersion", std::string("8BPS\0\x03\0\0", 8), nullptr},
        Head{"HashBangScript", "#!/bin/sh\nrm -rf /\n", nullptr},
        Head{"TgaWithoutImageData", Tga(0, 0, 24), nullptr},
        Head{"TgaOfUndefinedDepth", Tga(0, 2, 12), nullptr},
        Head{"TgaReservedDescriptorBits", Tga(0, 2, 24, 0xC0), nullptr},
        Head{"TgaColourMappedWithoutAMap", Tga(0, 1, 8), nullptr},
        Head{"TgaWithoutWidth", Tga(0, 2, 24, 0, 0), nullptr},
        Head{"TgaCutShort", Tga(0, 2, 24).substr(0, 17), nullptr}),
    [](const ::testing::TestParamInfo<Head>& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvex_test
