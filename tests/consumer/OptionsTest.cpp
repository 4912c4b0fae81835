/*
 * Pins down how the options object owns the settings a host gives it. Tessellation settings are
 * created and dropped by the want switch and edited in place, while flatten and unit-scale
 * settings are copied at the set call and cleared by null. The tests compare addresses to tell a
 * kept object from a new one, and change the source after the call to tell a copy from a shared
 * reference. Some releases are not asserted and show up only under a leak checker.
 */
#include "OBJConsumerOptions.h"

#include <gtest/gtest.h>

namespace Orvex {
namespace {

TEST(OBJConsumerOptions, Defaults) {
    OBJConsumerOptions options;
    EXPECT_TRUE(options.WantVexaTessellation());
    ASSERT_NE(options.TessellationSettings(), nullptr);
    EXPECT_EQ(options.TessellationSettings()->NormalTolerance(), 15.0);
    EXPECT_EQ(options.FileSaveMode(), OBJConsumerOptions::SingleFile);
    EXPECT_EQ(options.FlattenSettings(), nullptr);
    EXPECT_EQ(options.UnitScaleSettings(), nullptr);
}

TEST(OBJConsumerOptions, WantingTessellationAgainKeepsTheEditedObject) {
    OBJConsumerOptions options;
    EditableVexaTessellationSettings* settings = options.TessellationSettings();
    settings->SetNormalTolerance(3.0);
    options.SetWantVexaTessellation(true);
    EXPECT_TRUE(options.WantVexaTessellation());
    // The address must not change: replacing the object on a repeated true would lose the 3.0 and
    // leave the host's pointer dangling.
    EXPECT_EQ(options.TessellationSettings(), settings);
    EXPECT_EQ(options.TessellationSettings()->NormalTolerance(), 3.0);
}

TEST(OBJConsumerOptions, TurningTessellationOffDropsTheEdits) {
    OBJConsumerOptions options;
    options.TessellationSettings()->SetNormalTolerance(3.0);
    options.SetWantVexaTessellation(false);
    EXPECT_FALSE(options.WantVexaTessellation());
    EXPECT_EQ(options.TessellationSettings(), nullptr);
    // Turning it off twice must be harmless, with the settings object already gone.
    options.SetWantVexaTessellation(false);
    EXPECT_EQ(options.TessellationSettings(), nullptr);

    // Turning it on again makes a fresh object, so the normal tolerance is back at 15.0, not the
    // 3.0 set before.
    options.SetWantVexaTessellation(true);
    ASSERT_NE(options.TessellationSettings(), nullptr);
    EXPECT_EQ(options.TessellationSettings()->NormalTolerance(), 15.0);
}

TEST(OBJConsumerOptions, FlattenSettingsAreACopyTakenAtTheCall) {
    OBJConsumerOptions options;
    EditableFlattenSettings mine;
    mine.SetFlattenAssembly(true, AssemblyFlattenToLeafParts);
    options.SetFlattenSettings(&mine);
    // Both values of the source are changed after the call. If the options shared the object, the
    // checks below would read false and AssemblyFlattenToSinglePart.
    mine.SetFlattenAssembly(false, AssemblyFlattenToSinglePart);
    mine.SetFlattenGeometryContainer(true);

    const FlattenSettings* stored = options.FlattenSettings();
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &mine);
    // Starts at the value that is not expected, so the check on mode passes only if
    // FlattenAssembly wrote to it.
    AssemblyFlattenEnum mode = AssemblyFlattenToSinglePart;
    EXPECT_TRUE(stored->FlattenAssembly(mode));
    EXPECT_EQ(mode, AssemblyFlattenToLeafParts);
    EXPECT_FALSE(stored->FlattenGeometryContainer());

    // The stored object handed back is recognised and left as it is.
    options.SetFlattenSettings(static_cast<const EditableFlattenSettings*>(stored));
    // A setter that released its old copy before reading the argument would read freed memory
    // here, since both are the same object.
    EXPECT_EQ(options.FlattenSettings(), stored);
    EXPECT_TRUE(options.FlattenSettings()->FlattenAssembly(mode));

    options.SetFlattenSettings(nullptr);
    EXPECT_EQ(options.FlattenSettings(), nullptr);
}

TEST(OBJConsumerOptions, UnitScaleSettingsAreACopyAndNullClearsThem) {
    OBJConsumerOptions options;
    EditableUnitScaleSettings mine;
    mine.SetTargetUnit(LengthUnitInch);
    mine.SetScaleFactor(25.4);
    options.SetUnitScaleSettings(&mine);
    // Changed after the copy was taken: the stored factor must still be 25.4 below.
    mine.SetScaleFactor(1.0);

    const UnitScaleSettings* stored = options.UnitScaleSettings();
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &mine);
    EXPECT_EQ(stored->TargetUnit(), LengthUnitInch);
    EXPECT_EQ(stored->ScaleFactor(), 25.4);

    options.SetUnitScaleSettings(static_cast<const EditableUnitScaleSettings*>(stored));
    EXPECT_EQ(options.UnitScaleSettings(), stored);

    // Replacing one copy with another releases the first (the leak checker
    // sees it otherwise).
    options.SetUnitScaleSettings(&mine);
    // The source has held 1.0 since it was changed above, so reading 1.0 instead of 25.4 shows
    // that a new copy was taken.
    EXPECT_EQ(options.UnitScaleSettings()->ScaleFactor(), 1.0);

    options.SetUnitScaleSettings(nullptr);
    EXPECT_EQ(options.UnitScaleSettings(), nullptr);
}

TEST(OBJConsumerOptions, OutputTypeIsStoredUnchecked) {
    OBJConsumerOptions options;
    options.SetFileSaveMode(OBJConsumerOptions::FilePerPart);
    EXPECT_EQ(options.FileSaveMode(), OBJConsumerOptions::FilePerPart);
    // The value 7 matches no output type, yet it comes back as given; the setter neither rejects
    // nor corrects it.
    options.SetFileSaveMode(static_cast<OBJConsumerOptions::OutputType>(7));
    EXPECT_EQ(static_cast<int>(options.FileSaveMode()), 7);
    // Fails if the enum's underlying type changes size, which could also change the layout of
    // objects that hold one.
    EXPECT_EQ(sizeof(OBJConsumerOptions::OutputType), 4u);
}

TEST(OBJConsumerOptions, DestructionReleasesEverySettingsCopy) {
    auto* options = new OBJConsumerOptions;
    const EditableFlattenSettings flatten;
    const EditableUnitScaleSettings unitScale;
    options->SetFlattenSettings(&flatten);
    options->SetUnitScaleSettings(&unitScale);
    // Deleting through this pointer needs a virtual destructor in BaseOptions; without one the
    // behaviour is undefined and the copies might not be released. The test has no assertion, so a
    // leak checker has to report a failure.
    BaseOptions* base = options;
    // Deleted through the host's base, as a host holding BaseOptions would.
    delete base;
}

} // namespace
} // namespace Orvex
