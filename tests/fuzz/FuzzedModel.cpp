/*
 * Builds an assimp scene in memory from fuzz bytes, mixing ordinary data with awkward names,
 * texture references, sizes and numbers. Counts are settled before anything that refers to them:
 * textures, then materials, then meshes, then nodes, so material, mesh and vertex indices stay in
 * range while texture references may point nowhere. All parts are allocated with new and handed to
 * the scene, whose destructor frees them. Exhausted input still gives a valid scene: no texture,
 * one material, one mesh with a single vertex at the origin and no faces, and a bare root node.
 */
#include "FuzzedModel.h"

#include <assimp/material.h>
#include <assimp/scene.h>

#include <cstring>
#include <string>
#include <vector>

namespace orvex_fuzz {

namespace {

// Names of nodes, meshes and materials.
const char* const names[] = {"",
                             "Body",
                             "Body",
                             "a b",
                             "line\nbreak",
                             "\x1b[2J",
                             "\x1b]0;t\x07",
                             "\xc2\x9b"
                             "1m",
                             "..",
                             "../x",
                             "\xff\xfe",
                             "n\xc3\xb6"
                             "de"};
// Texture references.
const char* const references[] = {"wood.png",
                                  "WOOD.PNG",
                                  "sub\\stone.jpg",
                                  "sub/stone.jpg",
                                  "missing.png",
                                  "../outside.png",
                                  "/etc/passwd",
                                  "..%2Foutside.png",
                                  "w%6Fod.png",
                                  "C:\\models\\wood.png",
                                  "*0",
                                  "*1",
                                  "*7",
                                  "*-1",
                                  "",
                                  "emb.png",
                                  "\x1b[31mwood.png",
                                  "sub"};
// Format hints of embedded textures; "" for none.
const char* const hints[] = {"",         "png", "jpg", "bmp", "rgba8888", "argb8888",
                             "rgba0010", "dds", "xyz", "..",  "\x1b[2J"};
// File names of embedded textures.
const char* const textureNames[] = {"",          "emb.png",      "wood.png",    "../escape.png",
                                    "a/b/c.jpg", "C:\\x\\y.tga", "\x1b[2J.png", "*0"};
// The start of a PNG file, so that some embedded data looks like an image.
const unsigned char pngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The pool's size comes from its array type, so adding an entry needs no other edit but changes
// what existing corpus bytes select. With the twelve names, byte 14 gives 14 % 12 = 2, the second
// "Body"; the double entry makes equal names more likely.
template <typename T, std::size_t N> const T& Pick(FuzzInput& input, const T (&pool)[N]) {
    return pool[input.Below(static_cast<std::uint32_t>(N))];
}

float Real(FuzzInput& input) {
    return static_cast<float>(input.Real());
}

aiVector3D Vector(FuzzInput& input) {
    // The coordinates are read into variables first because C++ leaves the order of evaluation of
    // function arguments open, and one input must give the same vector with every compiler.
    const float x = Real(input);
    const float y = Real(input);
    const float z = Real(input);
    return aiVector3D(x, y, z);
}

aiMaterial* MakeMaterial(FuzzInput& input, unsigned textureCount) {
    auto* material = new aiMaterial();
    const aiString name(Pick(input, names));
    // AddProperty copies the value into the material, so passing the address of a local is enough
    // here and below.
    material->AddProperty(&name, AI_MATKEY_NAME);
    if (input.Flag()) {
        const float r = Real(input);
        const float g = Real(input);
        const float b = Real(input);
        const aiColor3D diffuse(r, g, b);
        material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    }
    if (input.Flag()) {
        const float shininess = Real(input);
        material->AddProperty(&shininess, 1, AI_MATKEY_SHININESS);
    }
    const aiTextureType types[] = {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR,
                                   aiTextureType_AMBIENT, aiTextureType_SPECULAR};
    for (aiTextureType type : types) {
        if (!input.Flag()) {
            continue;
        }
        // The pool entry is drawn even when an index replaces it below. The pool alone can give
        // "*7" or "*-1", which no scene of at most three textures can satisfy; the replacement
        // always names a texture that exists.
        std::string reference = Pick(input, references);
        if (input.Flag() && textureCount > 0) {
            reference = "*" + std::to_string(input.Below(textureCount));
        }
        const aiString path(reference);
        material->AddProperty(&path, AI_MATKEY_TEXTURE(type, 0));
        if (input.Flag()) {
            // Gives -1 to 254, while MakeMesh fills channels 0 and 1 at most, so a material can
            // ask for a negative channel or one its mesh lacks.
            const int channel = static_cast<int>(input.Byte()) - 1;
            material->AddProperty(&channel, 1, AI_MATKEY_UVWSRC(type, 0));
        }
    }
    return material;
}

aiMesh* MakeMesh(FuzzInput& input, unsigned materialCount) {
    auto* mesh = new aiMesh();
    mesh->mName = aiString(Pick(input, names));
    // Needs at least one material: for a count of 0 Below gives 0, which would index an empty
    // list.
    mesh->mMaterialIndex = input.Below(materialCount);
    // From 1 to 16 vertices. At least one is needed so that each face index below has a vertex to
    // name.
    mesh->mNumVertices = 1 + input.Below(16);
    // This and the other arrays must come from new[], since the mesh's destructor releases them
    // with delete[].
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
        mesh->mVertices[i] = Vector(input);
    }
    if (input.Flag()) {
        mesh->mNormals = new aiVector3D[mesh->mNumVertices];
        for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
            mesh->mNormals[i] = Vector(input);
        }
    }
    // Each of the two low bits switches one UV channel: 2 gives a mesh with channel 1 but no
    // channel 0, and 3 gives both.
    const unsigned channelFlags = input.Byte() % 4;
    for (unsigned channel = 0; channel < 2; ++channel) {
        if ((channelFlags & (1u << channel)) == 0) {
            continue;
        }
        // The declared component count is 1 to 3, yet all three coordinates are filled, so values
        // beyond the count may be anything.
        mesh->mNumUVComponents[channel] = 1 + input.Below(3);
        mesh->mTextureCoords[channel] = new aiVector3D[mesh->mNumVertices];
        for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
            mesh->mTextureCoords[channel][i] = Vector(input);
        }
    }
    mesh->mNumFaces = input.Below(12);
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        aiFace& face = mesh->mFaces[f];
        face.mNumIndices = 1 + input.Below(8);
        face.mIndices = new unsigned[face.mNumIndices];
        for (unsigned k = 0; k < face.mNumIndices; ++k) {
            // Indices may repeat within a face, so degenerate polygons come up.
            face.mIndices[k] = input.Below(mesh->mNumVertices);
        }
        // Kinds are or-ed together because one mesh may mix them: faces of two and five indices
        // give LINE and POLYGON.
        mesh->mPrimitiveTypes |= face.mNumIndices == 1   ? aiPrimitiveType_POINT
                                 : face.mNumIndices == 2 ? aiPrimitiveType_LINE
                                 : face.mNumIndices == 3 ? aiPrimitiveType_TRIANGLE
                                                         : aiPrimitiveType_POLYGON;
    }
    return mesh;
}

aiTexture* MakeTexture(FuzzInput& input) {
    auto* texture = new aiTexture();
    const std::string hint = Pick(input, hints);
    // One character less than the array holds keeps the final zero that the texture's constructor
    // put there; "rgba8888" just fits.
    std::strncpy(texture->achFormatHint, hint.c_str(), HINTMAXTEXTURELEN - 1);
    texture->mFilename = aiString(Pick(input, textureNames));
    // Widths and heights: small ones, and the pairs whose product wraps
    // round in 32 bits to a small texel count.
    static const unsigned sides[] = {0, 1, 2, 3, 7, 64, 65536, 65537, 1u << 31};
    const unsigned width = Pick(input, sides);
    // Height 0 is assimp's mark for compressed data, with the width then counting bytes. The flag
    // makes it come up far more often than the pool alone would.
    const unsigned height = input.Flag() ? 0 : Pick(input, sides);
    texture->mWidth = width;
    texture->mHeight = height;
    // As assimp's readers allocate: bytes for compressed data, texels for
    // the others, counted in 32 bits.
    const unsigned held = height == 0 ? width : width * height;
    if (held > 4096) {
        // Too much for a fuzz run to hold; an empty texture instead.
        texture->mWidth = input.Flag() ? 0 : 1;
        texture->mHeight = 0;
        return texture;
    }
    // Compressed bytes are rounded up to whole four-byte texels: 7 bytes take (7 + 3) / 4 = 2
    // texels. The fill below covers all 8 bytes, so none is left unset.
    const std::size_t texels = height == 0 ? (held + sizeof(aiTexel) - 1) / sizeof(aiTexel) : held;
    // At least one texel is allocated, so an empty size still comes with a pointer that isn't
    // null.
    texture->pcData = new aiTexel[texels > 0 ? texels : 1];
    auto* bytes = reinterpret_cast<unsigned char*>(texture->pcData);
    const std::size_t byteCount = texels * sizeof(aiTexel);
    const bool looksLikePng = input.Flag();
    for (std::size_t i = 0; i < byteCount; ++i) {
        // Signature bytes take nothing from the input; reading resumes with the ninth byte.
        bytes[i] = looksLikePng && i < sizeof(pngSignature) ? pngSignature[i] : input.Byte();
    }
    return texture;
}

aiNode* MakeNodeTree(FuzzInput& input, unsigned meshCount) {
    auto* root = new aiNode(Pick(input, names));
    // Each node is listed with its depth, the root at 1. The pointers are borrowed: the tree owns
    // its nodes through the root.
    std::vector<std::pair<aiNode*, unsigned>> nodes{{root, 1}};
    // At most 64 nodes with the root, so a pure chain ends at depth 64.
    const unsigned nodeCount = 1 + input.Below(64);
    for (unsigned n = 1; n < nodeCount; ++n) {
        // A parent among the nodes so far: the last one most often, so that
        // chains come up as well as bushes.
        const bool chain = input.Flag();
        const std::size_t parentIndex =
            chain ? nodes.size() - 1 : input.Below(static_cast<std::uint32_t>(nodes.size()));
        auto [parent, depth] = nodes[parentIndex];
        if (depth >= 64) {
            continue;
        }
        aiNode* child = new aiNode(Pick(input, names));
        // addChildren links the child to its parent as well, and from then on deleting the root
        // deletes the child.
        parent->addChildren(1, &child);
        nodes.emplace_back(child, depth + 1);
    }
    // Transforms and meshes are given in a second pass, in order of creation, so their bytes
    // follow those that shape the tree.
    for (auto& [node, depth] : nodes) {
        if (input.Flag()) {
            float m[16];
            for (float& value : m) {
                value = Real(input);
            }
            // The values fill the matrix row by row, the last row included, so it need not be
            // affine or invertible and may hold NaN or infinity.
            node->mTransformation =
                aiMatrix4x4(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10],
                            m[11], m[12], m[13], m[14], m[15]);
        }
        const unsigned count = meshCount == 0 ? 0 : input.Below(4);
        if (count > 0) {
            node->mNumMeshes = count;
            node->mMeshes = new unsigned[count];
            for (unsigned k = 0; k < count; ++k) {
                // Indices are drawn independently, so several nodes can share a mesh and one node
                // can list it twice.
                node->mMeshes[k] = input.Below(meshCount);
            }
        }
    }
    return root;
}

} // namespace

std::unique_ptr<aiScene> MakeFuzzedModel(FuzzInput& input) {
    auto model = std::make_unique<aiScene>();
    // From 0 to 3 textures; for 0 the array pointer stays null.
    model->mNumTextures = input.Below(4);
    if (model->mNumTextures > 0) {
        model->mTextures = new aiTexture*[model->mNumTextures];
        for (unsigned i = 0; i < model->mNumTextures; ++i) {
            model->mTextures[i] = MakeTexture(input);
        }
    }
    // assimp gives every scene a material at least.
    model->mNumMaterials = 1 + input.Below(4);
    model->mMaterials = new aiMaterial*[model->mNumMaterials];
    for (unsigned i = 0; i < model->mNumMaterials; ++i) {
        model->mMaterials[i] = MakeMaterial(input, model->mNumTextures);
    }
    model->mNumMeshes = 1 + input.Below(4);
    model->mMeshes = new aiMesh*[model->mNumMeshes];
    for (unsigned i = 0; i < model->mNumMeshes; ++i) {
        model->mMeshes[i] = MakeMesh(input, model->mNumMaterials);
    }
    model->mRootNode = MakeNodeTree(input, model->mNumMeshes);
    return model;
}

} // namespace orvex_fuzz
