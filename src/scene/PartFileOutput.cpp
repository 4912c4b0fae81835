#include "consumer/OBJConsumerImpl.h"

namespace Orvex {

// Not built yet: parts and files write nothing.
ConsumptionReturnTypeEnum OBJConsumerImpl::Consume(IPart*) { return ConsumptionReleasesObject; }
ConsumptionReturnTypeEnum OBJConsumerImpl::Consume(IFile*) { return ConsumptionReleasesObject; }
void OBJConsumerImpl::ResolveChild(const UTF8String&) {}
UTF8String OBJConsumerImpl::PartFilePath(const UTF8String& path, IPart*) { return path; }

} // namespace Orvex
