#include "ExportRun.h"

#include "ExportCommand.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orvex_test {

ExportRun RunExport(const std::vector<std::string>& arguments, bool showProgress) {
    std::ostringstream out;
    std::ostringstream err;
    ExportRun run;
    run.status = orvex_export::ExportCommand::Run(arguments, out, err, showProgress);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::string TestModel(const std::string& relativePath) {
    const std::filesystem::path model = std::filesystem::path(ORVEX_ASSIMP_MODELS) / relativePath;
    EXPECT_TRUE(std::filesystem::exists(model))
        << model << " is missing: scripts/setup-debian.sh installs assimp-testmodels";
    return model.string();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // "a\n\nb\n" gives "a", "" and "b": a final line end adds no empty line.
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

ObjContent ReadObj(const std::filesystem::path& objFile) {
    tinyobj::ObjReaderConfig config;
    // A quad stays one face of four corners, not two triangles.
    config.triangulate = false;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    ObjContent content;
    const bool parsed = reader.ParseFromFile(objFile.string(), config);
    EXPECT_TRUE(parsed) << objFile << ": " << reader.Error();
    if (parsed) {
        content.attrib = reader.GetAttrib();
        content.shapes = reader.GetShapes();
        content.materials = reader.GetMaterials();
        content.warnings = reader.Warning();
    }
    return content;
}

} // namespace orvex_test
