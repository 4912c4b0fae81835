#pragma once

namespace Orvex {
class ModelingServiceSettings;
}

namespace orvex_export {

// What a consumer's modeling-service request asks this host to do to the
// scene before streaming it, in the terms of the conversion.
struct ServiceRequest {
    bool triangulate = false;
    // Bake the transforms of a mesh-bearing node's ancestors, and the node's
    // own transform (that of its leaf geometry), into positions and normals.
    bool flushTransforms = false;
    bool flushLeafTransforms = false;
    // One part holding every mesh; otherwise one part per mesh-bearing node,
    // which is also what an unflattened assembly comes to here, since the
    // plug-in writes parts and not assemblies.
    bool singlePart = false;
    // Factor applied to every position when unit scaling is wanted.
    double unitScale = 1.0;

    static ServiceRequest FromSettings(const Orvex::ModelingServiceSettings& settings);
};

} // namespace orvex_export
