#include "consumer/OBJConsumerImpl.h"

namespace Orvex {

// Not built yet: no texture folder is chosen.
UTF16String OBJConsumerImpl::ChooseTextureFolder(const UTF16String&) { return UTF16String(); }

} // namespace Orvex
