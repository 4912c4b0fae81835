// A minimal host: builds a textured quad in an in-memory scene and exports it.
//   textured-quad OUTPUT.obj IMAGE
#include "MemoryScene.h"
#include "OBJConsumer.h"
#include "OBJConsumerVersion.h"

#include <cstdio>
#include <exception>

// Exit codes: 0 when the export finished, 1 when an exception stopped it, 2 for a wrong argument
// count.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: textured-quad OUTPUT.obj IMAGE\n");
        return 2;
    }
    using namespace Orvex;
    MemoryScene scene;
    scene.AddTexture("image", UTF8String(argv[2]));
    // The style finds its texture by id, so this string must equal the one passed to AddTexture.
    scene.AddStyle("style", L"Checker").diffuseTextureId = UTF8String("image");
    MemoryPolygonMesh& quad = scene.AddMesh("quad", L"Quad");
    MemoryTextureCoordinateSet& uv = quad.AddTextureSet();
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Position and texture coordinate are added in step, so one index means the same corner in
    // both lists; the facet below can therefore use 0, 1, 2, 3 for each.
    for (const auto& corner : corners) {
        quad.AddVertex(corner[0], corner[1], 0);
        uv.Add(corner[0], corner[1]);
    }
    quad.AddFacet({0, 1, 2, 3}).textureIndices = {0, 1, 2, 3};
    quad.renderStyleIds.AddWithUniquenessCheck("style");
    scene.AddPart("part", L"Quad").children = {"quad"};
    try {
        OBJConsumerOptions options;
        OBJConsumer consumer(UTF8String(argv[1]), &options);
        scene.Translate(consumer);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "textured-quad: %s\n", error.what());
        return 1;
    }
    // Reached only when neither the consumer's construction nor the translation threw.
    std::printf("%s written by orvex_obj_consumer %s\n", argv[1],
                ORVEX_OBJ_CONSUMER_VERSION_STRING);
    return 0;
}
