#pragma once

#include "UTF8String.h"

#include <vector>

namespace Orvex {

// Framework-side objects that a translation hands to consumers. Consumers of
// this framework only pass them on or keep their pointers.

// Reports the progress and the messages of a translation.
class EventManager {
public:
    virtual ~EventManager() = default;
};

// Receives translation events from the framework, when a consumer has one.
class ITranslationEventListener {
public:
    virtual ~ITranslationEventListener() = default;
};

// Attributes attached to an entity by id (Consume(id, attributes)).
class EntityAttributes {
public:
    virtual ~EntityAttributes() = default;
};

// A serialized state of a translation, for incremental translation.
class SnapshotStream {
public:
    virtual ~SnapshotStream() = default;
};

// Occurrence paths (ids from the root to an instance) to leave out of a
// translation.
class OccurrencePathCollection {
public:
    std::vector<std::vector<UTF8String>> paths;
};

} // namespace Orvex
