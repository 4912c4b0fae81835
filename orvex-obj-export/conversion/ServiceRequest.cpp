#include "conversion/ServiceRequest.h"

#include "ModelingServiceSettings.h"

namespace orvex_export {

ServiceRequest ServiceRequest::FromSettings(const Orvex::ModelingServiceSettings& settings) {
    ServiceRequest request;
    request.triangulate = settings.WantTriangulatePolygonMesh();
    request.flushTransforms = settings.WantFlushTransform();
    const Orvex::FlushTransformSettings* flush = settings.FlushTransformSettings();
    request.flushLeafTransforms =
        request.flushTransforms && flush != nullptr && flush->FlushLeafGeometryTransform();
    const Orvex::FlattenSettings* flatten = settings.FlattenSettings();
    Orvex::AssemblyFlattenEnum mode = Orvex::AssemblyFlattenToSinglePart;
    request.singlePart = flatten != nullptr && flatten->FlattenAssembly(mode) &&
                         mode == Orvex::AssemblyFlattenToSinglePart;
    const Orvex::UnitScaleSettings* unitScale = settings.UnitScaleSettings();
    if (unitScale != nullptr && unitScale->WantUnitScale()) {
        request.unitScale = unitScale->ScaleFactor();
    }
    return request;
}

} // namespace orvex_export
