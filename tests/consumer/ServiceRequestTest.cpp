/*
 * Checks how a consumer turns its options into the service request that the host reads. The
 * request is made when the consumer is constructed, so each test edits the options first, then
 * calls RequestFor and inspects the result. The cases cover which tessellation values are copied
 * and which give way to defaults, how the output type decides assembly flattening, and which
 * stored settings are used or ignored. The last test shows that a finished request no longer
 * follows the options.
 */
#include "OBJConsumer.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace Orvex {
namespace {

class ServiceRequest : public ::testing::Test {
protected:
    // The request a consumer built from options as they are now.
    const ModelingServiceSettings& RequestFor() {
        // Assigning a new consumer destroys the previous one along with its request, so a
        // reference from an earlier call must not be used after this.
        consumer =
            std::make_unique<OBJConsumer>(UTF8String(dir.File("model.obj").c_str()), &options);
        const ModelingServiceSettings* request = consumer->CustomizedServices();
        // An ASSERT macro can't be used here, because it returns without a value and this function
        // returns a reference.
        EXPECT_NE(request, nullptr);
        return *request;
    }

    // The consumer is declared last and so destroyed first, while the options it was given still
    // exist.
    orvex_test::TempDir dir;
    OBJConsumerOptions options;
    std::unique_ptr<OBJConsumer> consumer;
};

TEST_F(ServiceRequest, DefaultOptions) {
    const ModelingServiceSettings& request = RequestFor();
    EXPECT_FALSE(request.WantVexaConversion());
    EXPECT_FALSE(request.WantTriangulatePolygonMesh());

    EXPECT_TRUE(request.WantVexaTessellation());
    const VexaTessellationSettings& tessellation = *request.TessellationSettings();
    // Starts as true so that the false expected below must have been written by SurfaceTolerance.
    bool isRelative = true;
    EXPECT_EQ(tessellation.SurfaceTolerance(isRelative), 0.1);
    EXPECT_FALSE(isRelative);
    EXPECT_EQ(tessellation.NormalTolerance(), 15.0);
    EXPECT_EQ(tessellation.MaxEdgeLength(isRelative), -1.0);
    EXPECT_EQ(tessellation.GridAspectRatio(), -1.0);
    EXPECT_FALSE(tessellation.QuadDominant());

    const FlattenSettings& flatten = *request.FlattenSettings();
    EXPECT_TRUE(flatten.FlattenGeometryContainer());
    // Starts at the mode that is not expected, so the check below can't pass on an untouched
    // variable.
    AssemblyFlattenEnum mode = AssemblyFlattenToLeafParts;
    EXPECT_TRUE(flatten.FlattenAssembly(mode));
    EXPECT_EQ(mode, AssemblyFlattenToSinglePart);

    // Made from no unit-scale settings: the defaults, for a one-unit format.
    ASSERT_NE(request.UnitScaleSettings(), nullptr);
    EXPECT_TRUE(request.UnitScaleSettings()->IsForOneUnitFormat());
    EXPECT_FALSE(request.UnitScaleSettings()->WantUnitScale());
    EXPECT_EQ(request.UnitScaleSettings()->ScaleFactor(), 1.0);

    EXPECT_TRUE(request.WantFlushTransform());
    EXPECT_TRUE(request.FlushTransformSettings()->FlushLeafGeometryTransform());
}

// One tessellation value set in the options, and what the request then holds.
struct ToleranceCase {
    const char* name;
    // edit sets one value in the options and read fetches the same value from the request, which
    // lets one test body serve each tolerance.
    std::function<void(EditableVexaTessellationSettings&)> edit;
    std::function<double(const VexaTessellationSettings&)> read;
    double expected;
};

class ToleranceCopy : public ServiceRequest, public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(ToleranceCopy, ZeroOrMoreIsCopiedNegativeOrNaNIsNot) {
    // The edit must come before RequestFor, since the values are copied while the consumer is
    // being constructed.
    GetParam().edit(*options.TessellationSettings());
    const ModelingServiceSettings& request = RequestFor();
    EXPECT_EQ(GetParam().read(*request.TessellationSettings()), GetParam().expected);
}

// The getter demands a variable for the relative flag; it is dropped here because
// RelativeFlagsTravelWithTheirValues checks the flags.
double Surface(const VexaTessellationSettings& settings) {
    bool isRelative = false;
    return settings.SurfaceTolerance(isRelative);
}

double EdgeLength(const VexaTessellationSettings& settings) {
    bool isRelative = false;
    return settings.MaxEdgeLength(isRelative);
}

double Normal(const VexaTessellationSettings& settings) {
    return settings.NormalTolerance();
}

double Aspect(const VexaTessellationSettings& settings) {
    return settings.GridAspectRatio();
}

// NaN compares false with every number, so a copy rule written as "value >= 0" leaves it out,
// while "skip when value < 0" would let it through.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Tolerances, ToleranceCopy,
    ::testing::Values(
        ToleranceCase{"SurfaceZero", [](auto& s) { s.SetSurfaceTolerance(0.0, false); }, Surface,
                      0.0},
        ToleranceCase{"SurfaceMinusOne", [](auto& s) { s.SetSurfaceTolerance(-1.0, false); },
                      Surface, 0.1},
        ToleranceCase{"SurfaceNaN", [](auto& s) { s.SetSurfaceTolerance(notANumber, false); },
                      Surface, 0.1},
        ToleranceCase{"SurfaceSmall", [](auto& s) { s.SetSurfaceTolerance(0.01, false); }, Surface,
                      0.01},
        ToleranceCase{"NormalZero", [](auto& s) { s.SetNormalTolerance(0.0); }, Normal, 0.0},
        ToleranceCase{"NormalMinusOne", [](auto& s) { s.SetNormalTolerance(-1.0); }, Normal, 15.0},
        ToleranceCase{"NormalNaN", [](auto& s) { s.SetNormalTolerance(notANumber); }, Normal, 15.0},
        ToleranceCase{"EdgeLengthZero", [](auto& s) { s.SetMaxEdgeLength(0.0, false); }, EdgeLength,
                      0.0},
        ToleranceCase{"EdgeLengthFive", [](auto& s) { s.SetMaxEdgeLength(5.0, false); }, EdgeLength,
                      5.0},
        ToleranceCase{"EdgeLengthMinusTwo", [](auto& s) { s.SetMaxEdgeLength(-2.0, false); },
                      EdgeLength, -1.0},
        ToleranceCase{"AspectZero", [](auto& s) { s.SetGridAspectRatio(0.0); }, Aspect, 0.0},
        ToleranceCase{"AspectThree", [](auto& s) { s.SetGridAspectRatio(3.0); }, Aspect, 3.0},
        ToleranceCase{"AspectMinusTwo", [](auto& s) { s.SetGridAspectRatio(-2.0); }, Aspect, -1.0}),
    [](const ::testing::TestParamInfo<ToleranceCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(ServiceRequest, RelativeFlagsTravelWithTheirValues) {
    // One value is relative and the other is not, so a flag that is swapped between them or lost
    // on the way shows up.
    options.TessellationSettings()->SetSurfaceTolerance(0.5, true);
    options.TessellationSettings()->SetMaxEdgeLength(2.0, false);
    const ModelingServiceSettings& request = RequestFor();
    // The variable is reused: it goes from false to true with the first getter and back to false
    // with the second, so each check needs a real write.
    bool isRelative = false;
    EXPECT_EQ(request.TessellationSettings()->SurfaceTolerance(isRelative), 0.5);
    EXPECT_TRUE(isRelative);
    EXPECT_EQ(request.TessellationSettings()->MaxEdgeLength(isRelative), 2.0);
    EXPECT_FALSE(isRelative);
}

TEST_F(ServiceRequest, QuadDominanceIsCopiedOnlyWhenOn) {
    options.TessellationSettings()->SetQuadDominant(true);
    EXPECT_TRUE(RequestFor().TessellationSettings()->QuadDominant());
    // RequestFor builds a new consumer here, so the true of the previous request must not carry
    // over.
    options.TessellationSettings()->SetQuadDominant(false);
    EXPECT_FALSE(RequestFor().TessellationSettings()->QuadDominant());
}

TEST_F(ServiceRequest, NoTessellationWantedLeavesTheSwitchAndValuesAlone) {
    // This edit is lost when tessellation is turned off, as the options drop the settings object.
    // The request then keeps its own 15.0 rather than taking the 1.0.
    options.TessellationSettings()->SetNormalTolerance(1.0);
    options.SetWantVexaTessellation(false);
    const ModelingServiceSettings& request = RequestFor();
    EXPECT_FALSE(request.WantVexaTessellation());
    EXPECT_EQ(request.TessellationSettings()->NormalTolerance(), 15.0);
    // The rest of the request does not depend on tessellation.
    EXPECT_FALSE(request.WantTriangulatePolygonMesh());
    EXPECT_TRUE(request.WantFlushTransform());
}

TEST_F(ServiceRequest, AssemblyFlatteningFollowsTheOutputType) {
    const struct {
        // Held as a plain int so that the table can also list 7 and -1, which are not output
        // types.
        int outputType;
        bool flattensAssembly;
        AssemblyFlattenEnum mode;
    } cases[] = {
        {OBJConsumerOptions::SingleFile, true, AssemblyFlattenToSinglePart},
        {OBJConsumerOptions::FilePerPart, true, AssemblyFlattenToLeafParts},
        // Not a type of ours: the default of a new EditableFlattenSettings.
        {7, false, AssemblyFlattenToSinglePart},
        {-1, false, AssemblyFlattenToSinglePart},
    };
    for (const auto& c : cases) {
        // Adds the output type to any failure message, since all rows share the same assertions.
        SCOPED_TRACE(c.outputType);
        options.SetFileSaveMode(static_cast<OBJConsumerOptions::OutputType>(c.outputType));
        // The reference points into the request of the current consumer; the next pass through the
        // loop replaces that consumer, so it is fetched anew each time.
        const FlattenSettings& flatten = *RequestFor().FlattenSettings();
        EXPECT_TRUE(flatten.FlattenGeometryContainer());
        // Starts at the opposite of the expected mode. For type 7 the expected mode is
        // AssemblyFlattenToSinglePart, so it starts as AssemblyFlattenToLeafParts and must be
        // overwritten even though FlattenAssembly returns false.
        AssemblyFlattenEnum mode = c.mode == AssemblyFlattenToSinglePart
                                       ? AssemblyFlattenToLeafParts
                                       : AssemblyFlattenToSinglePart;
        EXPECT_EQ(flatten.FlattenAssembly(mode), c.flattensAssembly);
        EXPECT_EQ(mode, c.mode);
    }
}

TEST_F(ServiceRequest, UnitScaleComesFromTheOptions) {
    EditableUnitScaleSettings unitScale;
    unitScale.SetWantUnitScale(true);
    unitScale.SetTargetUnit(LengthUnitMeter);
    unitScale.SetScaleFactor(0.001);
    options.SetUnitScaleSettings(&unitScale);
    const UnitScaleSettings& requested = *RequestFor().UnitScaleSettings();
    // The request holds its own copy: the values match the options, but the address must differ.
    EXPECT_NE(&requested, options.UnitScaleSettings());
    EXPECT_TRUE(requested.WantUnitScale());
    EXPECT_EQ(requested.TargetUnit(), LengthUnitMeter);
    EXPECT_EQ(requested.ScaleFactor(), 0.001);
    // The test never sets this on its settings, yet the request must report it, just as it does
    // when the options hold no unit-scale settings.
    EXPECT_TRUE(requested.IsForOneUnitFormat());
}

TEST_F(ServiceRequest, StoredFlattenSettingsAreNotUsed) {
    EditableFlattenSettings flatten;
    // Both stored values are the reverse of what the request should hold, so using either of them
    // would fail a check below.
    flatten.SetFlattenAssembly(false, AssemblyFlattenToLeafParts);
    flatten.SetFlattenGeometryContainer(false);
    options.SetFlattenSettings(&flatten);
    const FlattenSettings& requested = *RequestFor().FlattenSettings();
    AssemblyFlattenEnum mode = AssemblyFlattenToLeafParts;
    // The flattening follows the output type, still SingleFile here: the assembly is flattened to
    // a single part whatever the stored settings say.
    EXPECT_TRUE(requested.FlattenAssembly(mode));
    EXPECT_EQ(mode, AssemblyFlattenToSinglePart);
    EXPECT_TRUE(requested.FlattenGeometryContainer());
}

TEST_F(ServiceRequest, LaterOptionChangesDoNotReachIt) {
    // Taken before the changes below; RequestFor is not called again, so this reference stays
    // valid to the end of the test.
    const ModelingServiceSettings& request = RequestFor();
    options.SetWantVexaTessellation(false);
    options.SetFileSaveMode(OBJConsumerOptions::FilePerPart);
    EditableUnitScaleSettings unitScale;
    unitScale.SetScaleFactor(10.0);
    options.SetUnitScaleSettings(&unitScale);

    // The consumer must still hand out the same object, not a new one built from the changed
    // options.
    EXPECT_EQ(consumer->CustomizedServices(), &request);
    EXPECT_TRUE(request.WantVexaTessellation());
    AssemblyFlattenEnum mode = AssemblyFlattenToLeafParts;
    EXPECT_TRUE(request.FlattenSettings()->FlattenAssembly(mode));
    EXPECT_EQ(mode, AssemblyFlattenToSinglePart);
    // Still the default factor from construction, not the 10.0 stored in the options since.
    EXPECT_EQ(request.UnitScaleSettings()->ScaleFactor(), 1.0);
}

} // namespace
} // namespace Orvex
