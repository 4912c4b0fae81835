#include "run/ProgressConsumer.h"

#include "base/CountText.h"
#include "base/Terminal.h"
#include "run/ProgressLine.h"

#include "IMaterialTexture.h"
#include "IPart.h"
#include "IPolygonMesh.h"

#include <algorithm>
#include <functional>
#include <locale>
#include <sstream>

namespace orvex_export {

using namespace Orvex;

ProgressConsumer::ProgressConsumer(IConsumer& consumer, std::ostream* progress,
                                   std::size_t partCount, ProgressLine* line)
    : consumer_(consumer), progress_(progress), partCount_(partCount), line_(line) {}

void ProgressConsumer::FacetsRead() {
    facetsRead_ = std::min(facetsRead_ + InterruptibleMesh::facetsPerCall, partFacets_);
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "writing part " << partsSeen_ + 1 << " of " << partCount_ << ": " << facetsRead_
         << " of " << Counted(partFacets_, "facet", "facets");
    line_->Update(text.str());
}

const ITranslationEventListener* ProgressConsumer::TranslationEventListener() {
    return consumer_.TranslationEventListener();
}

void ProgressConsumer::BeginProcess(const EventManager* eventManager, const IUniverse* universe) {
    consumer_.BeginProcess(eventManager, universe);
}

IsValueSpecifiedEnum ProgressConsumer::SupportedExtensions(IdSet& formats) const {
    return consumer_.SupportedExtensions(formats);
}

void ProgressConsumer::EndProcess() {
    consumer_.EndProcess();
}

void ProgressConsumer::Consume(const UTF8String& id, const EntityAttributes& attributes) {
    consumer_.Consume(id, attributes);
}

ConsumptionReturnTypeEnum ProgressConsumer::Consume(const SnapshotStream& snapshot) {
    return consumer_.Consume(snapshot);
}

// The kinds that are only passed on.
#define ORVEX_FORWARD_CONSUME(Kind)                                                                \
    ConsumptionReturnTypeEnum ProgressConsumer::Consume(Kind* object) {                            \
        InterruptibleMesh::ThrowIfInterrupted();                                                   \
        return consumer_.Consume(object);                                                          \
    }
ORVEX_FORWARD_CONSUME(IGenericObject)
ORVEX_FORWARD_CONSUME(ICoordSys)
ORVEX_FORWARD_CONSUME(IView)
ORVEX_FORWARD_CONSUME(ICamera)
ORVEX_FORWARD_CONSUME(IAssemblyFeatureOverride)
ORVEX_FORWARD_CONSUME(IAnnotationCalloutElement)
ORVEX_FORWARD_CONSUME(IAnnotationCallout)
ORVEX_FORWARD_CONSUME(IExtensionGeometry)
ORVEX_FORWARD_CONSUME(IPointCloud)
ORVEX_FORWARD_CONSUME(ILod)
ORVEX_FORWARD_CONSUME(IWorkPlane)
ORVEX_FORWARD_CONSUME(IWorkAxis)
ORVEX_FORWARD_CONSUME(IWorkPoint)
ORVEX_FORWARD_CONSUME(ISketch)
ORVEX_FORWARD_CONSUME(ICurve)
ORVEX_FORWARD_CONSUME(IPoint)
ORVEX_FORWARD_CONSUME(IGroup)
ORVEX_FORWARD_CONSUME(ILayer)
ORVEX_FORWARD_CONSUME(IRenderStyle)
ORVEX_FORWARD_CONSUME(IFile)
ORVEX_FORWARD_CONSUME(IAssembly)
ORVEX_FORWARD_CONSUME(IInstance)
ORVEX_FORWARD_CONSUME(IGeometricSet)
ORVEX_FORWARD_CONSUME(IBrep)
#undef ORVEX_FORWARD_CONSUME

ConsumptionReturnTypeEnum ProgressConsumer::Consume(IPolygonMesh* mesh) {
    InterruptibleMesh::ThrowIfInterrupted();
    std::function<void()> facetsRead;
    if (line_ != nullptr && line_->Shown()) {
        facetsRead = [this] { FacetsRead(); };
    }
    interruptibleMeshes_.push_back(std::make_unique<InterruptibleMesh>(*mesh, facetsRead));
    const ConsumptionReturnTypeEnum result = consumer_.Consume(interruptibleMeshes_.back().get());
    MeshCounts& counts = meshes_[mesh->Id()];
    counts.vertices = mesh->VertexCount();
    counts.facets = mesh->FacetCount();
    const IdSet styles = mesh->RenderStyleIds();
    counts.styleId = styles.IsEmpty() ? UTF8String() : styles.At(0);
    return result;
}

ConsumptionReturnTypeEnum ProgressConsumer::Consume(IMaterialTexture* texture) {
    InterruptibleMesh::ThrowIfInterrupted();
    const ConsumptionReturnTypeEnum result = consumer_.Consume(texture);
    if (result == ConsumptionKeepsObject) {
        ++totals_.texturesCopied;
    }
    return result;
}

ConsumptionReturnTypeEnum ProgressConsumer::Consume(IPart* part) {
    InterruptibleMesh::ThrowIfInterrupted();
    const std::uint64_t childCount = part->ChildCount();
    ExportTotals partTotals;
    std::set<UTF8String> partMaterials;
    for (std::uint64_t i = 0; i < childCount; ++i) {
        const auto mesh = meshes_.find(part->Child(i).Id());
        if (mesh == meshes_.end()) {
            continue;
        }
        ++partTotals.groups;
        partTotals.vertices += mesh->second.vertices;
        partTotals.facets += mesh->second.facets;
        if (!mesh->second.styleId.IsEmpty()) {
            partMaterials.insert(mesh->second.styleId);
        }
    }
    partFacets_ = partTotals.facets;
    facetsRead_ = 0;
    if (line_ != nullptr && childCount > 0) {
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text << "writing part " << partsSeen_ + 1 << " of " << partCount_;
        line_->Update(text.str());
    }
    const ConsumptionReturnTypeEnum result = consumer_.Consume(part);
    ++partsSeen_;
    if (childCount == 0) {
        return result;
    }
    ++totals_.filesWritten;
    materials_.insert(partMaterials.begin(), partMaterials.end());
    totals_.groups += partTotals.groups;
    totals_.vertices += partTotals.vertices;
    totals_.facets += partTotals.facets;
    totals_.materials = materials_.size();
    if (progress_ != nullptr) {
        if (line_ != nullptr) {
            line_->Clear();
        }
        std::ostringstream line;
        line.imbue(std::locale::classic());
        line << "[" << partsSeen_ << "/" << partCount_ << "] "
             << Printable(UTF8String(part->Name()).Str()) << ": "
             << Counted(partTotals.groups, "group", "groups") << ", "
             << Counted(partTotals.vertices, "vertex", "vertices") << ", "
             << Counted(partTotals.facets, "facet", "facets") << "\n";
        *progress_ << line.str() << std::flush;
    }
    return result;
}

void ProgressConsumer::EndContainerObjectConsume(const UTF8String& id) const {
    consumer_.EndContainerObjectConsume(id);
}

ModelingServiceSettings* ProgressConsumer::CustomizedServices() const {
    return consumer_.CustomizedServices();
}

IsValueSpecifiedEnum ProgressConsumer::PreviousSnapshot(SnapshotStream& snapshot) {
    return consumer_.PreviousSnapshot(snapshot);
}

void ProgressConsumer::Delete(const UTF8String& id) {
    consumer_.Delete(id);
}

IsValueSpecifiedEnum
ProgressConsumer::ExcludedOccurrencePathCollection(OccurrencePathCollection& paths) {
    return consumer_.ExcludedOccurrencePathCollection(paths);
}

} // namespace orvex_export
