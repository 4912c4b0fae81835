#include "consumer/OBJConsumerImpl.h"

#include "names/DerivedNames.h"
#include "textures/ChooseTextureFolder.h"

#include <exception>

namespace Orvex {

const UTF8String formatId("29C69632-17CA-48E2-8203-4647C74D0CEB");

OBJConsumerImpl::OBJConsumerImpl(const UTF16String& path, OBJConsumerOptions* consumerOptions)
    : outputPath(path), options(consumerOptions), serviceSettings(nullptr), sceneCache(nullptr),
      filesWritten(0), groupCount(0), vertexBase(1), uvBase(1), normalBase(1), facetCount(0),
      eventManager(nullptr), usesMaterials(false), groupNames(nullptr), partFileNames(nullptr),
      materialNames(nullptr) {
    // The members are plain owning pointers, so a failure part-way releases by
    // hand what was made so far, in reverse order, before it leaves.
    try {
        textureFolder = ChooseTextureFolder(outputPath);
        writtenPaths.Add(outputPath);
        writtenPaths.Add(UTF16String(MtlPath(UTF8String(outputPath))));
        writtenPaths.Add(textureFolder);
        defaultColor = Color(1.0, 1.0, 1.0);
        serviceSettings = MakeServiceSettings();
        groupNames = new UniqueName;
        groupNames->SetDelimiter(UTF16String(UTF8String(":")));
        partFileNames = new UniqueName;
        partFileNames->SetDelimiter(UTF16String(UTF8String("_")));
        materialNames = new MaterialNameTable;
    } catch (...) {
        delete partFileNames;
        delete groupNames;
        delete serviceSettings;
        throw;
    }
}

OBJConsumerImpl::~OBJConsumerImpl() {
    delete serviceSettings;
    delete sceneCache;
    delete groupNames;
    delete partFileNames;
    delete materialNames;
}

void OBJConsumerImpl::BeginProcess(const EventManager* manager, const IUniverse* universe) {
    eventManager = manager;
    // A host that begins a run without ending the last one gets a fresh cache;
    // nothing of the abandoned run is resolved any more.
    SceneCache* freshCache = new SceneCache;
    delete sceneCache;
    sceneCache = freshCache;
    materialNames->ForgetStyles();
    // Nor is anything of its set committed.
    pendingFiles.Discard();
    pendingSetFailed = false;
    exceptionsAtBegin = std::uncaught_exceptions();
    if (universe != nullptr && universe->DefaultColor(defaultColor) == ValueNotSpecified) {
        universe->FallbackColor(defaultColor);
    }
}

// The run's set takes its place only when the run ended as a run should:
// not after one of its files failed (the set would then mix new files with
// the earlier ones of the part that failed), and not while an exception that
// came after BeginProcess is on its way, as when a host ends the run from a
// destructor while its own error (an interrupt, a failed read) passes. The
// run is closed first, so a commit that throws leaves the consumer idle.
void OBJConsumerImpl::EndProcess() {
    delete sceneCache;
    sceneCache = nullptr;
    materialNames->ForgetStyles();
    const bool givenUp = pendingSetFailed || std::uncaught_exceptions() > exceptionsAtBegin;
    pendingSetFailed = false;
    if (givenUp) {
        pendingFiles.Discard();
    } else {
        pendingFiles.Commit(filesWritten);
    }
}

IsValueSpecifiedEnum OBJConsumerImpl::SupportedExtensions(IdSet& formats) const {
    formats.AddWithUniquenessCheck(formatId);
    return ValueSpecified;
}

ModelingServiceSettings* OBJConsumerImpl::CustomizedServices() const {
    return serviceSettings;
}

} // namespace Orvex
