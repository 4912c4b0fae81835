#include "ExportRun.h"

#include "ExportCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#endif

namespace orvex_test {

namespace {

ExportRun Run(const std::vector<std::string>& arguments, bool showProgress,
              const char* workerProgram) {
    std::ostringstream out;
    std::ostringstream err;
    ExportRun run;
    run.status = orvex_export::ExportCommand::Run(arguments, out, err, showProgress,
                                                  orvex_export::ExportCommand::Ending::TearDown,
                                                  workerProgram);
    run.out = out.str();
    run.err = err.str();
    return run;
}

} // namespace

ExportRun RunExport(const std::vector<std::string>& arguments, bool showProgress) {
#if defined(_WIN32)
    // The program reads in one process on Windows (main.cpp passes no
    // worker), and so do its tests.
    return Run(arguments, showProgress, "");
#else
    return Run(arguments, showProgress, ORVEX_OBJ_EXPORT_PROGRAM);
#endif
}

ExportRun RunExportInProcess(const std::vector<std::string>& arguments, bool showProgress) {
    return Run(arguments, showProgress, "");
}

#ifdef __linux__
namespace {

constexpr std::uint32_t fileAccessOverrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

} // namespace

FolderPermissionsEnforced::FolderPermissionsEnforced() {
    static_assert(sizeof(saved_) == 2 * sizeof(__user_cap_data_struct), "two capability words");
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2];
    if (syscall(SYS_capget, &header, data) != 0 || (data[0].effective & fileAccessOverrides) == 0) {
        return;
    }
    std::memcpy(saved_, data, sizeof(saved_));
    data[0].effective &= ~fileAccessOverrides;
    dropped_ = syscall(SYS_capset, &header, data) == 0;
}

FolderPermissionsEnforced::~FolderPermissionsEnforced() {
    if (dropped_) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2];
        std::memcpy(data, saved_, sizeof(saved_));
        syscall(SYS_capset, &header, data);
    }
}
#else
FolderPermissionsEnforced::FolderPermissionsEnforced() = default;
FolderPermissionsEnforced::~FolderPermissionsEnforced() = default;
#endif

std::string TestModel(const std::string& relativePath) {
    const std::filesystem::path model = std::filesystem::path(ORVEX_ASSIMP_MODELS) / relativePath;
    EXPECT_TRUE(std::filesystem::exists(model))
        << model << " is missing: scripts/setup-debian.sh installs assimp-testmodels";
    return model.string();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

namespace {

// tinyobjloader opens files by their narrow name, which on Windows is ANSI
// text: the files are opened here by their path, and it reads the streams.
class FolderMaterialReader : public tinyobj::MaterialReader {
public:
    explicit FolderMaterialReader(std::filesystem::path folder) : folder_(std::move(folder)) {}

    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* materialMap, std::string* warnings,
                    std::string* errors) override {
        std::ifstream in(folder_ / std::filesystem::u8path(name), std::ios::binary);
        if (!in) {
            *warnings += "no material library " + name + "\n";
            return false;
        }
        tinyobj::LoadMtl(materialMap, materials, &in, warnings, errors);
        return true;
    }

private:
    std::filesystem::path folder_;
};

} // namespace

ObjContent ReadObj(const std::filesystem::path& objFile) {
    ObjContent content;
    std::ifstream in(objFile, std::ios::binary);
    EXPECT_TRUE(in) << objFile << ": cannot open it";
    FolderMaterialReader materials(objFile.parent_path());
    std::string errors;
    const bool parsed =
        in && tinyobj::LoadObj(&content.attrib, &content.shapes, &content.materials,
                               &content.warnings, &errors, &in, &materials, false, false);
    EXPECT_TRUE(parsed) << objFile << ": " << errors;
    if (!parsed) {
        content = ObjContent();
    }
    return content;
}

} // namespace orvex_test
