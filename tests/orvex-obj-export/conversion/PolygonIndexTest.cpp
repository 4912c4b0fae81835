// Which faces and vertices of an assimp mesh its OBJ group holds, on meshes
// built here vertex by vertex.
#include "conversion/PolygonIndex.h"

#include "conversion/VertexValues.h"

#include <assimp/mesh.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvex_test {
namespace {

using orvex_export::PolygonIndex;
using ::testing::ElementsAre;

std::unique_ptr<aiMesh> MeshOf(const std::vector<aiVector3D>& positions,
                               const std::vector<std::vector<unsigned>>& faces) {
    auto mesh = std::make_unique<aiMesh>();
    mesh->mName = "mesh";
    mesh->mNumVertices = static_cast<unsigned>(positions.size());
    mesh->mVertices = new aiVector3D[positions.size()];
    std::copy(positions.begin(), positions.end(), mesh->mVertices);
    mesh->mNumFaces = static_cast<unsigned>(faces.size());
    mesh->mFaces = new aiFace[faces.size()];
    for (std::size_t f = 0; f < faces.size(); ++f) {
        mesh->mFaces[f].mNumIndices = static_cast<unsigned>(faces[f].size());
        mesh->mFaces[f].mIndices = new unsigned[faces[f].size()];
        std::copy(faces[f].begin(), faces[f].end(), mesh->mFaces[f].mIndices);
    }
    return mesh;
}

aiVector3D* Copy(const std::vector<aiVector3D>& values) {
    auto* copy = new aiVector3D[values.size()];
    std::copy(values.begin(), values.end(), copy);
    return copy;
}

// The mesh's vertices as written under no transform, its first channel's
// texture coordinates with them.
PolygonIndex IndexOf(const aiMesh& mesh) {
    return PolygonIndex::Of(orvex_export::VertexValues(mesh, aiMatrix4x4t<double>(), 0), mesh);
}

std::vector<std::uint32_t> SourceVertices(const PolygonIndex& index) {
    std::vector<std::uint32_t> sources;
    for (std::uint32_t i = 0; i < index.VertexCount(); ++i) {
        sources.push_back(index.SourceVertex(i));
    }
    return sources;
}

std::vector<std::uint32_t> GroupVertices(const PolygonIndex& index, unsigned meshVertexCount) {
    std::vector<std::uint32_t> numbers;
    for (unsigned v = 0; v < meshVertexCount; ++v) {
        numbers.push_back(index.GroupVertex(v));
    }
    return numbers;
}

// A quad and a triangle: seven corners, which meshoptimizer takes only in
// threes.
TEST(PolygonIndex, DistinctVerticesAllInUseKeepTheirNumbers) {
    const auto mesh =
        MeshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{0, 1, 2, 3}, {1, 4, 2}});
    const PolygonIndex index = IndexOf(*mesh);
    EXPECT_TRUE(index.KeepsNumbers());
    EXPECT_EQ(index.VertexCount(), 5u);
    EXPECT_THAT(SourceVertices(index), ElementsAre(0, 1, 2, 3, 4));
    EXPECT_EQ(index.FaceCount(), 2u);
    EXPECT_EQ(index.MeshFace(1), 1u);
}

// One vertex per face corner, as most readers give them: the repeats go, and
// what stays keeps the order of the vertex array, not that of the faces.
TEST(PolygonIndex, RepeatedVerticesAreWrittenOnceInTheModelsOrder) {
    const auto mesh = MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}},
                             {{5, 4, 3}, {0, 1, 2}});
    mesh->mNormals = Copy(std::vector<aiVector3D>(6, {0, 0, 1}));
    const PolygonIndex index = IndexOf(*mesh);
    EXPECT_FALSE(index.KeepsNumbers());
    EXPECT_THAT(SourceVertices(index), ElementsAre(0, 1, 2, 5));
    EXPECT_THAT(GroupVertices(index, 6), ElementsAre(0, 1, 2, 2, 1, 3));
}

// What two vertices may differ in; each row's two vertices must stay apart
// (or, where apart is false, are written alike and become one). Written
// alike means alike in six decimals, as the plug-in prints them.
struct VertexPair {
    const char* name;
    aiVector3D first;
    aiVector3D second;
    // Which stream the two values go into.
    enum Stream { Position, Normal, FirstUv, SecondUv, Uvw } stream;
    bool apart;
};

void PrintTo(const VertexPair& pair, std::ostream* os) {
    *os << pair.name;
}

class VertexIdentity : public ::testing::TestWithParam<VertexPair> {};

TEST_P(VertexIdentity, GoesByTheWrittenText) {
    const VertexPair& pair = GetParam();
    auto mesh = MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                       {{0, 1, 2}, {3, 4, 5}});
    std::vector<aiVector3D> values(6, {0.5f, 0.5f, 0.5f});
    values[0] = pair.first;
    values[3] = pair.second;
    switch (pair.stream) {
    case VertexPair::Position:
        for (unsigned v : {1, 2, 4, 5}) {
            values[v] = mesh->mVertices[v];
        }
        std::copy(values.begin(), values.end(), mesh->mVertices);
        break;
    case VertexPair::Normal:
        mesh->mNormals = Copy(values);
        break;
    case VertexPair::FirstUv:
        mesh->mTextureCoords[0] = Copy(values);
        mesh->mNumUVComponents[0] = 2;
        break;
    case VertexPair::SecondUv:
        mesh->mTextureCoords[0] = Copy(std::vector<aiVector3D>(6, {0, 0, 0}));
        mesh->mNumUVComponents[0] = 2;
        mesh->mTextureCoords[1] = Copy(values);
        mesh->mNumUVComponents[1] = 2;
        break;
    case VertexPair::Uvw:
        mesh->mTextureCoords[0] = Copy(values);
        mesh->mNumUVComponents[0] = 3;
        break;
    }
    const PolygonIndex index = IndexOf(*mesh);
    EXPECT_EQ(index.VertexCount(), pair.apart ? 4u : 3u);
    EXPECT_EQ(index.GroupVertex(3), pair.apart ? 3u : 0u);
    EXPECT_EQ(index.GroupVertex(4), 1u);
}

const float nan = std::numeric_limits<float>::quiet_NaN();
const float oneUlpAboveOne = std::nextafter(1.0f, 2.0f);

INSTANTIATE_TEST_SUITE_P(
    Streams, VertexIdentity,
    ::testing::Values(
        VertexPair{"SamePosition", {0, 0, 0}, {0, 0, 0}, VertexPair::Position, false},
        VertexPair{"PositionsOneUlpApartWrittenAlike",
                   {0, 0, 1},
                   {0, 0, oneUlpAboveOne},
                   VertexPair::Position,
                   false},
        VertexPair{
            "PositionsAMillionthApart", {0, 0, 1}, {0, 0, 1.000001f}, VertexPair::Position, true},
        // 1/128 is 0.0078125 exactly: a tie, written 0.007812 (to even).
        VertexPair{
            "TieRoundedToEven", {0, 0, 0.0078125f}, {0, 0, 0.007812f}, VertexPair::Position, false},
        VertexPair{"TieApartFromTheOddNeighbour",
                   {0, 0, 0.0078125f},
                   {0, 0, 0.007813f},
                   VertexPair::Position,
                   true},
        // Positions go through the transform, which writes -0 as 0.
        VertexPair{"NegativeZeroPositionWrittenAsZero",
                   {0, 0, 0},
                   {0, -0.0f, 0},
                   VertexPair::Position,
                   false},
        VertexPair{"SmallNegativePositionWrittenAsNegativeZero",
                   {0, 0, 0},
                   {0, -1e-7f, 0},
                   VertexPair::Position,
                   true},
        VertexPair{
            "NanVertexStaysApartFromFiniteOne", {0, 0, 0}, {0, 0, nan}, VertexPair::Position, true},
        VertexPair{"TwoNanVerticesAlike", {0, 0, nan}, {0, 0, nan}, VertexPair::Position, false},
        VertexPair{"NanOfTheOtherSignApart", {0, 0, nan}, {0, 0, -nan}, VertexPair::Position, true},
        VertexPair{"HugePositionsOneUlpApart",
                   {0, 0, 1e30f},
                   {0, 0, std::nextafter(1e30f, 2e30f)},
                   VertexPair::Position,
                   true},
        VertexPair{"NormalsOneUlpApartWrittenAlike",
                   {0, 0, 1},
                   {0, 0, oneUlpAboveOne},
                   VertexPair::Normal,
                   false},
        // Normals are written as the model has them: -0 stays "-0.000000".
        VertexPair{"NegativeZeroNormal", {0, 0, 1}, {0, -0.0f, 1}, VertexPair::Normal, true},
        VertexPair{"NegativeZeroAndSmallNegativeNormalAlike",
                   {0, -0.0f, 1},
                   {0, -1e-9f, 1},
                   VertexPair::Normal,
                   false},
        VertexPair{"TextureCoordinateApart",
                   {0.25f, 0.5f, 0},
                   {0.25f, 0.75f, 0},
                   VertexPair::FirstUv,
                   true},
        VertexPair{"TextureCoordinatesAlikeToSixDecimals",
                   {0.25f, 0.5f, 0},
                   {0.25f, 0.5000001f, 0},
                   VertexPair::FirstUv,
                   false},
        VertexPair{"UnwrittenSecondChannel",
                   {0.25f, 0.5f, 0},
                   {0.5f, 0.5f, 0},
                   VertexPair::SecondUv,
                   false},
        VertexPair{"UnwrittenWOfATwoDimensionalChannel",
                   {0.25f, 0.5f, 0},
                   {0.25f, 0.5f, 7},
                   VertexPair::FirstUv,
                   false},
        VertexPair{"WOfAThreeDimensionalChannel",
                   {0.25f, 0.5f, 0},
                   {0.25f, 0.5f, 7},
                   VertexPair::Uvw,
                   true}),
    [](const ::testing::TestParamInfo<VertexPair>& info) { return std::string(info.param.name); });

// Long meshes, where the proof that no vertex repeats hashes and sorts them
// all, side by side on several threads past a few hundred thousand: a repeat
// far into the array is still found, and one that only the transform makes
// (a scale that leaves nothing past the sixth decimal) too.
TEST(PolygonIndex, RepeatsFarIntoALongMeshAreFound) {
    constexpr unsigned count = 300000;
    constexpr unsigned last = count - 1;
    std::vector<aiVector3D> positions;
    std::vector<std::vector<unsigned>> faces;
    for (unsigned v = 0; v < count; ++v) {
        positions.push_back({static_cast<float>(v), static_cast<float>(v % 7), 0});
    }
    for (unsigned v = 0; v + 2 < count; v += 3) {
        faces.push_back({v, v + 1, v + 2});
    }
    const auto distinct = MeshOf(positions, faces);
    EXPECT_TRUE(IndexOf(*distinct).KeepsNumbers());

    positions[last].x = std::nextafter(positions[5].x, 10.0f);
    positions[last].y = positions[5].y;
    const auto repeated = MeshOf(positions, faces);
    const PolygonIndex index = IndexOf(*repeated);
    EXPECT_EQ(index.VertexCount(), last);
    EXPECT_EQ(index.GroupVertex(last), 5u);

    aiMatrix4x4t<double> tiny;
    aiMatrix4x4t<double>::Scaling(aiVector3t<double>(1e-12), tiny);
    const PolygonIndex collapsed =
        PolygonIndex::Of(orvex_export::VertexValues(*distinct, tiny, 0), *distinct);
    EXPECT_EQ(collapsed.VertexCount(), 1u);
    EXPECT_EQ(collapsed.GroupVertex(last - 1), 0u);
}

// The flat corners of the program's own readers number as the assimp mesh
// of the same faces does, the faces all kept; a corner past the vertices is
// refused.
TEST(PolygonIndex, FlatCornersNumberAsTheAssimpMeshDoes) {
    const std::vector<aiVector3D> positions = {{0, 0, 0},          {1, 0, 0}, {0, 1, 0},
                                               {1.0000001f, 0, 0}, {2, 2, 2}, {0, 0, 0}};
    const std::vector<std::vector<unsigned>> faces = {{0, 1, 2}, {3, 2, 5}, {5, 3, 2, 0}};
    const auto mesh = MeshOf(positions, faces);
    const orvex_export::VertexValues values(*mesh, aiMatrix4x4t<double>(), 0);
    std::vector<std::uint32_t> corners;
    for (const std::vector<unsigned>& face : faces) {
        corners.insert(corners.end(), face.begin(), face.end());
    }
    const PolygonIndex flat = PolygonIndex::Of(values, corners.data(), corners.size(), 3);
    const PolygonIndex assimp = IndexOf(*mesh);
    EXPECT_EQ(flat.VertexCount(), 3u);
    EXPECT_EQ(SourceVertices(flat), SourceVertices(assimp));
    for (std::uint32_t v : {0u, 1u, 2u, 3u, 5u}) {
        EXPECT_EQ(flat.GroupVertex(v), assimp.GroupVertex(v)) << v;
    }
    EXPECT_FALSE(flat.Uses(4));
    EXPECT_EQ(flat.FaceCount(), 3u);

    corners.back() = 6;
    EXPECT_THROW(PolygonIndex::Of(values, corners.data(), corners.size(), 3), std::out_of_range);
}

// The numbers against a numbering of our own by the "%f" texts of each
// vertex's v, vn and vt lines, in the order the vertices first appear, on
// random meshes: all distinct (the proof's path), repeated bit for bit
// (meshoptimizer's), and alike only in the written text (both remaps).
TEST(PolygonIndex, NumbersFollowTheWrittenTextOnRandomMeshes) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 3);
    std::uniform_int_distribution<int> wobble(0, 2);
    for (int round = 0; round < 30; ++round) {
        const unsigned vertexCount = 3 * (1 + round * 40);
        std::vector<aiVector3D> positions;
        std::vector<aiVector3D> normals;
        for (unsigned v = 0; v < vertexCount; ++v) {
            // Rounds 0 to 9 draw from a wide range (mostly distinct), the
            // others from a few values, nudged below the sixth decimal.
            const float scale = round < 10 ? 1000.0f : 1.0f;
            const float nudge = round >= 20 ? 1e-8f * static_cast<float>(wobble(random)) : 0.0f;
            positions.push_back({static_cast<float>(coordinate(random)) * scale +
                                     static_cast<float>(random() % 1000) * (round < 10),
                                 static_cast<float>(coordinate(random)) + nudge,
                                 static_cast<float>(coordinate(random))});
            normals.push_back({0, 0, wobble(random) == 0 ? -0.0f : 0.0f});
        }
        std::vector<std::vector<unsigned>> faces;
        for (unsigned v = 0; v + 2 < vertexCount; v += 3) {
            faces.push_back({v, v + 1, v + 2});
        }
        auto mesh = MeshOf(positions, faces);
        mesh->mNormals = Copy(normals);
        const PolygonIndex index = IndexOf(*mesh);

        std::map<std::string, std::uint32_t> numberOfText;
        for (unsigned v = 0; v < vertexCount; ++v) {
            char text[200];
            // Positions are written through the transform, which makes -0
            // into 0; normals as they are.
            std::snprintf(text, sizeof text, "%f %f %f|%f %f %f", positions[v].x + 0.0,
                          positions[v].y + 0.0, positions[v].z + 0.0,
                          static_cast<double>(normals[v].x), static_cast<double>(normals[v].y),
                          static_cast<double>(normals[v].z));
            const auto [entry, added] =
                numberOfText.emplace(text, static_cast<std::uint32_t>(numberOfText.size()));
            ASSERT_EQ(index.GroupVertex(v), entry->second) << "round " << round << ", vertex " << v;
        }
        EXPECT_EQ(index.VertexCount(), numberOfText.size()) << "round " << round;
    }
}

TEST(PolygonIndex, PointsLinesAndTheVerticesOnlyTheyUseAreLeftOut) {
    const auto mesh = MeshOf({{9, 9, 9}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {8, 8, 8}, {1, 1, 0}},
                             {{0}, {1, 2, 3}, {3, 4}, {1, 2, 5, 3}});
    const PolygonIndex index = IndexOf(*mesh);
    ASSERT_EQ(index.FaceCount(), 2u);
    EXPECT_EQ(index.MeshFace(0), 1u);
    EXPECT_EQ(index.MeshFace(1), 3u);
    EXPECT_THAT(SourceVertices(index), ElementsAre(1, 2, 3, 5));
    EXPECT_EQ(index.GroupVertex(5), 3u);
}

TEST(PolygonIndex, FaceNamingAMissingVertexIsAnError) {
    const auto mesh = MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 1, 3}});
    EXPECT_THROW(IndexOf(*mesh), std::out_of_range);
}

} // namespace
} // namespace orvex_test
