/*
 * Checks which texture FindDiffuseTexture picks for a mesh: the first facet whose style leads to a
 * registered texture decides, and the mesh's own styles serve as the fallback. The constructor
 * stores a small scene and then registers its textures in the consumer's cache. Each test adjusts
 * the mesh's styles or that cache, and most of them then search through Find and compare the
 * pointer with the kept texture addresses.
 */
#include "ExportTest.h"

namespace {

using namespace Orvex;
using orvex_test::ExportTest;

// Three textures, each the diffuse texture of one style (T1 of S1 ...), and a
// style S0 whose diffuse texture is never registered.
class DiffuseTextureLookup : public ExportTest {
protected:
    DiffuseTextureLookup() {
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            // The address is kept for pointer comparisons, so the scene must not move a texture
            // when later ones are added.
            MemoryMaterialTexture& texture =
                scene.AddTexture(UTF8String(("T" + n).c_str()), L"image.png");
            scene.AddStyle(UTF8String(("S" + n).c_str()), L"Style").diffuseTextureId =
                UTF8String(("T" + n).c_str());
            textures[i] = &texture;
        }
        scene.AddStyle("S0", L"Unregistered").diffuseTextureId = UTF8String("T0");
        mesh = &scene.AddMesh("m", L"Mesh");
        for (int i = 0; i < 3; ++i) {
            mesh->AddFacet({0, 1, 2});
        }
        Store();
        for (MemoryMaterialTexture* texture : textures) {
            Register(*texture, "model/image.png");
        }
    }

    // Gives each facet in turn a style set holding the style id, or none.
    void SetFacetStyles(std::initializer_list<const char*> styleIds) {
        std::uint32_t facet = 0;
        for (const char* id : styleIds) {
            // A null id still advances the facet number: {nullptr, "S2", "S1"} leaves facet 0 as
            // it was and gives facets 1 and 2 their own sets.
            if (id != nullptr) {
                IdSet set;
                set.AddWithUniquenessCheck(id);
                mesh->facetStyleSets.Add(set);
                mesh->SetFacetStyle(facet, mesh->facetStyleSets.Size() - 1);
            }
            ++facet;
        }
    }

    IMaterialTexture* Find() {
        IMaterialTexture* found = nullptr;
        // The search starts from null, so the returned flag must agree with whether a texture was
        // set.
        const bool result = consumer.FindDiffuseTexture(mesh, found);
        EXPECT_EQ(result, found != nullptr);
        return found;
    }

    MemoryMaterialTexture* textures[3] = {};
    MemoryPolygonMesh* mesh = nullptr;
};

TEST_F(DiffuseTextureLookup, FirstFacetWithARegisteredTextureWins) {
    SetFacetStyles({nullptr, "S2", "S1"});
    mesh->renderStyleIds.AddWithUniquenessCheck("S3");
    EXPECT_EQ(Find(), textures[1]);
}

TEST_F(DiffuseTextureLookup, UnusableFacetStylesArePassedOver) {
    SetFacetStyles({"S0", "missing style", "S2"});
    EXPECT_EQ(Find(), textures[1]);
}

TEST_F(DiffuseTextureLookup, EmptyOrOutOfRangeFacetSetsArePassedOver) {
    mesh->facetStyleSets.Add(IdSet());
    // Facet 0 points at the empty set and facet 1 far past the last one; the null ids below leave
    // both so, and S3 lands in set 1.
    mesh->SetFacetStyle(0, 0);
    mesh->SetFacetStyle(1, 7);
    SetFacetStyles({nullptr, nullptr, "S3"});
    EXPECT_EQ(Find(), textures[2]);
}

TEST_F(DiffuseTextureLookup, RegisteredNullTextureDoesNotStopTheSearch) {
    consumer.sceneCache->textureMap["T1"].texture = nullptr;
    SetFacetStyles({"S1", "S3"});
    EXPECT_EQ(Find(), textures[2]);
}

TEST_F(DiffuseTextureLookup, MeshStyleCountsOnlyWithoutAFacetTexture) {
    mesh->renderStyleIds.AddWithUniquenessCheck("S2");
    EXPECT_EQ(Find(), textures[1]);
    // S0 yields no texture, so the answer must still come from the mesh's S2.
    SetFacetStyles({"S0"});
    EXPECT_EQ(Find(), textures[1]);
}

// The part's fallback material is never consulted, so such a mesh's texture
// vertices stay unscaled.
TEST_F(DiffuseTextureLookup, PartFallbackMaterialIsNotConsulted) {
    consumer.defaultMaterialId = "S1";
    EXPECT_EQ(Find(), nullptr);
}

TEST_F(DiffuseTextureLookup, NullMeshLeavesTheTextureAlone) {
    // Starts from a non-null pointer, since Find's null start would not reveal an overwrite.
    IMaterialTexture* texture = textures[0];
    EXPECT_FALSE(consumer.FindDiffuseTexture(nullptr, texture));
    EXPECT_EQ(texture, textures[0]);
}

} // namespace
