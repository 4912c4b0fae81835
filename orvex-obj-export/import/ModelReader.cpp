#include "import/ModelReader.h"

#include "base/ModelError.h"
#include "base/PathText.h"
#include "base/SignalName.h"
#include "import/ConfinedIOSystem.h"
#include "import/DeclaredCounts.h"
#include "import/DirectReader.h"
#include "import/GltfAccessors.h"
#include "import/NodeDepth.h"
#include "import/PointsAndLines.h"
#include "run/InterruptSignals.h"
#include "run/ResidentMemory.h"

#include <assimp/BaseImporter.h>
#include <assimp/DefaultLogger.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/thread/thread.hpp>
#include <functional>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <locale>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace orvex_export {

// What an import shares between the thread it runs on and the one that
// waits for it. The thread holds it too, so that an import left running
// never outlives what it uses.
struct ModelReader::Import {
    // Handed back first: the importer would delete it.
    ~Import() { importer.SetIOHandler(nullptr); }

    // Asks the import to end; the first reason given is the one reported.
    void Stop(const std::string& reason, FailureKind kind = FailureKind::Input) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!stopping.load()) {
            stopReason = reason;
            stopKind = kind;
            stopping.store(true);
        }
    }

    // Called where assimp calls back into this program, on the import's
    // thread: assimp's readers catch the exception and fail the import.
    void ThrowIfStopping() const {
        if (stopping.load()) {
            throw std::runtime_error("the import was ended");
        }
    }

    // Declared before the importer, so that it goes after it.
    std::shared_ptr<Assimp::IOSystem> files;
    Assimp::Importer importer;

    // Read on the import's thread while it runs, by the waiting one after.
    std::vector<std::string> errors;
    std::uint64_t errorCount = 0;
    std::string failure;
    // A ModelError of the checks before reading, whole.
    std::string refusal;

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Given up on: the waiting thread went on without it.
    bool leftRunning = false;
    const aiScene* scene = nullptr;
    // The mesh the program's own reader read instead of assimp, if it did.
    std::unique_ptr<DirectMesh> direct;
    std::atomic<bool> stopping{false};
    std::string stopReason;
    FailureKind stopKind = FailureKind::Input;
    // How far the import is, from 0 to 1.
    std::atomic<float> fraction{0};
};

namespace {

constexpr std::size_t importStackBytes = std::size_t{512} << 20;
constexpr std::chrono::milliseconds checkInterval(20);
// How long an import asked to end may take to get to a point where it
// calls back.
constexpr std::chrono::seconds stopGrace(2);

// Imports ended and left running on their threads, each until its reader
// returns.
std::atomic<int> importsLeftRunning{0};

// Collects assimp's error messages, which its readers log when they recover
// from a fault in the file. The logger owns the stream.
class ErrorCollector : public Assimp::LogStream {
public:
    explicit ErrorCollector(std::shared_ptr<ModelReader::Import> import)
        : import_(std::move(import)) {}

    void write(const char* message) override {
        ModelReader::Import& import = *import_;
        if (++import.errorCount > ModelReader::endingErrorCount) {
            import.Stop(
                "its reader reported more than " + std::to_string(ModelReader::endingErrorCount) +
                " errors, which no model that can be read makes" +
                (import.errors.empty() ? std::string() : "; the first: " + import.errors[0]));
            import.ThrowIfStopping();
        }
        if (import.errors.size() < ModelReader::keptErrors) {
            std::string text(message);
            // Messages come as "Error, T0: <text>\n".
            const std::string::size_type start = text.find(": ");
            if (text.compare(0, 6, "Error,") == 0 && start != std::string::npos) {
                text.erase(0, start + 2);
            }
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
                text.pop_back();
            }
            import.errors.push_back(text);
        }
        import.ThrowIfStopping();
    }

private:
    std::shared_ptr<ModelReader::Import> import_;
};

// The levels of the deepest branch of the tree, counted without recursion;
// stops counting past limit, which also ends the walk of a tree whose
// children lead back to an ancestor.
unsigned NodeDepth(const aiNode& root, unsigned limit) {
    std::vector<std::pair<const aiNode*, unsigned>> pending{{&root, 1}};
    unsigned deepest = 0;
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (depth > limit) {
            break;
        }
        for (unsigned i = 0; node->mChildren != nullptr && i < node->mNumChildren; ++i) {
            if (node->mChildren[i] != nullptr) {
                pending.emplace_back(node->mChildren[i], depth + 1);
            }
        }
    }
    return deepest;
}

// assimp's progress calls: where an import asked to stop ends, and where a
// tree too deep for assimp's recursive validation is refused. assimp reports
// the file read once before its reader runs and once after, with the scene
// in place and before any post-processing.
class StopCheck : public Assimp::ProgressHandler {
public:
    explicit StopCheck(ModelReader::Import& import) : import_(import) {}

    bool Update(float) override {
        import_.ThrowIfStopping();
        return true;
    }

    // Reading is taken for the first half of the import, post-processing
    // for the second.
    void UpdateFileRead(int step, int steps) override {
        import_.ThrowIfStopping();
        if (steps > 0 && step >= 0 && step <= steps) {
            import_.fraction.store(0.5f * static_cast<float>(step) / static_cast<float>(steps));
        }
        if (++fileReadCalls_ % 2 != 0) {
            return;
        }
        const aiScene* scene = import_.importer.GetScene();
        if (scene != nullptr && scene->mRootNode != nullptr &&
            NodeDepth(*scene->mRootNode, ModelReader::maxNodeDepth) > ModelReader::maxNodeDepth) {
            import_.failure = "its node tree is more than " +
                              std::to_string(ModelReader::maxNodeDepth) + " levels deep";
            throw std::runtime_error(import_.failure);
        }
    }

    void UpdatePostProcess(int step, int steps) override {
        import_.ThrowIfStopping();
        if (steps > 0 && step >= 0 && step <= steps) {
            import_.fraction.store(0.5f +
                                   0.5f * static_cast<float>(step) / static_cast<float>(steps));
        }
    }

private:
    // The importer owns this handler, and is part of the import.
    ModelReader::Import& import_;
    unsigned fileReadCalls_ = 0;
};

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// The reader assimp will give the file, chosen as it chooses: the one
// reader whose extension ends the name, the first of several that claims
// the content, or, when none has the extension, the first reader that
// claims the content.
Assimp::BaseImporter* ChosenReader(const Assimp::Importer& importer, const std::string& utf8Path) {
    std::vector<Assimp::BaseImporter*> byExtension;
    for (std::size_t i = 0; i < importer.GetImporterCount(); ++i) {
        Assimp::BaseImporter* reader = importer.GetImporter(i);
        std::set<std::string> extensions;
        reader->GetExtensionList(extensions);
        for (const std::string& extension : extensions) {
            if (boost::algorithm::iends_with(utf8Path, "." + extension, std::locale::classic())) {
                byExtension.push_back(reader);
                break;
            }
        }
    }
    if (byExtension.size() == 1) {
        return byExtension[0];
    }
    Assimp::IOSystem* files = importer.GetIOHandler();
    for (Assimp::BaseImporter* reader : byExtension) {
        if (reader->CanRead(utf8Path, files, true)) {
            return reader;
        }
    }
    for (std::size_t i = 0; i < importer.GetImporterCount(); ++i) {
        Assimp::BaseImporter* reader = importer.GetImporter(i);
        if (reader->CanRead(utf8Path, files, true)) {
            return reader;
        }
    }
    return nullptr;
}

// A GLB file's header declares the file's length and its first chunk's
// (glTF 1: its content's); assimp's readers reserve what they say before
// reading, when asked only whether they can read the file, too: a 400-byte
// file asked for 1.9 GB. Refused when either is past the file's end.
void CheckGlbLengths(Assimp::IOSystem& files, const std::string& utf8Path) {
    // Through the confined file system: a regular file below the roots, and
    // a FIFO put in the model's place neither opens nor blocks.
    const std::unique_ptr<Assimp::IOStream, std::function<void(Assimp::IOStream*)>> in(
        files.Open(utf8Path.c_str(), "rb"),
        [&files](Assimp::IOStream* stream) { files.Close(stream); });
    unsigned char header[20] = {};
    if (in == nullptr || in->Read(header, 1, sizeof(header)) != sizeof(header) ||
        std::memcmp(header, "glTF", 4) != 0) {
        return;
    }
    const auto at = [&header](int offset) {
        return std::uint64_t{header[offset]} | std::uint64_t{header[offset + 1]} << 8 |
               std::uint64_t{header[offset + 2]} << 16 | std::uint64_t{header[offset + 3]} << 24;
    };
    const std::uint64_t size = in->FileSize();
    if (at(8) > size || at(12) > size - sizeof(header)) {
        throw ModelError("cannot read '" + utf8Path + "': its GLB header declares " +
                         std::to_string(std::max(at(8), at(12))) + " bytes, and the file holds " +
                         std::to_string(size));
    }
}

// The checks of what assimp's reader for the file would take on trust:
// counts its header declares (glTF: its accessors), and how deep its node
// tree nests. Throws
// ModelError. glTF comes first: assimp's glTF readers parse the whole JSON
// (recursively) already to say whether they can read a file, which they are
// asked for names ending in .gltf or .glb and for names without extension.
void CheckBeforeReading(const Assimp::Importer& importer, const std::string& utf8Path) {
    const std::string extension = boost::algorithm::to_lower_copy(
        Utf8FromPath(PathFromUtf8(utf8Path).extension()), std::locale::classic());
    const bool gltfChecked = extension == ".gltf" || extension == ".glb" || extension.empty();
    // Whatever the name: assimp's readers tell GLB files by their content.
    if (Assimp::IOSystem* files = importer.GetIOHandler()) {
        CheckGlbLengths(*files, utf8Path);
    }
    if (gltfChecked) {
        CheckNodeDepth(utf8Path, NestedFormat::Gltf, ModelReader::maxNodeDepth);
        CheckGltfAccessors(utf8Path);
    }
    Assimp::BaseImporter* reader = ChosenReader(importer, utf8Path);
    if (reader == nullptr) {
        return;
    }
    std::set<std::string> extensions;
    reader->GetExtensionList(extensions);
    const std::pair<const char*, CountedFormat> counted[] = {
        {"ply", CountedFormat::Ply}, {"off", CountedFormat::Off}, {"stl", CountedFormat::Stl}};
    for (const auto& [extension, format] : counted) {
        if (extensions.count(extension) != 0) {
            CheckDeclaredCounts(utf8Path, format);
        }
    }
    if (!gltfChecked && (extensions.count("gltf") != 0 || extensions.count("glb") != 0)) {
        CheckNodeDepth(utf8Path, NestedFormat::Gltf, ModelReader::maxNodeDepth);
        CheckGltfAccessors(utf8Path);
    }
    if (extensions.count("dae") != 0) {
        CheckNodeDepth(utf8Path, NestedFormat::Collada, ModelReader::maxNodeDepth);
    }
}

// Whether a texture of some material has a UV transform. assimp's
// TransformUVCoords step costs time quadratic in the materials even when it
// has nothing to do (135 s for 100,000 textured materials of an OBJ file),
// so it runs only for a scene that needs it.
bool HasUvTransform(const aiScene& scene) {
    for (unsigned i = 0; scene.mMaterials != nullptr && i < scene.mNumMaterials; ++i) {
        const aiMaterial* material = scene.mMaterials[i];
        for (unsigned j = 0; material != nullptr && j < material->mNumProperties; ++j) {
            const aiMaterialProperty* property = material->mProperties[j];
            if (property != nullptr &&
                std::strcmp(property->mKey.C_Str(), _AI_MATKEY_UVTRANSFORM_BASE) == 0) {
                return true;
            }
        }
    }
    return false;
}

// Why the import must end now and the kind of that end; an empty reason
// while it may go on.
std::pair<std::string, FailureKind> LimitReached(const ImportLimits& limits,
                                                 std::chrono::steady_clock::time_point start) {
    if (const int sig = InterruptSignals::Received()) {
        return {"interrupted by " + SignalName(sig), FailureKind::Interrupted};
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (limits.seconds && elapsed.count() > *limits.seconds) {
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text << "the import ran past --timeout " << *limits.seconds << " s and was ended";
        return {text.str(), FailureKind::Timeout};
    }
    if (limits.memoryBytes) {
        const std::uint64_t used = ResidentMemoryBytes();
        if (used > *limits.memoryBytes) {
            return {"the import took " + std::to_string(used) +
                        " bytes of memory, past --max-memory " +
                        std::to_string(*limits.memoryBytes) + ", and was ended",
                    FailureKind::MemoryLimit};
        }
    }
    return {std::string(), FailureKind::Input};
}

} // namespace

ModelReader::ModelReader(std::shared_ptr<Assimp::IOSystem> files)
    : import_(std::make_shared<Import>()) {
    import_->files = std::move(files);
    import_->importer.SetIOHandler(import_->files.get());
    // No log file and no default streams: only the errors are wanted. The
    // logger is process-wide, so one reader at a time.
    Assimp::DefaultLogger::create(nullptr, Assimp::Logger::NORMAL, 0);
    Assimp::DefaultLogger::get()->attachStream(new ErrorCollector(import_), Assimp::Logger::Err);
    import_->importer.SetProgressHandler(new StopCheck(*import_));
}

ModelReader::~ModelReader() {
    // An import left running still logs; the process ends soon after.
    if (importsLeftRunning.load() == 0) {
        Assimp::DefaultLogger::kill();
    }
}

const std::vector<std::string>& ModelReader::RecoveredErrors() const {
    return import_->errors;
}

std::uint64_t ModelReader::UnkeptErrorCount() const {
    return import_->errorCount - import_->errors.size();
}

void ModelReader::SetProgressListener(std::function<void(float)> listener) {
    progressListener_ = std::move(listener);
}

const DirectMesh* ModelReader::DirectlyRead() const {
    return import_->direct.get();
}

void ModelReader::CheckBeforeReading(const std::shared_ptr<Assimp::IOSystem>& files,
                                     const std::string& utf8Path) {
    Assimp::Importer importer;
    importer.SetIOHandler(files.get());
    try {
        orvex_export::CheckBeforeReading(importer, utf8Path);
    } catch (...) {
        // Handed back first: the importer would delete it.
        importer.SetIOHandler(nullptr);
        throw;
    }
    importer.SetIOHandler(nullptr);
}

bool ModelReader::ImportStillRunning() {
    return importsLeftRunning.load() > 0;
}

const aiScene& ModelReader::Read(const std::string& utf8Path, bool triangulate,
                                 const ImportLimits& limits) {
    if (ImportStillRunning()) {
        throw ModelError("cannot read '" + utf8Path + "': an earlier import is still running");
    }
    Import& import = *import_;
    import.errors.clear();
    import.errorCount = 0;
    import.failure.clear();
    import.refusal.clear();
    import.done = false;
    import.scene = nullptr;
    import.direct.reset();
    import.stopping.store(false);
    import.stopReason.clear();
    import.fraction.store(0);

    unsigned int steps = aiProcess_ValidateDataStructure;
    if (triangulate) {
        steps |= aiProcess_Triangulate;
    }

    const auto start = std::chrono::steady_clock::now();
    deadline_.reset();
    deadline_ = std::make_unique<RunDeadline>(limits.seconds);
    boost::thread::attributes attributes;
    attributes.set_stack_size(importStackBytes);
    // By its absolute path: the paths assimp builds from it must not depend
    // on the working folder, where relative ones would start.
    const std::string absolutePath =
        Utf8FromPath(boost::filesystem::absolute(PathFromUtf8(utf8Path)));
    boost::thread thread(attributes, [shared = import_, utf8Path = absolutePath,
                                      shownPath = utf8Path, steps] {
        // The checks run here too: they ask assimp's readers, whose own
        // checks may recurse as deep as the file nests.
        const aiScene* scene = nullptr;
        try {
            orvex_export::CheckBeforeReading(shared->importer, utf8Path);
            shared->direct = DirectReader::Read(
                utf8Path, *shared->files, (steps & aiProcess_Triangulate) != 0, [&](float read) {
                    shared->ThrowIfStopping();
                    shared->fraction.store(read);
                });
            if (shared->direct) {
                scene = shared->direct->materials.get();
            } else {
                scene = shared->importer.ReadFile(utf8Path.c_str(), steps);
                if (scene == nullptr && IsFacelessMeshError(shared->importer.GetErrorString())) {
                    // The second read clears the first one's error, which
                    // stays the reason when the model holds faces too.
                    const std::string firstError = OneLine(shared->importer.GetErrorString());
                    std::uint64_t count = 0;
                    if (CountPointsAndLines(shared->importer.ReadFile(utf8Path.c_str(), 0),
                                            count)) {
                        shared->refusal = NothingButPointsAndLines(shownPath, count);
                    } else {
                        shared->failure = firstError;
                    }
                    shared->importer.FreeScene();
                }
                if (scene != nullptr && HasUvTransform(*scene)) {
                    scene = shared->importer.ApplyPostProcessing(aiProcess_TransformUVCoords);
                }
            }
        } catch (const ModelError& refusal) {
            shared->refusal = refusal.what();
        } catch (const std::exception& error) {
            shared->failure = error.what();
        }
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->scene = scene;
        shared->done = true;
        if (shared->leftRunning) {
            --importsLeftRunning;
        }
        shared->finished.notify_all();
    });

    std::unique_lock<std::mutex> lock(import.mutex);
    std::optional<std::chrono::steady_clock::time_point> stopDeadline;
    while (!import.done) {
        import.finished.wait_for(lock, checkInterval);
        if (import.done) {
            break;
        }
        if (progressListener_) {
            lock.unlock();
            // Readers that report no steps (PLY, STL) show the share of the
            // model's bytes read, as the first half of the import.
            const auto* confined = dynamic_cast<const ConfinedIOSystem*>(import.files.get());
            const float bytesShare = confined != nullptr ? 0.5f * confined->ReadShare() : 0.0f;
            progressListener_(std::max(import.fraction.load(), bytesShare));
            lock.lock();
            if (import.done) {
                break;
            }
        }
        if (!stopDeadline) {
            const auto [reason, kind] = LimitReached(limits, start);
            if (!reason.empty()) {
                lock.unlock();
                import.Stop(reason, kind);
                lock.lock();
                stopDeadline = std::chrono::steady_clock::now() + stopGrace;
            }
        } else if (std::chrono::steady_clock::now() > *stopDeadline) {
            import.leftRunning = true;
            ++importsLeftRunning;
            const std::string reason = import.stopReason;
            const FailureKind kind = import.stopKind;
            lock.unlock();
            thread.detach();
            throw ModelError("cannot read '" + utf8Path + "': " + reason, kind);
        }
    }
    lock.unlock();
    thread.join();

    if (import.stopping.load()) {
        throw ModelError("cannot read '" + utf8Path + "': " + import.stopReason, import.stopKind);
    }
    if (!import.refusal.empty()) {
        throw ModelError(import.refusal);
    }
    if (import.scene == nullptr) {
        const std::string reason =
            import.failure.empty() ? OneLine(import.importer.GetErrorString()) : import.failure;
        // No reader takes the file by its name or its first bytes.
        const bool unsupported = import.failure.empty() &&
                                 ChosenReader(import.importer, utf8Path) == nullptr &&
                                 import.files->Exists(utf8Path.c_str());
        throw ModelError("cannot read '" + utf8Path + "': " + reason,
                         unsupported ? FailureKind::UnsupportedFormat : FailureKind::Input);
    }
    if (import.direct) {
        return *import.scene;
    }
    if (import.scene->mNumMeshes == 0 || import.scene->mRootNode == nullptr) {
        throw ModelError("cannot export '" + utf8Path + "': it holds no polygon mesh");
    }
    return *import.scene;
}

} // namespace orvex_export
