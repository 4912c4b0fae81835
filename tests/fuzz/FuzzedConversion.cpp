#include "FuzzedConversion.h"

#include "FuzzInput.h"
#include "FuzzedModel.h"

#include "base/ModelError.h"
#include "base/Terminal.h"
#include "conversion/EmbeddedTextureFolder.h"
#include "conversion/SceneConverter.h"
#include "conversion/ServiceRequest.h"
#include "import/ConfinedIOSystem.h"
#include "run/ProgressConsumer.h"

#include "Exception.h"
#include "MemoryScene.h"
#include "OBJConsumer.h"
#include "OBJConsumerOptions.h"

#include <assimp/scene.h>
#include <boost/filesystem/operations.hpp>
#include <tiny_obj_loader.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace orvex_fuzz {

namespace {

namespace fs = std::filesystem;

// MakeCase appends this to outside.png and CheckOutput searches each output file for it. None of
// the names MakeFuzzedModel picks contains it, so it must stay out of those pools, or a harmless
// name in an OBJ or MTL file would count as a leak.
const std::string secretMarker = "ORVEX-SECRET";

// A 1x1 RGB PNG image.
const std::string pngImage("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00"
                           "\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00"
                           "\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xdf\xc0\x00\x00\x04\x01"
                           "\x01\x80\xc5\x2a\x18\x5d\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60"
                           "\x82",
                           69);

void Write(const fs::path& file, const std::string& content) {
    // Binary mode keeps the image bytes as given; text mode on Windows would alter the line ends
    // inside them.
    std::ofstream out(file, std::ios::binary);
    out << content;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The model's folder and what lies around it.
void MakeCase(const fs::path& folder) {
    fs::create_directories(folder / "model" / "sub");
    fs::create_directories(folder / "out");
    fs::create_directories(folder / "tmp");
    Write(folder / "model" / "wood.png", pngImage);
    Write(folder / "model" / "sub" / "stone.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF");
    // The same name is among the file names an embedded texture may carry, so a file on disk and
    // an embedded texture can compete for it.
    Write(folder / "model" / "emb.png", "not an image");
    Write(folder / "outside.png", pngImage + secretMarker);
}

// The temporary folder for the run, as it was afterwards: TMPDIR on POSIX,
// TMP on Windows, where Boost looks first.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const fs::path& folder) {
        if (const char* value = std::getenv(variable)) {
            // A copy is kept because the text getenv points to may change or go away once the
            // variable is set.
            saved_ = value;
            hadValue_ = true;
        }
        Set(folder.string().c_str());
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    // Null stands for a variable that was not set at all, which on POSIX differs from one set to
    // an empty text.
    ~TemporaryFolder() { Set(hadValue_ ? saved_.c_str() : nullptr); }

private:
#if defined(_WIN32)
    static constexpr const char* variable = "TMP";
    static void Set(const char* value) {
        // Setting an empty value removes the variable on Windows, so null needs no call of its own
        // here.
        _putenv_s(variable, value == nullptr ? "" : value);
    }
#else
    static constexpr const char* variable = "TMPDIR";
    static void Set(const char* value) {
        if (value == nullptr) {
            unsetenv(variable);
        } else {
            setenv(variable, value, 1);
        }
    }
#endif

    std::string saved_;
    bool hadValue_ = false;
};

// Warnings go to the terminal through Printable.
void CheckPrintable(const std::string& line, std::vector<std::string>& problems) {
    for (const char c : orvex_export::Printable(line)) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there
        // and count as below 0x20. The first hit ends the check, so one line gives one problem at
        // most.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            problems.push_back("control character left in a printed line: " + line);
            return;
        }
    }
}

// The libraries an OBJ file names, opened by their path beside it:
// tinyobjloader opens files by their narrow name, which Windows takes for ANSI
// text.
class FolderMaterialReader : public tinyobj::MaterialReader {
public:
    explicit FolderMaterialReader(fs::path folder) : folder_(std::move(folder)) {}

    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* materialMap, std::string* warnings,
                    std::string* errors) override {
        std::ifstream in(folder_ / fs::u8path(name), std::ios::binary);
        if (!in) {
            *warnings += "no material library " + name + "\n";
            return false;
        }
        tinyobj::LoadMtl(materialMap, materials, &in, warnings, errors);
        return true;
    }

private:
    fs::path folder_;
};

void CheckOutput(const fs::path& out, std::vector<std::string>& problems) {
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::string content = Read(entry.path());
        if (content.find(secretMarker) != std::string::npos) {
            problems.push_back("a file from outside the model's folder reached " +
                               entry.path().string());
        }
        if (entry.path().extension() == ".obj") {
            tinyobj::attrib_t attrib;
            std::vector<tinyobj::shape_t> shapes;
            std::vector<tinyobj::material_t> materials;
            std::string warnings;
            std::string errors;
            std::ifstream in(entry.path(), std::ios::binary);
            FolderMaterialReader materialReader(entry.path().parent_path());
            if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warnings, &errors, &in,
                                  &materialReader, false)) {
                problems.push_back("tinyobjloader can't read " + entry.path().u8string() + ": " +
                                   errors);
            }
        }
        if (entry.path().extension() == ".mtl") {
            std::istringstream lines(content);
            for (std::string line; std::getline(lines, line);) {
                if (line.compare(0, 4, "map_") != 0) {
                    continue;
                }
                const std::string image = line.substr(line.find(' ') + 1);
                const fs::path target = (entry.path().parent_path() / image).lexically_normal();
                const std::string relative = target.lexically_relative(out).string();
                if (relative.empty() || relative.compare(0, 2, "..") == 0 ||
                    !fs::is_regular_file(target)) {
                    problems.push_back(entry.path().string() + " maps an image outside " +
                                       out.string() + " or none: " + line);
                }
            }
        }
    }
}

} // namespace

std::vector<std::string> RunFuzzedConversion(const std::uint8_t* data, std::size_t size,
                                             const fs::path& workspace) {
    std::vector<std::string> problems;
    const fs::path folder = workspace / "case";
    fs::remove_all(folder);
    MakeCase(folder);
    const TemporaryFolder temporary(folder / "tmp");

    FuzzInput input(data, size);
    static const char* const extensions[] = {".obj", ".gltf", ".glb", ".fbx"};
    const fs::path modelFile =
        folder / "model" / (std::string("model") + extensions[input.Below(4)]);
    Write(modelFile, "");
    const bool perPart = input.Flag();
    const std::unique_ptr<aiScene> model = MakeFuzzedModel(input);

    std::vector<orvex_export::ExportWarning> warnings;
    std::ostringstream progressLines;
    bool exported = false;
    try {
        Orvex::OBJConsumerOptions options;
        options.SetFileSaveMode(perPart ? Orvex::OBJConsumerOptions::FilePerPart
                                        : Orvex::OBJConsumerOptions::SingleFile);
        Orvex::OBJConsumer consumer(
            Orvex::UTF16String(Orvex::UTF8String((folder / "out" / "model.obj").string())),
            &options);
        const orvex_export::ServiceRequest request =
            orvex_export::ServiceRequest::FromSettings(*consumer.CustomizedServices());
        orvex_export::ConfinedIOSystem files(boost::filesystem::path(modelFile.string()), {});
        orvex_export::EmbeddedTextureFolder embedded("model", 1 << 20);
        Orvex::MemoryScene scene;
        orvex_export::SceneConverter::Convert(
            *model, {modelFile.string(), request, embedded, files, 1 << 20, {}}, scene, warnings);
        orvex_export::ProgressConsumer progress(consumer, &progressLines, scene.parts.size());
        scene.Translate(progress);
        embedded.Remove();
        exported = true;
        for (const std::string& refusal : files.Refusals()) {
            warnings.push_back(orvex_export::ExportWarning{"refused-file", refusal, "", true});
        }
    } catch (const orvex_export::ModelError&) {
    } catch (const Orvex::Exception&) {
    } catch (const boost::filesystem::filesystem_error&) {
    }

    if (!fs::is_empty(folder / "tmp")) {
        problems.push_back("the embedded textures' folder was left in " +
                           (folder / "tmp").string());
    }
    for (const orvex_export::ExportWarning& warning : warnings) {
        CheckPrintable(warning.message, problems);
    }
    // Printed as they are: the part names in them are escaped already.
    for (const char c : progressLines.str()) {
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) {
            problems.push_back("control character in the progress lines: " + progressLines.str());
            break;
        }
    }
    CheckOutput(folder / "out", problems);
    if (exported && !fs::exists(folder / "out" / "model.obj") && !perPart) {
        problems.push_back("exported, yet no " + (folder / "out" / "model.obj").string());
    }
    fs::remove_all(folder);
    return problems;
}

} // namespace orvex_fuzz
