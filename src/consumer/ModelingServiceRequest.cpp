#include "consumer/OBJConsumerImpl.h"

#include "AssertOption.h"

#include <memory>

namespace Orvex {

namespace {

// Copies the tessellation values the options set into the request. Negative
// and NaN values mean "not set", so the request keeps its own default for
// them, and so does a quad dominance that is off.
void CopyTessellationValues(const VexaTessellationSettings& from,
                            EditableVexaTessellationSettings& to) {
    // One flag receives both relative-flags; it is deliberately not reset
    // between the two queries.
    bool isRelative = false;
    const double surfaceTolerance = from.SurfaceTolerance(isRelative);
    if (surfaceTolerance >= 0.0) {
        to.SetSurfaceTolerance(surfaceTolerance, isRelative);
    }
    const double normalTolerance = from.NormalTolerance();
    if (normalTolerance >= 0.0) {
        to.SetNormalTolerance(normalTolerance);
    }
    const double maxEdgeLength = from.MaxEdgeLength(isRelative);
    if (maxEdgeLength >= 0.0) {
        to.SetMaxEdgeLength(maxEdgeLength, isRelative);
    }
    const double gridAspectRatio = from.GridAspectRatio();
    if (gridAspectRatio >= 0.0) {
        to.SetGridAspectRatio(gridAspectRatio);
    }
    if (from.QuadDominant()) {
        to.SetQuadDominant(true);
    }
}

} // namespace

EditableModelingServiceSettings* OBJConsumerImpl::MakeServiceSettings() {
    auto request = std::make_unique<EditableModelingServiceSettings>();
    request->SetWantVexaConversion(false);
    // The group writer takes facets with any number of corners.
    request->SetWantTriangulatePolygonMesh(false);

    if (options->WantVexaTessellation()) {
        request->SetWantVexaTessellation(true);
        if (const VexaTessellationSettings* wanted = options->TessellationSettings()) {
            CopyTessellationValues(*wanted, *request->TessellationSettings());
        }
    }

    EditableFlattenSettings flatten;
    flatten.SetFlattenGeometryContainer(true);
    switch (options->FileSaveMode()) {
    case OBJConsumerOptions::SingleFile:
        flatten.SetFlattenAssembly(true, AssemblyFlattenToSinglePart);
        break;
    case OBJConsumerOptions::FilePerPart:
        flatten.SetFlattenAssembly(true, AssemblyFlattenToLeafParts);
        break;
    default:
        // An output type of our own is not ours to guess: the host's default
        // assembly flattening stays.
        AssertOption::IsAssertEnabled();
        break;
    }
    request->SetFlattenSettings(&flatten);

    request->CreateUnitScaleSettingsForOneUnitFormat(options->UnitScaleSettings());

    // OBJ has no transforms: every transform goes into the coordinates.
    request->SetWantFlushTransform(true);
    request->FlushTransformSettings()->SetFlushLeafGeometryTransform(true);
    return request.release();
}

} // namespace Orvex
