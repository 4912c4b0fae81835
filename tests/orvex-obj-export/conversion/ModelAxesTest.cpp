// The rotation from assimp's axes to the ones asked for.
#include "conversion/ModelAxes.h"

#include <assimp/matrix4x4.inl>
#include <assimp/vector3.inl>
#include <gtest/gtest.h>

namespace orvex_test {
namespace {

using orvex_export::Axis;
using orvex_export::ModelAxes;
using Vector = aiVector3t<double>;

const Axis everyAxis[] = {Axis::X,         Axis::Y,         Axis::Z,
                          Axis::NegativeX, Axis::NegativeY, Axis::NegativeZ};

Vector Direction(Axis axis) {
    const Vector directions[] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1},
                                 {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    return directions[static_cast<int>(axis)];
}

TEST(ModelAxes, TheModelsOwnAxesTurnNothing) {
    EXPECT_TRUE(ModelAxes().Rotation().IsIdentity());
    EXPECT_TRUE(ModelAxes::Completed(std::nullopt, std::nullopt).Rotation().IsIdentity());
    EXPECT_TRUE(ModelAxes::Completed(Axis::Y, std::nullopt).Rotation().IsIdentity());
    EXPECT_TRUE(ModelAxes::Completed(std::nullopt, Axis::NegativeZ).Rotation().IsIdentity());
}

// All 24 orientations: up and forward land where asked, and the matrix is a
// rotation, never a mirror, so faces keep their winding.
TEST(ModelAxes, EveryOrientationIsAProperRotationOfUpAndForward) {
    int orientations = 0;
    for (Axis up : everyAxis) {
        for (Axis forward : everyAxis) {
            const ModelAxes axes = ModelAxes::Completed(up, forward);
            if (axes.OnOneLine()) {
                continue;
            }
            ++orientations;
            const aiMatrix4x4t<double> rotation = axes.Rotation();
            const std::string name =
                std::string(ModelAxes::Name(up)) + " up, " + ModelAxes::Name(forward) + " forward";
            EXPECT_EQ(rotation * Vector(0, 1, 0), Direction(up)) << name;
            EXPECT_EQ(rotation * Vector(0, 0, -1), Direction(forward)) << name;
            EXPECT_EQ(rotation.Determinant(), 1.0) << name;
            aiMatrix4x4t<double> transposed = rotation;
            transposed.Transpose();
            EXPECT_TRUE((rotation * transposed).IsIdentity()) << name;
        }
    }
    EXPECT_EQ(orientations, 24);
}

TEST(ModelAxes, OnlyAxesOfOneLineAreRefused) {
    for (Axis up : everyAxis) {
        for (Axis forward : everyAxis) {
            const bool sameLine = static_cast<int>(up) % 3 == static_cast<int>(forward) % 3;
            EXPECT_EQ(ModelAxes::Completed(up, forward).OnOneLine(), sameLine)
                << ModelAxes::Name(up) << " " << ModelAxes::Name(forward);
        }
    }
}

TEST(ModelAxes, NamesAndTheirParsing) {
    for (Axis axis : everyAxis) {
        EXPECT_EQ(ModelAxes::Parse(ModelAxes::Name(axis)), axis);
    }
    EXPECT_EQ(ModelAxes::Parse("-x"), Axis::NegativeX);
    for (const char* text : {"", "-", "W", "+X", "--X", "XY", "X ", "-x-"}) {
        EXPECT_EQ(ModelAxes::Parse(text), std::nullopt) << "'" << text << "'";
    }
}

} // namespace
} // namespace orvex_test
