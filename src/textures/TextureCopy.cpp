#include "consumer/OBJConsumerImpl.h"

namespace Orvex {

// Not built yet: no texture is registered.
ConsumptionReturnTypeEnum OBJConsumerImpl::Consume(IMaterialTexture*) { return ConsumptionReleasesObject; }

} // namespace Orvex
