#pragma once

#include "IConsumer.h"
#include "base/ExportTotals.h"
#include "run/InterruptibleMesh.h"

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

namespace orvex_export {

class ProgressLine;

// Stands between the host and a consumer: forwards every call, and counts
// what the consumer is given to write. Each part with children is one OBJ
// file; a texture the consumer keeps is one it copied. With a progress
// stream, a line per part goes to it once the part is written; with a
// progress line, that shows the part being written and its facets read out
// of the part's total, counted as the consumer asks for them. Once SIGINT
// or SIGTERM came, the run ends with the host's exception: before the next
// object is handed over, and while a mesh is written, through the
// InterruptibleMesh each mesh is handed over as.
class ProgressConsumer : public Orvex::IConsumer {
public:
    // progress and line may be null. partCount is the number shown after
    // each part's position. line must outlive this object.
    ProgressConsumer(Orvex::IConsumer& consumer, std::ostream* progress, std::size_t partCount,
                     ProgressLine* line = nullptr);

    const ExportTotals& Totals() const { return totals_; }

    const Orvex::ITranslationEventListener* TranslationEventListener() override;
    void BeginProcess(const Orvex::EventManager* eventManager,
                      const Orvex::IUniverse* universe) override;
    Orvex::IsValueSpecifiedEnum SupportedExtensions(Orvex::IdSet& formats) const override;
    void EndProcess() override;

    void Consume(const Orvex::UTF8String& id, const Orvex::EntityAttributes& attributes) override;
    Orvex::ConsumptionReturnTypeEnum Consume(const Orvex::SnapshotStream& snapshot) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IGenericObject* object) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::ICoordSys* coordSys) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IView* view) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::ICamera* camera) override;
    Orvex::ConsumptionReturnTypeEnum
    Consume(Orvex::IAssemblyFeatureOverride* featureOverride) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IAnnotationCalloutElement* element) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IAnnotationCallout* callout) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IExtensionGeometry* geometry) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IPointCloud* pointCloud) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::ILod* lod) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IPolygonMesh* mesh) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IWorkPlane* workPlane) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IWorkAxis* workAxis) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IWorkPoint* workPoint) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::ISketch* sketch) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::ICurve* curve) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IPoint* point) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IGroup* group) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::ILayer* layer) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IMaterialTexture* texture) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IRenderStyle* style) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IFile* file) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IAssembly* assembly) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IInstance* instance) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IPart* part) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IGeometricSet* geometricSet) override;
    Orvex::ConsumptionReturnTypeEnum Consume(Orvex::IBrep* brep) override;

    void EndContainerObjectConsume(const Orvex::UTF8String& id) const override;
    Orvex::ModelingServiceSettings* CustomizedServices() const override;
    Orvex::IsValueSpecifiedEnum PreviousSnapshot(Orvex::SnapshotStream& snapshot) override;
    void Delete(const Orvex::UTF8String& id) override;
    Orvex::IsValueSpecifiedEnum
    ExcludedOccurrencePathCollection(Orvex::OccurrencePathCollection& paths) override;

private:
    // Called by the meshes as the consumer reads their facets.
    void FacetsRead();

    struct MeshCounts {
        std::uint32_t vertices = 0;
        std::uint32_t facets = 0;
        // Empty when the mesh names no render style.
        Orvex::UTF8String styleId;
    };

    Orvex::IConsumer& consumer_;
    std::ostream* progress_;
    std::size_t partCount_;
    std::size_t partsSeen_ = 0;
    ProgressLine* line_;
    // Of the part being written.
    std::uint64_t partFacets_ = 0;
    std::uint64_t facetsRead_ = 0;
    std::map<Orvex::UTF8String, MeshCounts> meshes_;
    // Alive for as long as the consumer may read them.
    std::vector<std::unique_ptr<InterruptibleMesh>> interruptibleMeshes_;
    std::set<Orvex::UTF8String> materials_;
    ExportTotals totals_;
};

} // namespace orvex_export
