#pragma once

#include <assimp/matrix4x4.h>

#include <optional>
#include <string>

namespace orvex_export {

// A direction along a coordinate axis, named as Blender's exporters name
// them: X Y Z -X -Y -Z, in this order.
enum class Axis { X, Y, Z, NegativeX, NegativeY, NegativeZ };

// The up and forward axes the exported model is to have. Without a wish the
// model keeps the axes assimp gives it: its convention is +Y up and -Z
// forward (right-handed, the model's front facing +Z, as in glTF), in the
// sense of Blender's exporters, whose own defaults these are.
struct ModelAxes {
    Axis up = Axis::Y;
    Axis forward = Axis::NegativeZ;

    // The axes when only one of them, or neither, is given: the other keeps
    // its default unless it lies on the same line, when it moves on to the
    // next axis of X Y Z -X -Y -Z, as Blender's exporters move it (--up-axis
    // Z alone gives X forward; --forward-axis Y alone gives Z up). Both given
    // are taken as they are.
    static ModelAxes Completed(std::optional<Axis> up, std::optional<Axis> forward);

    // Whether up and forward lie on one line (Y and -Y, or Z twice), which
    // makes no orientation.
    bool OnOneLine() const;

    // The proper rotation (determinant +1, so faces keep their winding) that
    // takes assimp's +Y up onto `up` and its -Z forward onto `forward`.
    aiMatrix4x4t<double> Rotation() const;

    // "X" to "-Z", upper or lower case; nothing for other text.
    static std::optional<Axis> Parse(const std::string& text);
    // "X" to "-Z".
    static const char* Name(Axis axis);
};

} // namespace orvex_export
