/*
 * Exports one triangle with a style while the process runs under a locale with a decimal comma,
 * then searches the OBJ and MTL text for numbers with a decimal point. The locale has to be active
 * before the files are written, and a guard object resets it when the test leaves its scope, even
 * by a skip or a failed assertion.
 */
#include "ExportTest.h"
#include "LocaleNames.h"

#include <clocale>
#include <cstdio>
#include <string>

namespace {

using namespace Orvex;
using orvex_test::ExportTest;

// Restores the C locale however the test ends.
class ProcessLocale {
public:
    // A null result means the locale could not be set and the previous one still holds.
    explicit ProcessLocale(const char* name) : active_(std::setlocale(LC_ALL, name) != nullptr) {}
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;
    ~ProcessLocale() { std::setlocale(LC_ALL, "C"); }
    bool active() const { return active_; }

private:
    bool active_;
};

using OutputLocale = ExportTest;

TEST_F(OutputLocale, NumbersUseAPointUnderADecimalCommaLocale) {
    const ProcessLocale german(orvex_test::decimalCommaLocale);
    if (!german.active()) {
        GTEST_SKIP() << "the " << orvex_test::decimalCommaLocale
                     << " locale is not installed (scripts/setup-debian.sh)";
    }
    char sample[32];
    // Proves the premise: if printf wrote a point here, the checks below would pass without
    // testing anything.
    std::snprintf(sample, sizeof sample, "%f", 1.5);
    ASSERT_STREQ(sample, "1,500000") << "the locale does not use a decimal comma";

    MemoryRenderStyle& style = scene.AddStyle("s", L"Paint");
    style.diffuse = Color(0.5, 0.25, 0.125);
    // Written as "Ns 1.500000", a thousand times this value.
    style.shininess = 0.0015;
    MemoryPolygonMesh& mesh = scene.AddMesh("m", L"Mesh");
    mesh.renderStyleIds.AddWithUniquenessCheck("s");
    mesh.AddVertex(1.5, -2.25, 1234567.125);
    mesh.AddVertex(0, 1, 0);
    mesh.AddVertex(1, 0, 0);
    mesh.AddNormal(0.6, 0.8, 0);
    mesh.AddFacet({0, 1, 2}).normalIndices = {0, 0, 0};
    Store();
    Write({&mesh});

    const std::string obj = orvex_test::ReadFile(dir.Path() / "model.obj");
    EXPECT_NE(obj.find("v 1.500000 -2.250000 1234567.125000\n"), std::string::npos) << obj;
    EXPECT_NE(obj.find("vn 0.600000 0.800000 0.000000\n"), std::string::npos) << obj;
    const std::string mtl = orvex_test::ReadFile(dir.Path() / "model.mtl");
    EXPECT_NE(mtl.find("Kd 0.500000 0.250000 0.125000\nNs 1.500000\n"), std::string::npos) << mtl;
    // Neither file has a reason to hold a comma, so this covers the numbers not matched above, and
    // digit grouping in 1234567.125 as well.
    EXPECT_EQ(obj.find(','), std::string::npos);
    EXPECT_EQ(mtl.find(','), std::string::npos);
}

} // namespace
