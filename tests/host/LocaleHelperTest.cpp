#include "LocaleHelper.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <thread>

namespace Orvex {
namespace {

std::string FormatReal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// Runs each test under a process locale whose decimal separator is a comma,
// as a host running on a German desktop would.
class LocaleHelperUnderDecimalComma : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
            << "the de_DE.UTF-8 locale is missing; scripts/setup-debian.sh generates it";
        ASSERT_EQ(FormatReal(1.5), "1,500000");
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(LocaleHelperUnderDecimalComma, EmptyNameGivesDecimalPointWhileItLives) {
    {
        const LocaleHelper helper("");
        EXPECT_EQ(FormatReal(1.5), "1.500000");
        EXPECT_EQ(FormatReal(-0.25), "-0.250000");
    }
    EXPECT_EQ(FormatReal(1.5), "1,500000");
}

TEST_F(LocaleHelperUnderDecimalComma, OtherThreadsKeepTheProcessLocale) {
    const LocaleHelper helper("");
    std::string otherThread;
    std::thread([&otherThread] { otherThread = FormatReal(1.5); }).join();
    EXPECT_EQ(otherThread, "1,500000");
    EXPECT_EQ(FormatReal(1.5), "1.500000");
}

TEST_F(LocaleHelperUnderDecimalComma, NestedHelpersRestoreInTurn) {
    {
        const LocaleHelper outer("");
        {
            const LocaleHelper inner("de_DE.UTF-8");
            EXPECT_EQ(FormatReal(1.5), "1,500000");
        }
        EXPECT_EQ(FormatReal(1.5), "1.500000");
    }
    EXPECT_EQ(FormatReal(1.5), "1,500000");
}

TEST_F(LocaleHelperUnderDecimalComma, UnknownNameChangesNothing) {
    {
        const LocaleHelper helper("xx_NOWHERE.UTF-8");
        EXPECT_EQ(FormatReal(1.5), "1,500000");
    }
    EXPECT_EQ(FormatReal(1.5), "1,500000");
}

} // namespace
} // namespace Orvex
