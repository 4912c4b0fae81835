#pragma once

#include "OBJConsumerOptions.h"
#include "names/WrittenPaths.h"
#include "scene/SceneCache.h"
#include "textures/TextureFolderIndex.h"
#include "writer/MaterialNameTable.h"
#include "writer/PendingFileSet.h"

#include "Color.h"
#include "IFile.h"
#include "IPart.h"
#include "IUniverse.h"
#include "IdSet.h"
#include "ModelingServiceSettings.h"
#include "OrvexEnums.h"
#include "TranslationTypes.h"
#include "UTF16String.h"
#include "UTF8String.h"
#include "UniqueName.h"

#include <cstdint>
#include <cstdio>

namespace Orvex {

class LineFormatter;

// The identifier of the output format, made when the library loads.
extern const UTF8String formatId;

// All of the consumer's state, behind the OBJConsumer facade. The operations
// live in the files of their subsystem, each group below under the file that
// defines it; names and textures are services the operations call, below the
// consumer.
class OBJConsumerImpl {
public:
    // consumer/OBJConsumerImpl.cpp: construction and the run lifecycle. A
    // BeginProcess while a run is still open drops the open run's cache and
    // its pending files and starts afresh. EndProcess commits the run's
    // pending files, unless the run failed or is given up: a write of the
    // set failed, or EndProcess is called while an exception is on its way
    // (a host that ends the run from a destructor as its error passes).
    OBJConsumerImpl(const UTF16String& outputPath, OBJConsumerOptions* options);
    OBJConsumerImpl(const OBJConsumerImpl&) = delete;
    OBJConsumerImpl& operator=(const OBJConsumerImpl&) = delete;
    ~OBJConsumerImpl();
    void BeginProcess(const EventManager* eventManager, const IUniverse* universe);
    void EndProcess();
    IsValueSpecifiedEnum SupportedExtensions(IdSet& formats) const;
    ModelingServiceSettings* CustomizedServices() const;

    // consumer/ModelingServiceRequest.cpp: the modeling-service request,
    // built from options as they are now.
    EditableModelingServiceSettings* MakeServiceSettings();

    // scene/SceneStore.cpp: the objects kept by id, and the textures, whose
    // images are copied into the texture folder as they come. Outside a run,
    // with no cache to keep them in, each does nothing and gives
    // ConsumptionReleasesObject.
    ConsumptionReturnTypeEnum Consume(IGeometricSet* geometricSet);
    ConsumptionReturnTypeEnum Consume(IPolygonMesh* mesh);
    ConsumptionReturnTypeEnum Consume(IRenderStyle* style);
    ConsumptionReturnTypeEnum Consume(IMaterialTexture* texture);
    // Appends the mesh stored under id to pendingMeshes; false when there is
    // none.
    bool EnqueueMesh(const UTF8String& id);

    // scene/PartFileOutput.cpp: the parts and files that write output (also
    // nothing outside a run).
    ConsumptionReturnTypeEnum Consume(IPart* part);
    ConsumptionReturnTypeEnum Consume(IFile* file);
    // Appends the meshes a child id stands for: a stored mesh, or the stored
    // meshes of a stored geometric set.
    void ResolveChild(const UTF8String& id);
    // The path of a part's own file under FilePerPart, unique among the
    // consumer's writtenPaths with its MTL file's. Throws FileException when
    // no unique name fits within the file-name limit.
    UTF8String PartFilePath(const UTF8String& outputPath, IPart* part);
    // Under FilePerPart: writes pendingMeshes as the part's file of the run's
    // set, or with a null part at the output path, committed at EndProcess;
    // nothing once a file of the set has failed.
    void WriteSetFile(IPart* part);

    // When a file that WriteObjFile wrote takes its path: at once, or with
    // the run's other files at EndProcess (pendingFiles).
    enum class FileCommit { AtOnce, AtRunEnd };
    // writer/ObjFileWriter.cpp: writes pendingMeshes as one OBJ file at path,
    // and its MTL file when usesMaterials, the two committed together. Throws
    // FileException when either can't be written, leaving both earlier files
    // as they were.
    void WriteObjFile(const UTF8String& path, FileCommit commit = FileCommit::AtOnce);
    // writer/MeshGroupWriter.cpp: line is the OBJ file's one formatter.
    void WriteMeshGroup(LineFormatter& line, IPolygonMesh* mesh, bool isLastMesh,
                        IdSet& usedMaterialIds);
    // writer/DiffuseTextureLookup.cpp
    bool FindDiffuseTexture(IPolygonMesh* mesh, IMaterialTexture*& texture);
    // writer/MtlWriter.cpp: the lines of an MTL library, its materials in
    // the order of usedMaterialIds.
    void WriteMtlFile(LineFormatter& line, const IdSet& usedMaterialIds);
    void WriteMaterial(LineFormatter& line, IRenderStyle* style);

    // The fields, in order; see the constructor for their initial values.
    UTF16String outputPath;
    // Not owned.
    OBJConsumerOptions* options;
    // Owned.
    EditableModelingServiceSettings* serviceSettings;
    // Owned; not null exactly while a run is open.
    SceneCache* sceneCache;
    // OBJ files written over the consumer's life: in place, not those still
    // in pendingFiles.
    std::int32_t filesWritten;
    // Per-file counters, reset at the start of every OBJ file.
    std::int32_t groupCount;
    std::uint32_t vertexBase;
    std::uint32_t uvBase;
    std::uint32_t normalBase;
    std::uint32_t facetCount;
    // Not owned; the latest BeginProcess's.
    const EventManager* eventManager;
    // Once true, true for the consumer's whole life.
    bool usesMaterials;
    // The render-style id of the last "usemtl" written in the current file.
    UTF8String currentMaterialId;
    // First render-style id of the latest part with children and styles.
    UTF8String defaultMaterialId;
    // Owned; delimiter ":".
    UniqueName* groupNames;
    // Owned; delimiter "_".
    UniqueName* partFileNames;
    // Owned.
    MaterialNameTable* materialNames;
    UTF16String textureFolder;
    // What the texture folder holds, as far as this consumer has looked.
    TextureFolderIndex textureFolderIndex;
    // The Kd colour of render styles without a diffuse colour.
    Color defaultColor;
    // Every path the consumer writes or may write: the output path and its
    // MTL file, the texture folder, and each part's OBJ and MTL file, so no
    // part file takes another file's path, in any case of its letters.
    WrittenPaths writtenPaths;
    // The files of the run's FilePerPart set, complete and closed, waiting
    // for EndProcess to rename them into place together.
    PendingFileSet pendingFiles;
    // Set when a file of the run's set could not be written: the set is then
    // never committed, and the run writes no more of it.
    bool pendingSetFailed = false;
    // std::uncaught_exceptions() at the latest BeginProcess: a host may run
    // a translation while an earlier exception unwinds.
    int exceptionsAtBegin = 0;
    // With writer threads, the lines of a mesh's step that go to a thread
    // together; a step of fewer than twice as many stays on the calling
    // thread. Tests make it small, to run small scenes through the threads.
    std::uint32_t writerBlockLines = 4096;
    // With writer threads, the calling thread formats a block itself where
    // the workers are behind as it starts; with k, every k-th block too.
    // Tests set it, as they can't make the workers fall behind at will.
    std::uint32_t writerOwnBlockEvery = 0;
};

} // namespace Orvex
