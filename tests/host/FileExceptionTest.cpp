/*
 * Checks what a FileException carries, the message built from it, and that both survive a throw by
 * value and a catch by base reference.
 */
#include "FileException.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvex {
namespace {

FileException CannotWrite(const UTF16String& path) {
    FileException error;
    error.SetErrorCode(FileErrorCannotWrite);
    error.SetReporter(ComponentRoleConsumer);
    error.SetFileName(path);
    return error;
}

TEST(FileException, CarriesCodeReporterAndFileName) {
    const FileException error = CannotWrite(L"/out/Mod\u00E8le.obj");
    // The plain numbers pin the values of FileErrorCannotWrite and ComponentRoleConsumer, which a
    // comparison with the constants wouldn't.
    EXPECT_EQ(error.ErrorCode(), 6);
    EXPECT_EQ(error.Reporter(), 3);
    EXPECT_EQ(error.FileName().Str(), L"/out/Mod\u00E8le.obj");
    // what() is UTF-8: U+00E8 becomes the bytes C3 A8.
    EXPECT_STREQ(error.what(), "cannot write file '/out/Mod\xC3\xA8le.obj'");
}

TEST(FileException, MessageAddsTheReason) {
    FileException error = CannotWrite(L"/out/model.mtl");
    error.SetDescription("No space left on device");
    EXPECT_STREQ(error.what(), "cannot write file '/out/model.mtl': No space left on device");
}

TEST(FileException, CopyThrownByValueKeepsEverything) {
    try {
        const FileException original = CannotWrite(L"C:\\out\\model.obj");
        // The throw copies original, which is destroyed before the handler runs, so the copy must
        // hold its own strings.
        throw original;
    } catch (const Exception& caught) {
        // Catching by reference keeps the derived object whole, so the cast can reach it.
        const auto* error = dynamic_cast<const FileException*>(&caught);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->ErrorCode(), FileErrorCannotWrite);
        EXPECT_EQ(error->Reporter(), ComponentRoleConsumer);
        EXPECT_EQ(error->FileName().Str(), L"C:\\out\\model.obj");
        EXPECT_NE(std::string(caught.what()).find("C:\\out\\model.obj"), std::string::npos);
    }
}

TEST(FileException, DefaultsSayWhatTheyAre) {
    const FileException file;
    EXPECT_EQ(file.ErrorCode(), FileErrorNone);
    EXPECT_EQ(file.Reporter(), ComponentRoleUnknown);
    // An empty file name still gets its quotes, and no reason is added.
    EXPECT_STREQ(file.what(), "file error ''");
    const Exception plain;
    EXPECT_STREQ(plain.what(), "Orvex exception");
}

} // namespace
} // namespace Orvex
