// Reads a model with assimp and nothing else: the bare import that the
// whole-process comparison sets the exporters against.
//   orvex-bench-import-time MODEL raw|orvex-obj-export
// "raw" is how `assimp export` reads (no post-processing steps);
// "orvex-obj-export" uses the steps that orvex-obj-export's ModelReader asks
// for when, as with this plug-in, no triangulation is requested, to show what
// they cost. Keep the two in step. Prints the vertex and face counts read.

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3 ||
        (std::strcmp(argv[2], "raw") != 0 && std::strcmp(argv[2], "orvex-obj-export") != 0)) {
        std::fprintf(stderr, "usage: %s MODEL raw|orvex-obj-export\n", argv[0]);
        return 2;
    }
    const unsigned int steps = std::strcmp(argv[2], "raw") == 0
                                   ? 0u
                                   : static_cast<unsigned int>(aiProcess_ValidateDataStructure |
                                                               aiProcess_TransformUVCoords);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(argv[1], steps);
    if (scene == nullptr) {
        std::fprintf(stderr, "%s: %s\n", argv[0], importer.GetErrorString());
        return 1;
    }
    unsigned long long vertices = 0;
    unsigned long long faces = 0;
    for (unsigned int m = 0; m < scene->mNumMeshes; ++m) {
        vertices += scene->mMeshes[m]->mNumVertices;
        faces += scene->mMeshes[m]->mNumFaces;
    }
    std::printf("%llu vertices, %llu faces\n", vertices, faces);
    return 0;
}
