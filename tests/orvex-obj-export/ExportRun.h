#pragma once

#include <tiny_obj_loader.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvex_test {

// One run of the exporter in this process, with what it printed.
struct ExportRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The export runs as the program runs it: its reading, conversion and
// writing in a worker process (the program's executable), this process
// passing on what it prints and writing the report.
ExportRun RunExport(const std::vector<std::string>& arguments, bool showProgress = false);
// All of it in this process, for tests that change what this process may do
// (FolderPermissionsEnforced), which a worker started from it would not
// inherit.
ExportRun RunExportInProcess(const std::vector<std::string>& arguments, bool showProgress = false);

// Root reads and writes every folder whatever its permissions; for as long as
// this lives, the process gives up that override so that they count. Only
// the effective capabilities change: the destructor takes the override back.
// Does nothing for other users, and outside Linux.
class FolderPermissionsEnforced {
public:
    FolderPermissionsEnforced();
    FolderPermissionsEnforced(const FolderPermissionsEnforced&) = delete;
    FolderPermissionsEnforced& operator=(const FolderPermissionsEnforced&) = delete;
    ~FolderPermissionsEnforced();

private:
    // The capability sets as they were, in the kernel's layout.
    std::uint32_t saved_[6] = {};
    bool dropped_ = false;
};

// A model of assimp-testmodels, by its path below the package's folder; fails
// the test when the package is not installed.
std::string TestModel(const std::string& relativePath);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// An OBJ file as tinyobjloader reads it, polygons kept; fails the test when
// it doesn't parse.
struct ObjContent {
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warnings;
};
ObjContent ReadObj(const std::filesystem::path& objFile);

} // namespace orvex_test
