#include "consumer/OBJConsumerImpl.h"

namespace Orvex {

// Not built yet: the store-by-id handlers keep nothing.
ConsumptionReturnTypeEnum OBJConsumerImpl::Consume(IGeometricSet*) { return ConsumptionReleasesObject; }
ConsumptionReturnTypeEnum OBJConsumerImpl::Consume(IPolygonMesh*) { return ConsumptionReleasesObject; }
ConsumptionReturnTypeEnum OBJConsumerImpl::Consume(IRenderStyle*) { return ConsumptionReleasesObject; }
bool OBJConsumerImpl::EnqueueMesh(const UTF8String&) { return false; }

} // namespace Orvex
