// A large export, for measuring by hand under /usr/bin/time -v; no test runs
// it, as a size and a time are figures to read, not results to assert.
//
//   orvex_scale_export parts COUNT FOLDER
//       COUNT parts of one textured triangle each, in memory, written per
//       part into FOLDER/model.obj.
//   orvex_scale_export facets COUNT FOLDER memory|generated
//       One mesh of COUNT triangles (a multiple of 2000) in a grid 1000
//       cells wide, written as FOLDER/model.obj. "memory" holds the mesh in
//       the in-memory scene; "generated" makes each vertex and facet when the
//       writer asks for it, so the host holds nothing, and the peak memory
//       left is the plug-in's own.
//   orvex_scale_export images COUNT FOLDER
//       COUNT different images of one size that share one file name
//       (sub<i>/wood.png, as asset packs ship them), consumed as textures of
//       one run exporting into FOLDER/model.obj: every copy needs a name of
//       its own in the texture folder.
//
// It prints the resident memory once the scene is built and after the
// export, so the scene's own size can be told from what the export adds.

#include "OBJConsumer.h"

#include "MemoryScene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace Orvex;

constexpr std::uint32_t gridColumns = 1000;

// Resident memory in MiB, from /proc/self/status.
long ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmRSS:") == 0) {
            return std::atol(line.c_str() + 6) / 1024;
        }
    }
    return -1;
}

// The triangles of a grid gridColumns cells wide, two to a cell.
struct Grid {
    explicit Grid(std::uint32_t facetCount)
        : facets(facetCount), rows(facetCount / (2 * gridColumns)),
          vertices((gridColumns + 1) * (rows + 1)) {}

    MeshPoint3D Vertex(std::uint32_t index) const {
        return {static_cast<double>(index % (gridColumns + 1)),
                static_cast<double>(index / (gridColumns + 1)), 0.0};
    }
    void Corners(std::uint32_t facet, int corners[3]) const {
        const std::uint32_t cell = facet / 2;
        const int low =
            static_cast<int>((cell / gridColumns) * (gridColumns + 1) + cell % gridColumns);
        const int high = low + static_cast<int>(gridColumns) + 1;
        corners[0] = low;
        corners[1] = facet % 2 == 0 ? low + 1 : high + 1;
        corners[2] = facet % 2 == 0 ? high + 1 : high;
    }

    std::uint32_t facets;
    std::uint32_t rows;
    std::uint32_t vertices;
};

class GeneratedFacet : public IMeshFacet {
public:
    std::uint32_t IndexCount() const override { return 3; }
    const int* VertexIndices() const override { return corners; }
    const int* NormalIndices() const override { return nullptr; }
    void TextureIndices(std::uint32_t& setCount, std::uint32_t& stride,
                        const int*& indices) const override {
        setCount = 0;
        stride = 3;
        indices = nullptr;
    }

    int corners[3] = {0, 0, 0};
};

// A grid mesh whose host makes every vertex and facet on request.
class GeneratedGridMesh : public MemoryPolygonMesh {
public:
    GeneratedGridMesh(UTF8String meshId, UTF16String meshName, std::uint32_t facetCount)
        : MemoryPolygonMesh(std::move(meshId), std::move(meshName)), grid_(facetCount) {}

    std::uint32_t VertexCount() const override { return grid_.vertices; }
    MeshPoint3D Vertex(std::uint32_t index) const override { return grid_.Vertex(index); }
    std::uint32_t FacetCount() const override { return grid_.facets; }
    int Facet(std::uint32_t index, const IMeshFacet*& facet) const override {
        grid_.Corners(index, facet_.corners);
        facet = &facet_;
        return 1;
    }

private:
    Grid grid_;
    mutable GeneratedFacet facet_;
};

void AddGridMesh(MemoryScene& scene, std::uint32_t facetCount, bool generated) {
    if (generated) {
        scene.meshes.push_back(std::make_unique<GeneratedGridMesh>("grid", L"Grid", facetCount));
        return;
    }
    MemoryPolygonMesh& mesh = scene.AddMesh("grid", L"Grid");
    const Grid grid(facetCount);
    mesh.vertices.reserve(grid.vertices);
    for (std::uint32_t i = 0; i < grid.vertices; ++i) {
        mesh.vertices.push_back(grid.Vertex(i));
    }
    mesh.facets.reserve(grid.facets);
    for (std::uint32_t f = 0; f < grid.facets; ++f) {
        int corners[3];
        grid.Corners(f, corners);
        mesh.AddFacet({corners[0], corners[1], corners[2]});
    }
}

// The host's text for a path.
UTF16String HostText(const fs::path& path) {
    return UTF16String(UTF8String(path.u8string()));
}

// A triangle with a normal and three texture vertices, referring to all of
// them.
MemoryPolygonMesh& AddTriangle(MemoryScene& scene, const std::string& id) {
    MemoryPolygonMesh& mesh = scene.AddMesh(id.c_str(), L"Triangle");
    mesh.AddVertex(0, 0, 0);
    mesh.AddVertex(1, 0, 0);
    mesh.AddVertex(0, 1, 0);
    mesh.AddNormal(0, 0, 1);
    MemoryTextureCoordinateSet& uv = mesh.AddTextureSet();
    uv.Add(0, 0);
    uv.Add(1, 0);
    uv.Add(0, 1);
    MemoryMeshFacet& facet = mesh.AddFacet({0, 1, 2});
    facet.normalIndices = {0, 0, 0};
    facet.textureIndices = {0, 1, 2};
    return mesh;
}

// A part whose one child is childId.
void AddPart(MemoryScene& scene, const std::string& id, const std::wstring& name,
             const std::string& childId) {
    MemoryPart& part = scene.AddPart(id.c_str(), name.c_str());
    part.children.push_back(childId.c_str());
}

void AddTriangleParts(MemoryScene& scene, std::uint32_t partCount, const fs::path& image) {
    scene.AddTexture("wood", HostText(image));
    MemoryRenderStyle& oak = scene.AddStyle("oak", L"Oak");
    oak.diffuse = Color(0.5, 0.25, 1.0);
    oak.diffuseTextureId = "wood";
    for (std::uint32_t i = 0; i < partCount; ++i) {
        const std::string id = std::to_string(i);
        MemoryPolygonMesh& mesh = AddTriangle(scene, "mesh" + id);
        mesh.renderStyleIds.AddWithUniquenessCheck("oak");
        AddPart(scene, "part" + id, L"Part " + std::to_wstring(i), "mesh" + id);
    }
}

// count images of 4 KiB each, different in their first bytes only, under
// root/sub<i>/wood.png.
void AddSameNamedImages(MemoryScene& scene, std::uint32_t count, const fs::path& root) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const fs::path folder = root / ("sub" + std::to_string(i));
        fs::create_directories(folder);
        std::string pixels = "wood pixels " + std::to_string(i) + " ";
        pixels.resize(4096, '.');
        std::ofstream(folder / "wood.png", std::ios::binary) << pixels;
        scene.AddTexture(("wood" + std::to_string(i)).c_str(), HostText(folder / "wood.png"));
    }
    AddTriangle(scene, "mesh");
    AddPart(scene, "part", L"Part", "mesh");
}

int Usage() {
    std::fprintf(stderr, "usage: orvex_scale_export parts COUNT FOLDER\n"
                         "       orvex_scale_export facets COUNT FOLDER memory|generated\n"
                         "       orvex_scale_export images COUNT FOLDER\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        return Usage();
    }
    const std::string kind = argv[1];
    const unsigned long count = std::strtoul(argv[2], nullptr, 10);
    const fs::path folder = fs::absolute(argv[3]);
    const bool perPart = kind == "parts";
    const bool images = kind == "images";
    const bool facets = kind == "facets";
    const bool generated = argc > 4 && std::string(argv[4]) == "generated";
    if ((!perPart && !images && !facets) || count == 0 || count > 0xFFFFFFFFul ||
        (facets && (count % (2 * gridColumns) != 0 || argc < 5))) {
        return Usage();
    }
    fs::create_directories(folder);

    const auto start = std::chrono::steady_clock::now();
    MemoryScene scene;
    if (perPart) {
        const fs::path image = folder.parent_path() / "scale-wood.png";
        std::ofstream(image, std::ios::binary) << "wood pixels";
        AddTriangleParts(scene, static_cast<std::uint32_t>(count), image);
    } else if (images) {
        AddSameNamedImages(scene, static_cast<std::uint32_t>(count),
                           folder.parent_path() / "scale-images");
    } else {
        AddGridMesh(scene, static_cast<std::uint32_t>(count), generated);
        MemoryPart& part = scene.AddPart("part", L"Part");
        part.children.push_back("grid");
    }
    const auto built = std::chrono::steady_clock::now();
    const long sceneMiB = ResidentMiB();

    OBJConsumerOptions options;
    options.SetFileSaveMode(perPart ? OBJConsumerOptions::FilePerPart
                                    : OBJConsumerOptions::SingleFile);
    {
        OBJConsumer consumer(HostText(folder / "model.obj"), &options);
        scene.Translate(consumer);
    }
    const auto done = std::chrono::steady_clock::now();

    const auto seconds = [](auto from, auto to) {
        return std::chrono::duration<double>(to - from).count();
    };
    std::printf("%s %lu%s: scene built in %.1f s, resident %ld MiB; exported in %.1f s, "
                "resident %ld MiB\n",
                kind.c_str(), count, !facets ? "" : (generated ? " generated" : " in memory"),
                seconds(start, built), sceneMiB, seconds(built, done), ResidentMiB());
    return 0;
}
