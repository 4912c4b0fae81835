#pragma once

#include "OrvexApiExport.h"

#include "IdSet.h"
#include "ModelingServiceSettings.h"
#include "OrvexEnums.h"
#include "SceneKinds.h"
#include "TranslationTypes.h"
#include "UTF8String.h"

namespace Orvex {

class IFile;
class IGeometricSet;
class IMaterialTexture;
class IPart;
class IPolygonMesh;
class IRenderStyle;
class IUniverse;

// A consumer of a translation. The framework calls BeginProcess, then one
// Consume per scene object (meshes, geometric sets, render styles and
// textures before the parts and files that name them), then EndProcess, all
// on one thread. A Consume result of ConsumptionKeepsObject asks the
// framework to keep the object alive until EndProcess.
class ORVEX_API IConsumer {
public:
    IConsumer() = default;
    IConsumer(const IConsumer&) = delete;
    IConsumer& operator=(const IConsumer&) = delete;
    virtual ~IConsumer();

    virtual const ITranslationEventListener* TranslationEventListener() = 0;
    // Either pointer may be null.
    virtual void BeginProcess(const EventManager* eventManager, const IUniverse* universe) = 0;
    // Adds the identifiers of the formats this consumer writes.
    virtual IsValueSpecifiedEnum SupportedExtensions(IdSet& formats) const = 0;
    virtual void EndProcess() = 0;

    virtual void Consume(const UTF8String& id, const EntityAttributes& attributes) = 0;
    virtual ConsumptionReturnTypeEnum Consume(const SnapshotStream& snapshot) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IGenericObject* object) = 0;
    virtual ConsumptionReturnTypeEnum Consume(ICoordSys* coordSys) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IView* view) = 0;
    virtual ConsumptionReturnTypeEnum Consume(ICamera* camera) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IAssemblyFeatureOverride* featureOverride) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IAnnotationCalloutElement* element) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IAnnotationCallout* callout) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IExtensionGeometry* geometry) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IPointCloud* pointCloud) = 0;
    virtual ConsumptionReturnTypeEnum Consume(ILod* lod) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IPolygonMesh* mesh) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IWorkPlane* workPlane) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IWorkAxis* workAxis) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IWorkPoint* workPoint) = 0;
    virtual ConsumptionReturnTypeEnum Consume(ISketch* sketch) = 0;
    virtual ConsumptionReturnTypeEnum Consume(ICurve* curve) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IPoint* point) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IGroup* group) = 0;
    virtual ConsumptionReturnTypeEnum Consume(ILayer* layer) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IMaterialTexture* texture) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IRenderStyle* style) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IFile* file) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IAssembly* assembly) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IInstance* instance) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IPart* part) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IGeometricSet* geometricSet) = 0;
    virtual ConsumptionReturnTypeEnum Consume(IBrep* brep) = 0;

    // Called when all children of a container have been consumed. The base
    // does nothing.
    virtual void EndContainerObjectConsume(const UTF8String& id) const;
    // The modeling services the consumer wants; the consumer keeps ownership.
    virtual ModelingServiceSettings* CustomizedServices() const = 0;
    // The snapshot of the consumer's previous translation, for incremental
    // translation. The base has none and gives ValueNotSpecified.
    virtual IsValueSpecifiedEnum PreviousSnapshot(SnapshotStream& snapshot);
    // An object consumed earlier has been deleted. The base does nothing.
    virtual void Delete(const UTF8String& id);
    // Occurrences the consumer wants left out. The base leaves out none and
    // gives ValueNotSpecified.
    virtual IsValueSpecifiedEnum ExcludedOccurrencePathCollection(OccurrencePathCollection& paths);
};

} // namespace Orvex
