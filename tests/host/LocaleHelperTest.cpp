#include "LocaleHelper.h"
#include "LocaleNames.h"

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

bool PerThreadLocales() {
#if defined(_WIN32)
    const int previousMode = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    if (previousMode == -1) {
        return false;
    }
    _configthreadlocale(previousMode);
#endif
    return true;
}

// Runs each test under a process locale whose decimal separator is a comma,
// as a host running on a German desktop would.
class LocaleHelperUnderDecimalComma : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::setlocale(LC_ALL, orvex_test::decimalCommaLocale), nullptr)
            << "the " << orvex_test::decimalCommaLocale
            << " locale is missing; scripts/setup-debian.sh generates it";
        ASSERT_EQ(FormatReal(1.5), "1,500000");
        if (!PerThreadLocales()) {
            GTEST_SKIP() << "this C runtime (msvcrt.dll) has no per-thread locales";
        }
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
            const LocaleHelper inner(orvex_test::decimalCommaLocale);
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

// msvcrt.dll's setlocale always sets the locale of the whole process, so the
// helper must not call it: a host's other threads would format with '.' for
// as long as an export runs.
TEST(LocaleHelperWithoutPerThreadLocales, LeavesTheProcessLocaleAlone) {
    if (PerThreadLocales()) {
        GTEST_SKIP() << "this C runtime has per-thread locales";
    }
    ASSERT_NE(std::setlocale(LC_ALL, orvex_test::decimalCommaLocale), nullptr);
    {
        const LocaleHelper helper("");
        std::string otherThread;
        std::thread([&otherThread] { otherThread = FormatReal(1.5); }).join();
        EXPECT_EQ(otherThread, "1,500000");
    }
    EXPECT_EQ(FormatReal(1.5), "1,500000");
    std::setlocale(LC_ALL, "C");
}

} // namespace
} // namespace Orvex
