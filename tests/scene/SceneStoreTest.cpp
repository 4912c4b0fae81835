/*
 * Feeds objects straight to a consumer and then inspects its scene cache, flags and counters, with
 * no golden file involved. The cache holds pointers to the test's own objects, so the assertions
 * compare addresses. The fixture supplies a consumer whose run is already open; tests that need
 * another state end that run, begin a second one or build a consumer of their own.
 */
#include "Ids.h"
#include "SceneTest.h"

namespace {

using namespace Orvex;
using orvex_test::SceneTest;

using SceneStore = SceneTest;

using orvex_test::Ids;

TEST_F(SceneStore, KeepsEachKindByIdAndARepeatedIdReplaces) {
    MemoryPolygonMesh first("m", L"First");
    MemoryPolygonMesh second("m", L"Second");
    MemoryGeometricSet set("m", L"Set");
    MemoryRenderStyle style("m", L"Style");
    EXPECT_EQ(consumer.Consume(&first), ConsumptionKeepsObject);
    EXPECT_EQ(consumer.Consume(&second), ConsumptionKeepsObject);
    EXPECT_EQ(consumer.Consume(&set), ConsumptionKeepsObject);
    EXPECT_EQ(consumer.Consume(&style), ConsumptionKeepsObject);

    SceneCache& cache = *consumer.sceneCache;
    // Two meshes came in under "m", so a size of 1 shows that the second took the first one's
    // entry. The set and the style share the id without displacing it, because each kind has its
    // own map.
    ASSERT_EQ(cache.meshMap.size(), 1u);
    EXPECT_EQ(cache.meshMap.at("m"), &second);
    EXPECT_EQ(cache.geometricSetMap.at("m"), &set);
    EXPECT_EQ(cache.renderStyleMap.at("m"), &style);
    // A child id that names both a mesh and a set stands for the mesh.
    consumer.ResolveChild("m");
    EXPECT_EQ(cache.pendingMeshes, std::vector<IPolygonMesh*>{&second});
}

TEST_F(SceneStore, EnqueueMeshLooksOnlyAtMeshes) {
    MemoryPolygonMesh mesh("", L"Unnamed id");
    MemoryGeometricSet set("set", L"Set");
    // The set's child is the mesh's empty id. If EnqueueMesh expanded sets, asking for "set" would
    // make the mesh pending and the emptiness check below would fail.
    set.children = {""};
    consumer.Consume(&mesh);
    consumer.Consume(&set);

    EXPECT_FALSE(consumer.EnqueueMesh("set"));
    EXPECT_TRUE(consumer.sceneCache->pendingMeshes.empty());
    // An empty id is a key like any other, and pending meshes aren't deduplicated: two calls leave
    // the same mesh in the list twice.
    EXPECT_TRUE(consumer.EnqueueMesh(""));
    EXPECT_TRUE(consumer.EnqueueMesh(""));
    EXPECT_EQ(consumer.sceneCache->pendingMeshes, (std::vector<IPolygonMesh*>{&mesh, &mesh}));
}

// Counts how often the facet styles are asked for.
class CountingMesh : public MemoryPolygonMesh {
public:
    using MemoryPolygonMesh::MemoryPolygonMesh;
    void FacetRenderStyleIds(IdSetSet& sets) const override {
        ++facetStyleRequests;
        MemoryPolygonMesh::FacetRenderStyleIds(sets);
    }
    // Mutable because the counted method is const.
    mutable int facetStyleRequests = 0;
};

TEST_F(SceneStore, MeshesWithStylesTurnMaterialsOn) {
    // The last column pins the order of the checks: a mesh with its own style settles the matter,
    // so its facet styles are requested 0 times; otherwise they are requested once.
    const struct {
        const char* label;
        bool ownStyle;
        bool facetSet;
        bool usesMaterials;
        int facetStyleRequests;
    } cases[] = {
        {"no styles", false, false, false, 1},
        {"own style", true, false, true, 0},
        // An empty facet style set still counts.
        {"one empty facet style set", false, true, true, 1},
    };
    for (const auto& c : cases) {
        // Each row needs a new consumer because usesMaterials stays on once set; a shared one
        // would carry the true of "own style" into the row after it.
        OBJConsumerImpl fresh(UTF16String(UTF8String(dir.File("fresh.obj"))), &options);
        fresh.BeginProcess(nullptr, nullptr);
        CountingMesh mesh("m", L"Mesh");
        if (c.ownStyle) {
            mesh.renderStyleIds = Ids("r");
        }
        if (c.facetSet) {
            mesh.facetStyleSets.Add(IdSet());
        }
        fresh.Consume(&mesh);
        EXPECT_EQ(fresh.usesMaterials, c.usesMaterials) << c.label;
        EXPECT_EQ(mesh.facetStyleRequests, c.facetStyleRequests) << c.label;
        // Ends the run while mesh still exists, as it is declared after fresh and so destroyed
        // before it.
        fresh.EndProcess();
    }
}

TEST_F(SceneStore, MaterialsStayOnForLaterRuns) {
    MemoryPolygonMesh styled("m", L"Mesh");
    styled.renderStyleIds = Ids("r");
    consumer.Consume(&styled);
    consumer.EndProcess();
    consumer.BeginProcess(nullptr, nullptr);
    // This mesh has no styles, so the flag can only be true because of the earlier run.
    MemoryPolygonMesh plain("p", L"Plain");
    consumer.Consume(&plain);
    EXPECT_TRUE(consumer.usesMaterials);
}

// Outside a run there is no cache to keep anything in: nothing is kept,
// nothing is written.
TEST_F(SceneStore, OutsideARunNothingIsKeptOrWritten) {
    // Closes the run that the fixture opened.
    consumer.EndProcess();
    MemoryPolygonMesh mesh("m", L"Mesh");
    // Inside a run this style would turn materials on, so the false expected below shows that the
    // mesh had no effect.
    mesh.renderStyleIds = Ids("r");
    MemoryGeometricSet set("s", L"Set");
    MemoryRenderStyle style("r", L"Style");
    MemoryPart part("p", L"Part");
    part.children = {"m"};
    MemoryFile file("f", L"File");
    file.children = {"m"};
    EXPECT_EQ(consumer.Consume(&mesh), ConsumptionReleasesObject);
    EXPECT_EQ(consumer.Consume(&set), ConsumptionReleasesObject);
    EXPECT_EQ(consumer.Consume(&style), ConsumptionReleasesObject);
    // Parts and files are released inside a run too, so for these two the proof is in filesWritten
    // and the empty folder listing.
    EXPECT_EQ(consumer.Consume(&part), ConsumptionReleasesObject);
    EXPECT_EQ(consumer.Consume(&file), ConsumptionReleasesObject);
    EXPECT_FALSE(consumer.EnqueueMesh("m"));
    EXPECT_FALSE(consumer.usesMaterials);
    EXPECT_EQ(consumer.filesWritten, 0);
    EXPECT_TRUE(consumer.defaultMaterialId.IsEmpty());
    EXPECT_EQ(OutputFiles(), "");
}

} // namespace
