/*
 * Follows the implementation object through its states: idle after construction, a scene cache
 * while a run is open, and idle again after EndProcess or destruction. The tests read its members
 * directly to see what each step sets up or drops. They also cover which default colour a run ends
 * up with, depending on the universe passed to BeginProcess, and how the two name generators
 * differ.
 */
#include "consumer/OBJConsumerImpl.h"

#include "OBJConsumer.h"

#include "MemoryPolygonMesh.h"
#include "MemoryUniverse.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvex {
namespace {

// Compares with exact equality, so each channel must come through without rounding or conversion.
void ExpectColor(const Color& actual, double red, double green, double blue) {
    EXPECT_EQ(actual.FractionRed(), red);
    EXPECT_EQ(actual.FractionGreen(), green);
    EXPECT_EQ(actual.FractionBlue(), blue);
}

class RunLifecycle : public ::testing::Test {
protected:
    // impl is built from outputPath and the address of options, and outputPath from dir, so this
    // declaration order matters.
    orvex_test::TempDir dir;
    OBJConsumerOptions options;
    UTF16String outputPath{UTF8String(dir.File("model.obj").c_str())};
    OBJConsumerImpl impl{outputPath, &options};
};

TEST_F(RunLifecycle, ConstructionLeavesAnIdleConsumer) {
    EXPECT_EQ(impl.outputPath, outputPath);
    EXPECT_EQ(impl.options, &options);
    EXPECT_NE(impl.serviceSettings, nullptr);
    EXPECT_EQ(impl.sceneCache, nullptr);
    EXPECT_EQ(impl.filesWritten, 0);
    EXPECT_EQ(impl.groupCount, 0);
    // OBJ counts vertices, texture coordinates and normals from 1, so the three bases start at 1
    // while the plain counters start at 0.
    EXPECT_EQ(impl.vertexBase, 1u);
    EXPECT_EQ(impl.uvBase, 1u);
    EXPECT_EQ(impl.normalBase, 1u);
    EXPECT_EQ(impl.facetCount, 0u);
    EXPECT_EQ(impl.eventManager, nullptr);
    EXPECT_FALSE(impl.usesMaterials);
    EXPECT_TRUE(impl.currentMaterialId.IsEmpty());
    EXPECT_TRUE(impl.defaultMaterialId.IsEmpty());
    EXPECT_NE(impl.materialNames, nullptr);
    ExpectColor(impl.defaultColor, 1.0, 1.0, 1.0);
}

TEST_F(RunLifecycle, NameGeneratorsHaveTheirDelimiters) {
    ASSERT_NE(impl.groupNames, nullptr);
    ASSERT_NE(impl.partFileNames, nullptr);
    EXPECT_NE(impl.groupNames, impl.partFileNames);
    // The first request for a name claims it; the second, for the same name, has to be told apart
    // and gets the suffix ":1".
    impl.groupNames->MakeUniqueName(L"body");
    EXPECT_EQ(impl.groupNames->MakeUniqueName(L"body").Str(), L"body:1");
    impl.partFileNames->MakeUniqueName(L"body");
    // The part generator joins with an underscore. Its names become file names, and a colon is not
    // allowed in those on Windows. It also starts its own count, unaffected by the "body" names
    // used in groupNames.
    EXPECT_EQ(impl.partFileNames->MakeUniqueName(L"body").Str(), L"body_1");
}

TEST_F(RunLifecycle, BeginProcessMakesAnEmptyCacheAndEndProcessDropsIt) {
    impl.BeginProcess(nullptr, nullptr);
    ASSERT_NE(impl.sceneCache, nullptr);
    EXPECT_TRUE(impl.sceneCache->meshMap.empty());
    EXPECT_TRUE(impl.sceneCache->pendingMeshes.empty());
    impl.EndProcess();
    EXPECT_EQ(impl.sceneCache, nullptr);
    // Without an open run, EndProcess changes nothing.
    impl.EndProcess();
    EXPECT_EQ(impl.sceneCache, nullptr);
}

TEST_F(RunLifecycle, BeginProcessWhileARunIsOpenStartsAfresh) {
    MemoryPolygonMesh mesh("mesh-1", L"mesh");
    impl.BeginProcess(nullptr, nullptr);
    // The consumer keeps the mesh, so the first run has something in its cache that the second
    // BeginProcess must drop.
    ASSERT_EQ(impl.Consume(&mesh), ConsumptionKeepsObject);
    impl.BeginProcess(nullptr, nullptr);
    ASSERT_NE(impl.sceneCache, nullptr);
    EXPECT_TRUE(impl.sceneCache->meshMap.empty());
    // mesh is a local and impl a fixture member that outlives it, so the run is closed while the
    // mesh still exists.
    impl.EndProcess();
}

TEST_F(RunLifecycle, UniverseDefaultColourWins) {
    MemoryUniverse universe;
    universe.defaultColor = Color(0.1, 0.2, 0.3);
    impl.BeginProcess(nullptr, &universe);
    ExpectColor(impl.defaultColor, 0.1, 0.2, 0.3);
}

TEST_F(RunLifecycle, UniverseWithoutDefaultColourGivesItsFallback) {
    MemoryUniverse universe;
    // defaultColor is left unset here, so the colour must come from the fallback.
    universe.fallbackColor = Color(0.8, 0.7, 0.6);
    impl.BeginProcess(nullptr, &universe);
    ExpectColor(impl.defaultColor, 0.8, 0.7, 0.6);
}

TEST_F(RunLifecycle, NullUniverseKeepsWhiteOrTheEarlierRunsColour) {
    impl.BeginProcess(nullptr, nullptr);
    ExpectColor(impl.defaultColor, 1.0, 1.0, 1.0);
    impl.EndProcess();

    MemoryUniverse universe;
    universe.defaultColor = Color(0.5, 0.25, 0.0);
    impl.BeginProcess(nullptr, &universe);
    impl.EndProcess();
    // A null universe does not reset the colour to white: the 0.5, 0.25, 0.0 of the run before is
    // still in place.
    impl.BeginProcess(nullptr, nullptr);
    ExpectColor(impl.defaultColor, 0.5, 0.25, 0.0);
    impl.EndProcess();
}

// The leak checker fails this test if the open run's cache outlives the
// consumer.
TEST(OBJConsumerLifetime, DestroyedWhileARunIsOpenFreesTheCache) {
    orvex_test::TempDir dir;
    OBJConsumerOptions options;
    MemoryPolygonMesh mesh("mesh-1", L"mesh");
    // Held by pointer so that the test can destroy the consumer in the middle of a run, while
    // options, mesh and events are still alive.
    auto consumer =
        std::make_unique<OBJConsumer>(UTF8String(dir.File("model.obj").c_str()), &options);
    EventManager events;
    consumer->BeginProcess(&events, nullptr);
    ASSERT_EQ(consumer->Consume(&mesh), ConsumptionKeepsObject);
    consumer.reset();
    // The options and the scene object belong to the host and are untouched.
    EXPECT_TRUE(options.WantVexaTessellation());
    // The consumer had answered that it keeps the mesh, but that gives it no ownership: the object
    // is still usable after the consumer is gone.
    EXPECT_EQ(mesh.Id().Str(), "mesh-1");
}

} // namespace
} // namespace Orvex
