// Which temporary files the leftover warning takes for an output's own.
#include "output/LeftoverFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace orvex_test {
namespace {

struct LeftoverCase {
    const char* output;
    bool perPart;
    const char* file;
    bool itsOwn;
};

void PrintTo(const LeftoverCase& row, std::ostream* os) {
    *os << row.output << (row.perPart ? " --per-part: " : ": ") << row.file;
}

class LeftoverOf : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(LeftoverOf, TakesOnlyTheOutputsOwnTemporaries) {
    const LeftoverCase& row = GetParam();
    EXPECT_EQ(orvex_export::IsLeftoverOf(row.file, row.output, row.perPart), row.itsOwn);
}

constexpr const char* hex = ".orvex-tmp-0123456789abcdef";

INSTANTIATE_TEST_SUITE_P(
    LeftoverFiles, LeftoverOf,
    ::testing::Values(
        LeftoverCase{"cube.obj", false, "cube.obj.orvex-tmp-0123456789abcdef", true},
        LeftoverCase{"cube.obj", false, "cube.mtl.orvex-tmp-0123456789ABCDEF", true},
        LeftoverCase{"my model.obj", false, "my_model.mtl.orvex-tmp-0123456789abcdef", true},
        LeftoverCase{"MODEL.OBJ", false, "MODEL.mtl.orvex-tmp-0123456789abcdef", true},
        // Another model's, whose name starts as this one's.
        LeftoverCase{"cube.obj", false, "cube2.obj.orvex-tmp-0123456789abcdef", false},
        LeftoverCase{"cube.obj", false, "cube2.mtl.orvex-tmp-0123456789abcdef", false},
        LeftoverCase{"cube.obj", false, "cube.objx.orvex-tmp-0123456789abcdef", false},
        LeftoverCase{"cube.obj", false, "cube_wheel.obj.orvex-tmp-0123456789abcdef", false},
        LeftoverCase{"a b.obj", false, "a_b.obj.orvex-tmp-0123456789abcdef", false},
        // Not a temporary of the plug-in's at all.
        LeftoverCase{"cube.obj", false, "cube.obj.orvex-tmp-0123", false},
        LeftoverCase{"cube.obj", false, "cube.obj", false},
        // Part files: the stem, "_", a part's name and the exact extension.
        LeftoverCase{"cube.obj", true, "cube_wheel.obj.orvex-tmp-0123456789abcdef", true},
        LeftoverCase{"cube.obj", true, "cube_wheel.mtl.orvex-tmp-0123456789abcdef", true},
        LeftoverCase{"my model.obj", true, "my model_Box.obj.orvex-tmp-0123456789abcdef", true},
        LeftoverCase{"my model.obj", true, "my_model_Box.mtl.orvex-tmp-0123456789abcdef", true},
        LeftoverCase{"MODEL.OBJ", true, "MODEL_Box.OBJ.orvex-tmp-0123456789abcdef", true},
        LeftoverCase{"cube.obj", true, "cube2.obj.orvex-tmp-0123456789abcdef", false},
        LeftoverCase{"cube.obj", true, "cube_.obj.orvex-tmp-0123456789abcdef", false},
        LeftoverCase{"cube.obj", true, "cube_wheel.objx.orvex-tmp-0123456789abcdef", false},
        LeftoverCase{"cube.obj", true, "cubes_wheel.obj.orvex-tmp-0123456789abcdef", false}),
    [](const ::testing::TestParamInfo<LeftoverCase>& info) {
        return "Case" + std::to_string(info.index);
    });

// A target name too long for the suffix is cut before it, as the plug-in
// cuts it; a name cut at another length is another file's.
TEST(LeftoverOf, LongNamesAreCutAsThePluginCutsThem) {
    const std::string output = std::string(250, 'a') + ".obj";
    const std::string cut = std::string(255 - 27, 'a');
    EXPECT_TRUE(orvex_export::IsLeftoverOf(cut + hex, output, false));
    EXPECT_FALSE(orvex_export::IsLeftoverOf(cut.substr(1) + hex, output, false));
}

} // namespace
} // namespace orvex_test
