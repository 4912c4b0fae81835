#pragma once

namespace Orvex {

// A point or a direction of a polygon mesh.
struct MeshPoint3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct MeshTextureVertex2D {
    double u = 0.0;
    double v = 0.0;
};

struct MeshTextureVertex3D {
    double u = 0.0;
    double v = 0.0;
    double w = 0.0;
};

} // namespace Orvex
