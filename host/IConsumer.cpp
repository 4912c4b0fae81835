/*
 * Supplies do-nothing defaults for the optional callbacks, so a consumer overrides just those it
 * needs; the two queries leave their argument untouched.
 */
#include "IConsumer.h"

namespace Orvex {

IConsumer::~IConsumer() = default;

void IConsumer::EndContainerObjectConsume(const UTF8String&) const {}

IsValueSpecifiedEnum IConsumer::PreviousSnapshot(SnapshotStream&) {
    return ValueNotSpecified;
}

void IConsumer::Delete(const UTF8String&) {}

IsValueSpecifiedEnum IConsumer::ExcludedOccurrencePathCollection(OccurrencePathCollection&) {
    return ValueNotSpecified;
}

} // namespace Orvex
