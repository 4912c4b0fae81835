#include "consumer/OBJConsumerImpl.h"

#include "names/DerivedNames.h"
#include "writer/FileWriteError.h"

#include "AssertOption.h"

#include <string>

namespace Orvex {

void OBJConsumerImpl::ResolveChild(const UTF8String& id) {
    if (sceneCache == nullptr) {
        return;
    }
    const auto mesh = sceneCache->meshMap.find(id);
    if (mesh != sceneCache->meshMap.end()) {
        sceneCache->pendingMeshes.push_back(mesh->second);
        return;
    }
    const auto geometricSet = sceneCache->geometricSetMap.find(id);
    if (geometricSet == sceneCache->geometricSetMap.end()) {
        return;
    }
    // One level only: a set inside the set is not followed.
    const IGeometricSet* set = geometricSet->second;
    const std::uint64_t childCount = set->ChildCount();
    for (std::uint64_t j = 0; j < childCount; ++j) {
        EnqueueMesh(set->Child(j).Id());
    }
}

// The part's name goes into the output file's name (PartObjPath), made
// unique by partFileNames; a name whose OBJ file or MTL library would take a
// path the consumer already writes (another part's files, the output path's,
// the texture folder), in any case of its letters, is passed over for the
// next unique name. A name whose file names pass maxFileNameBytes is never
// taken, as cut back to the limit it would no longer be told apart from the
// next. Ends: the generator's names for one part name only grow longer (the
// name, then the name with "_" and a rising number), so the first that is
// too long ends the search with FileException, before anything is written
// or held; and each held path rules out at most one name as an OBJ file and
// one as an MTL library, since two of them differ in their numbers, also
// once folded.
UTF8String OBJConsumerImpl::PartFilePath(const UTF8String& path, IPart* part) {
    const UTF16String name = PartFileNamePart(path, part->Name());
    for (;;) {
        const UTF16String unique = partFileNames->MakeUniqueName(name);
        const UTF8String objPath = PartObjPath(path, unique);
        if (!FileNamesFitUncut(objPath)) {
            throw FileWriteError(objPath,
                                 UTF8String("File name too long: no name of the part's own fits "
                                            "in " +
                                            std::to_string(maxFileNameBytes) + " bytes"));
        }
        const UTF16String obj(objPath);
        const UTF16String mtl(MtlPath(objPath));
        if (!writtenPaths.Holds(obj) && !writtenPaths.Holds(mtl)) {
            writtenPaths.Add(obj);
            writtenPaths.Add(mtl);
            return objPath;
        }
    }
}

ConsumptionReturnTypeEnum OBJConsumerImpl::Consume(IPart* part) {
    if (sceneCache == nullptr) {
        return ConsumptionReleasesObject;
    }
    AssertOption::IsAssertEnabled();
    const std::uint64_t childCount = part->ChildCount();
    if (childCount == 0) {
        return ConsumptionReleasesObject;
    }
    const IdSet styleIds = part->RenderStyleIds();
    if (styleIds.Size() > 0) {
        defaultMaterialId = styleIds.At(0);
        usesMaterials = true;
    }
    sceneCache->pendingMeshes.clear();
    for (std::uint64_t i = 0; i < childCount; ++i) {
        ResolveChild(part->Child(i).Id());
    }
    // Written even when no child resolved: the file then has no groups.
    if (options->FileSaveMode() == OBJConsumerOptions::FilePerPart) {
        WriteSetFile(part);
    } else {
        WriteObjFile(UTF8String(outputPath));
    }
    sceneCache->pendingMeshes.clear();
    return ConsumptionReleasesObject;
}

// Under FilePerPart a run's files are one set: each is written as its part
// comes, and all take their places at EndProcess. When one can't be written,
// none of them does: committing the others would put new files beside the
// failed part's earlier ones, a set that no export wrote, where the user
// expects the earlier export whole beside the error. So the files written so
// far are removed at once, and the rest of the run writes nothing more of
// the set (a part then writes nothing and is not counted); the next run
// starts a new set.
void OBJConsumerImpl::WriteSetFile(IPart* part) {
    if (pendingSetFailed) {
        return;
    }
    try {
        const UTF8String path =
            part != nullptr ? PartFilePath(UTF8String(outputPath), part) : UTF8String(outputPath);
        WriteObjFile(path, FileCommit::AtRunEnd);
    } catch (...) {
        pendingFiles.Discard();
        pendingSetFailed = true;
        throw;
    }
}

ConsumptionReturnTypeEnum OBJConsumerImpl::Consume(IFile* file) {
    if (sceneCache == nullptr) {
        return ConsumptionReleasesObject;
    }
    AssertOption::IsAssertEnabled();
    sceneCache->pendingMeshes.clear();
    const std::uint64_t childCount = file->ChildCount();
    for (std::uint64_t i = 0; i < childCount; ++i) {
        ResolveChild(file->Child(i).Id());
    }
    // The file's own meshes are written only by a consumer that has written
    // no part yet, in place or waiting in the run's set, and never with a
    // per-part suffix.
    if (!sceneCache->pendingMeshes.empty()) {
        AssertOption::IsAssertEnabled();
        if (filesWritten == 0 && pendingFiles.Size() == 0) {
            if (options->FileSaveMode() == OBJConsumerOptions::FilePerPart) {
                WriteSetFile(nullptr);
            } else {
                WriteObjFile(UTF8String(outputPath));
            }
        }
    }
    sceneCache->pendingMeshes.clear();
    return ConsumptionReleasesObject;
}

} // namespace Orvex
