// Reads exported OBJ files back with tinyobjloader, an independent reader,
// for the batch tests: each must parse without a warning, hold vertices and
// faces, and every texture map its MTL file names must exist.
//   orvex_obj_check FILE.obj...
// Prints one line per file; the exit status is 1 when any file fails.

#include <tiny_obj_loader.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

bool CheckMap(const fs::path& folder, const std::string& map, const std::string& objName) {
    if (map.empty() || fs::is_regular_file(folder / fs::u8path(map)))
        return true;
    std::fprintf(stderr, "%s: the texture map '%s' does not exist\n", objName.c_str(), map.c_str());
    return false;
}

bool CheckObjFile(const fs::path& objPath) {
    const std::string name = objPath.string();
    tinyobj::ObjReaderConfig config;
    config.triangulate = false;
    config.mtl_search_path = objPath.parent_path().string();
    tinyobj::ObjReader reader;
    if (!reader.ParseFromFile(name, config)) {
        std::fprintf(stderr, "%s: does not parse: %s\n", name.c_str(), reader.Error().c_str());
        return false;
    }
    if (!reader.Warning().empty()) {
        std::fprintf(stderr, "%s: warning: %s\n", name.c_str(), reader.Warning().c_str());
        return false;
    }
    size_t faces = 0;
    for (const tinyobj::shape_t& shape : reader.GetShapes())
        faces += shape.mesh.num_face_vertices.size();
    const size_t vertices = reader.GetAttrib().vertices.size() / 3;
    if (vertices == 0 || faces == 0) {
        std::fprintf(stderr, "%s: holds %zu vertices and %zu faces\n", name.c_str(), vertices,
                     faces);
        return false;
    }
    bool mapsFound = true;
    for (const tinyobj::material_t& material : reader.GetMaterials()) {
        for (const std::string* map :
             {&material.diffuse_texname, &material.ambient_texname, &material.specular_texname,
              &material.bump_texname, &material.alpha_texname})
            mapsFound = CheckMap(objPath.parent_path(), *map, name) && mapsFound;
    }
    std::printf("%s: %zu vertices, %zu faces, %zu materials\n", name.c_str(), vertices, faces,
                reader.GetMaterials().size());
    return mapsFound;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvex_obj_check FILE.obj...\n");
        return 2;
    }
    bool allGood = true;
    for (int index = 1; index < argc; ++index)
        allGood = CheckObjFile(argv[index]) && allGood;
    return allGood ? 0 : 1;
}
