#pragma once

#include "IdSet.h"

#include <initializer_list>

namespace orvex_test {

// An id set holding the given ids, in order.
inline Orvex::IdSet Ids(std::initializer_list<const char*> ids) {
    Orvex::IdSet set;
    for (const char* id : ids) {
        set.AddWithUniquenessCheck(id);
    }
    return set;
}

inline Orvex::IdSet Ids(const char* id) {
    return Ids({id});
}

} // namespace orvex_test
