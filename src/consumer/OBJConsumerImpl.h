#pragma once

#include "OBJConsumerOptions.h"
#include "scene/SceneCache.h"
#include "textures/TextureFolderIndex.h"
#include "writer/MaterialNameTable.h"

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
#include <set>
#include <string>

namespace Orvex {

// The identifier of the output format, made when the library loads.
extern const UTF8String formatId;

// All of the consumer's state, behind the OBJConsumer facade. The operations
// live in the files of their subsystem: the run lifecycle here, the store-by-id
// handlers and the part and file handlers in scene/, the writers in writer/,
// the texture folder and copy in textures/.
class OBJConsumerImpl {
public:
    OBJConsumerImpl(const UTF16String& outputPath, OBJConsumerOptions* options);
    OBJConsumerImpl(const OBJConsumerImpl&) = delete;
    OBJConsumerImpl& operator=(const OBJConsumerImpl&) = delete;
    ~OBJConsumerImpl();

    // Run lifecycle. A BeginProcess while a run is still open drops the open
    // run's cache and starts afresh.
    void BeginProcess(const EventManager* eventManager, const IUniverse* universe);
    void EndProcess();
    IsValueSpecifiedEnum SupportedExtensions(IdSet& formats) const;
    ModelingServiceSettings* CustomizedServices() const;

    // The handled objects. Outside a run, with no cache to keep them in, each
    // does nothing and gives ConsumptionReleasesObject.
    ConsumptionReturnTypeEnum Consume(IGeometricSet* geometricSet);
    ConsumptionReturnTypeEnum Consume(IPolygonMesh* mesh);
    ConsumptionReturnTypeEnum Consume(IRenderStyle* style);
    ConsumptionReturnTypeEnum Consume(IPart* part);
    ConsumptionReturnTypeEnum Consume(IFile* file);
    ConsumptionReturnTypeEnum Consume(IMaterialTexture* texture);

    // Appends the mesh stored under id to pendingMeshes; false when there is
    // none.
    bool EnqueueMesh(const UTF8String& id);
    // Appends the meshes a child id stands for: a stored mesh, or the stored
    // meshes of a stored geometric set.
    void ResolveChild(const UTF8String& id);
    // The path of a part's own file under FilePerPart.
    UTF8String PartFilePath(const UTF8String& outputPath, IPart* part);

    // Writes pendingMeshes as one OBJ file at path, and its MTL file when
    // usesMaterials. Throws FileException when either can't be written.
    void WriteObjFile(const UTF8String& path);
    void WriteMeshGroup(FILE* file, IPolygonMesh* mesh, bool isLastMesh, IdSet& usedMaterialIds);
    bool FindDiffuseTexture(IPolygonMesh* mesh, IMaterialTexture*& texture);
    void WriteMtlFile(const UTF8String& path, const IdSet& usedMaterialIds);
    void WriteMaterial(FILE* file, IRenderStyle* style);

    // The modeling-service request, built from options as they are now.
    EditableModelingServiceSettings* MakeServiceSettings();

    // The fields, in order; see the constructor for their initial values.
    UTF16String outputPath;
    // Not owned.
    OBJConsumerOptions* options;
    // Owned.
    EditableModelingServiceSettings* serviceSettings;
    // Owned; not null exactly while a run is open.
    SceneCache* sceneCache;
    // OBJ files written over the consumer's life.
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
    // Every part file name handed out, with ASCII letters in lower case: on
    // the case-insensitive file systems of Windows and macOS, parts "Bracket"
    // and "BRACKET" would otherwise share one file.
    std::set<std::wstring> foldedPartFileNames;
};

} // namespace Orvex
