#include "IdSet.h"

namespace Orvex {

bool IdSet::AddWithUniquenessCheck(const UTF8String& id) {
    // The set insert both tests and records; a duplicate keeps its first position.
    if (!index_.insert(id).second) {
        return false;
    }
    ids_.push_back(id);
    return true;
}

} // namespace Orvex
