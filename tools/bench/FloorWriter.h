#pragma once

#include "MemoryScene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvex {

// The machine's floor for writing a scene's OBJ file on one thread: the same
// bytes as the exporter writes for the scene's first part, with numbers
// formatted by std::to_chars or by the plug-in's own exact formatter, and
// handed to a C stdio stream with fwrite, read straight
// from the in-memory scene with no host calls, no lookups by id and no
// strings made per group. Everything that can be decided before writing
// (group and material names, texture scale factors) is decided at
// construction, outside any timing.
//
// It knows only what the benchmark's scenes use: meshes and their own or
// facet render styles, distinct names, textures whose image exists. Whether
// its bytes match the exporter's is checked by the benchmark, not assumed.
class FloorWriter {
public:
    enum class Numbers { toChars, exact };

    explicit FloorWriter(const MemoryScene& scene);

    // Writes the OBJ file at path. With eachLine, every line gets an fwrite
    // of its own into a buffered stream, as a streaming writer hands them
    // over; otherwise text goes to an unbuffered stream in the exporter's
    // pieces. False when the file could not be
    // written completely.
    bool Write(const std::string& path, bool eachLine, Numbers numbers = Numbers::toChars) const;

private:
    // Write with the number formatter fixed at compile time, so that the
    // floor pays no indirect call per value.
    template <class FormatReal> bool WriteWith(const std::string& path, bool eachLine) const;

    struct Group {
        const MemoryPolygonMesh* mesh;
        std::string name;
        double uFactor;
        double vFactor;
        // Material slots: 0 is the empty id, others index materialNames_.
        std::size_t defaultSlot;
        // The slot of each facet style set, or defaultSlot for an empty set.
        std::vector<std::size_t> setSlots;
    };

    std::vector<Group> groups_;
    std::vector<std::string> materialNames_;
    bool usesMaterials_ = false;
};

} // namespace Orvex
