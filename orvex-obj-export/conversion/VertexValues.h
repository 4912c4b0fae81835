#pragma once

#include "MeshTypes.h"

#include <assimp/matrix3x3.h>
#include <assimp/matrix4x4.h>
#include <assimp/vector3.h>

struct aiMesh;

namespace orvex_export {

// The values of one instance of an assimp mesh as its polygon mesh hands
// them to the plug-in, by the mesh's own vertex numbers: the vertex numbering
// (PolygonIndex) and the polygon mesh both read them here, so that what is
// merged is what is written.
//
// Positions go through the transform (an infinite or NaN coordinate stays in
// its own axis unless the transform mixes axes), normals through the inverse
// transpose of its linear part and are normalised again; a transform without
// an inverse (a scale of 0) drops the normals, which it leaves without
// meaning. The texture coordinates are those of uvChannel, or of channel 0
// when the mesh has no such channel; none when it has neither.
class VertexValues {
public:
    VertexValues(const aiMesh& mesh, const aiMatrix4x4t<double>& transform, unsigned uvChannel);

    const aiMesh& Mesh() const { return mesh_; }
    Orvex::MeshPoint3D Position(unsigned vertex) const;
    bool HasNormals() const { return hasNormals_; }
    Orvex::MeshPoint3D Normal(unsigned vertex) const;
    // Null when the mesh has no texture coordinates.
    const aiVector3D* TextureCoordinates() const { return textureCoordinates_; }
    // 3, or 2 for any other count of components: a 2-D vertex's w is never
    // written.
    unsigned TextureDimension() const { return textureDimension_; }
    // Whether the transform mirrors, which turns faces inside out.
    bool Mirrored() const { return mirrored_; }

private:
    const aiMesh& mesh_;
    aiMatrix4x4t<double> transform_;
    aiMatrix3x3t<double> normalTransform_;
    // Exact: assimp's IsIdentity allows an error of 0.01. An identity
    // leaves the normals as the model has them.
    bool identity_;
    bool mirrored_;
    bool hasNormals_;
    const aiVector3D* textureCoordinates_ = nullptr;
    unsigned textureDimension_ = 2;
};

} // namespace orvex_export
