// Names Windows keeps for devices, and names ending in dots or spaces, never
// become the names of files an export derives.
#include "names/WindowsFileName.h"
#include "names/DerivedNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Orvex;

struct WindowsName {
    const wchar_t* given;
    const wchar_t* written;
};

class WindowsFileNames : public ::testing::TestWithParam<WindowsName> {};

TEST_P(WindowsFileNames, AreNoDeviceAndKeepTheirEnd) {
    EXPECT_EQ(WindowsFileName(GetParam().given), GetParam().written);
    EXPECT_FALSE(IsWindowsDeviceName(GetParam().written));
    const std::wstring written = GetParam().written;
    ASSERT_FALSE(written.empty());
    EXPECT_NE(written.back(), L'.');
    EXPECT_NE(written.back(), L' ');
}

INSTANTIATE_TEST_SUITE_P(
    WindowsFileName, WindowsFileNames,
    ::testing::Values(
        // Devices, in any case, with any extension or none, with spaces
        // before the extension.
        WindowsName{L"CON", L"CON_"}, WindowsName{L"con.png", L"con_.png"},
        WindowsName{L"Aux.tar.gz", L"Aux_.tar.gz"}, WindowsName{L"nul .mtl", L"nul_ .mtl"},
        WindowsName{L"PRN.jpg", L"PRN_.jpg"}, WindowsName{L"COM1.png", L"COM1_.png"},
        WindowsName{L"lpt9", L"lpt9_"},
        // Dots and spaces at the end, which Windows would drop.
        WindowsName{L"wood.", L"wood_"}, WindowsName{L"wood. ", L"wood__"},
        WindowsName{L"...", L"___"}, WindowsName{L"con.", L"con_"},
        // Names that only look like devices stay as they are.
        WindowsName{L"COM0.png", L"COM0.png"}, WindowsName{L"COM10.png", L"COM10.png"},
        WindowsName{L"console.png", L"console.png"}, WindowsName{L"my con.png", L"my con.png"},
        WindowsName{L"con_1.png", L"con_1.png"}, WindowsName{L".con", L".con"},
        WindowsName{L"wood.png", L"wood.png"}),
    [](const ::testing::TestParamInfo<WindowsName>& info) {
        return "Case" + std::to_string(info.index);
    });

// The derived names take the rule on Windows only: elsewhere a file named
// "aux.png" or "wood." is an ordinary file, and earlier exports keep their
// names.
TEST(WindowsFileName, DerivedNamesFollowThePlatform) {
#if defined(_WIN32)
    EXPECT_EQ(MtlPath(UTF8String("C:/out/con.obj")).Str(), "C:/out/con_.mtl");
    EXPECT_EQ(TextureFolderCandidate(UTF16String(L"C:/out/NUL.obj"), 0).Str(), L"C:/out/NUL_");
    EXPECT_EQ(TextureFolderCandidate(UTF16String(L"C:/out/model..obj"), 0).Str(), L"C:/out/model_");
    EXPECT_EQ(NumberedImageName(UTF16String(L"aux.png"), 0).Str(), L"aux_.png");
    EXPECT_EQ(NumberedImageName(UTF16String(L"wood."), 0).Str(), L"wood_");
    EXPECT_EQ(NumberedImageName(UTF16String(L"wood."), 2).Str(), L"wood__2");
#else
    EXPECT_EQ(MtlPath(UTF8String("/out/con.obj")).Str(), "/out/con.mtl");
    EXPECT_EQ(TextureFolderCandidate(UTF16String(L"/out/NUL.obj"), 0).Str(), L"/out/NUL");
    EXPECT_EQ(NumberedImageName(UTF16String(L"aux.png"), 0).Str(), L"aux.png");
    EXPECT_EQ(NumberedImageName(UTF16String(L"wood."), 0).Str(), L"wood.");
#endif
    // A part file's name starts with the output's and ends in its
    // extension, so it is neither.
    EXPECT_EQ(PartObjPath(UTF8String("out/model.obj"), UTF16String(L"CON")).Str(),
              "out/model_CON.obj");
}

} // namespace
