/*
 * Forwards the consumer interface to OBJConsumerImpl, which holds all state, so the public class
 * carries a single pointer. Meshes, textures, render styles, geometric sets, parts and files are
 * passed on; the other object kinds are released at once without being looked at. BeginProcess
 * must come before the objects of a run and EndProcess after them, because the implementation's
 * scene cache exists only between the two.
 */
#include "OBJConsumer.h"

#include "consumer/OBJConsumerImpl.h"

namespace Orvex {

// If the implementation's constructor throws, the new expression frees its memory and the
// destructor below never runs, so nothing is left to delete.
OBJConsumer::OBJConsumer(const UTF16String& outputPath, OBJConsumerOptions* options)
    : impl_(new OBJConsumerImpl(outputPath, options)) {}

// Frees the implementation with its caches and service request, but not the options, which belong
// to the host.
OBJConsumer::~OBJConsumer() {
    delete impl_;
}

const ITranslationEventListener* OBJConsumer::TranslationEventListener() {
    return nullptr;
}

// Starts with a fresh scene cache even when the previous run was never ended. The default colour
// is read from universe during this call; a null universe leaves the earlier colour in place.
void OBJConsumer::BeginProcess(const EventManager* eventManager, const IUniverse* universe) {
    impl_->BeginProcess(eventManager, universe);
}

IsValueSpecifiedEnum OBJConsumer::SupportedExtensions(IdSet& formats) const {
    return impl_->SupportedExtensions(formats);
}

// Deletes the scene cache and forgets the styles' material names. A second call in a row finds a
// null cache and deletes nothing.
void OBJConsumer::EndProcess() {
    impl_->EndProcess();
}

void OBJConsumer::Consume(const UTF8String&, const EntityAttributes&) {}

// The parameter stays unnamed in this and the other ignored overloads because the object isn't
// used; the return value tells the host that the consumer doesn't hold on to it.
ConsumptionReturnTypeEnum OBJConsumer::Consume(const SnapshotStream&) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IGenericObject*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(ICoordSys*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IView*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(ICamera*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IAssemblyFeatureOverride*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IAnnotationCalloutElement*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IAnnotationCallout*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IExtensionGeometry*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IPointCloud*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(ILod*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IPolygonMesh* mesh) {
    return impl_->Consume(mesh);
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IWorkPlane*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IWorkAxis*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IWorkPoint*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(ISketch*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(ICurve*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IPoint*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IGroup*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(ILayer*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IMaterialTexture* texture) {
    return impl_->Consume(texture);
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IRenderStyle* style) {
    return impl_->Consume(style);
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IFile* file) {
    return impl_->Consume(file);
}

// Assemblies and instances need no output of their own: for both named save modes the service
// request asks the host to flatten assemblies, and it always asks for transforms to be flushed
// into the coordinates.
ConsumptionReturnTypeEnum OBJConsumer::Consume(IAssembly*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IInstance*) {
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IPart* part) {
    return impl_->Consume(part);
}

ConsumptionReturnTypeEnum OBJConsumer::Consume(IGeometricSet* geometricSet) {
    return impl_->Consume(geometricSet);
}

// Only polygon meshes supply geometry to write; the service request asks for tessellation when the
// options want it.
ConsumptionReturnTypeEnum OBJConsumer::Consume(IBrep*) {
    return ConsumptionReleasesObject;
}

// The implementation keeps ownership, so the pointer is valid only while this consumer lives.
ModelingServiceSettings* OBJConsumer::CustomizedServices() const {
    return impl_->CustomizedServices();
}

// EndProcess doesn't reset this pointer, so it can still be read after a run.
const EventManager* OBJConsumer::GetEventManager() const {
    return impl_->eventManager;
}

OBJConsumerOptions* OBJConsumer::Options() const {
    return impl_->options;
}

} // namespace Orvex
