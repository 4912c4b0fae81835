#include "conversion/ModelAxes.h"

// The definitions of assimp's vector and matrix templates.
#include <assimp/matrix4x4.inl>
#include <assimp/vector3.inl>

namespace orvex_export {

namespace {

using Vector = aiVector3t<double>;

int Index(Axis axis) {
    return static_cast<int>(axis);
}

Vector Direction(Axis axis) {
    const double sign = Index(axis) < 3 ? 1.0 : -1.0;
    Vector direction;
    direction[static_cast<unsigned>(Index(axis) % 3)] = sign;
    return direction;
}

// The axis after `axis` in X Y Z -X -Y -Z, the last followed by the first.
Axis Next(Axis axis) {
    return static_cast<Axis>((Index(axis) + 1) % 6);
}

Vector Cross(const Vector& a, const Vector& b) {
    return Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

bool SameLine(Axis a, Axis b) {
    return Index(a) % 3 == Index(b) % 3;
}

} // namespace

ModelAxes ModelAxes::Completed(std::optional<Axis> up, std::optional<Axis> forward) {
    ModelAxes axes;
    if (up && forward) {
        axes.up = *up;
        axes.forward = *forward;
    } else if (up) {
        axes.up = *up;
        if (SameLine(axes.up, axes.forward)) {
            axes.forward = Next(axes.forward);
        }
    } else if (forward) {
        axes.forward = *forward;
        if (SameLine(axes.up, axes.forward)) {
            axes.up = Next(axes.up);
        }
    }
    return axes;
}

bool ModelAxes::OnOneLine() const {
    return SameLine(up, forward);
}

// Both frames, up, forward and their cross product, are right-handed and
// orthonormal, so the rotation is the target frame times the transposed
// source frame; every entry is 0, 1 or -1.
aiMatrix4x4t<double> ModelAxes::Rotation() const {
    const Vector sourceUp(0, 1, 0);
    const Vector sourceForward(0, 0, -1);
    const Vector source[3] = {sourceUp, sourceForward, Cross(sourceUp, sourceForward)};
    const Vector targetUp = Direction(up);
    const Vector targetForward = Direction(forward);
    const Vector target[3] = {targetUp, targetForward, Cross(targetUp, targetForward)};
    aiMatrix4x4t<double> rotation;
    for (unsigned row = 0; row < 3; ++row) {
        for (unsigned column = 0; column < 3; ++column) {
            double entry = 0;
            for (unsigned k = 0; k < 3; ++k) {
                entry += target[k][row] * source[k][column];
            }
            rotation[row][column] = entry;
        }
    }
    return rotation;
}

std::optional<Axis> ModelAxes::Parse(const std::string& text) {
    const bool negative = text.size() == 2 && text[0] == '-';
    if (text.size() != (negative ? 2u : 1u)) {
        return std::nullopt;
    }
    const char letter = text.back();
    int index = 0;
    if (letter == 'X' || letter == 'x') {
        index = 0;
    } else if (letter == 'Y' || letter == 'y') {
        index = 1;
    } else if (letter == 'Z' || letter == 'z') {
        index = 2;
    } else {
        return std::nullopt;
    }
    return static_cast<Axis>(index + (negative ? 3 : 0));
}

const char* ModelAxes::Name(Axis axis) {
    static const char* const names[] = {"X", "Y", "Z", "-X", "-Y", "-Z"};
    return names[Index(axis)];
}

} // namespace orvex_export
