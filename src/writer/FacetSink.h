#pragma once

#include "writer/GroupLines.h"
#include "writer/GroupThreads.h"
#include "writer/LineFormatter.h"
#include "writer/OrderedBlockWriter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Orvex {

// Where a group's facet lines go, in the file's order: the material switches
// and face lines of one facet after another. Without writer threads (or for
// a step too small for them) each line goes straight into the file's
// formatter. With threads, the calling thread still reads every facet and
// switches every material, and the sink gathers the lines in blocks: packed
// as numbers for a worker to format, or, where the workers are behind as a
// block starts, formatted on the calling thread into the block's text.
//
// Per facet, the caller calls BeginFacet, then MaterialLines for the lines
// of a material switch if it has one, then Face; Finish after the last.
class FacetSink {
public:
    FacetSink(LineFormatter& line, GroupThreads& threads, std::uint32_t facetCount);
    FacetSink(const FacetSink&) = delete;
    FacetSink& operator=(const FacetSink&) = delete;
    ~FacetSink();

    void BeginFacet() {
        if (blocks_ != nullptr) {
            BeginBlockFacet();
        }
    }
    // The formatter that takes the lines of the coming facet's material
    // switch; valid until Face.
    LineFormatter& MaterialLines();
    void Face(const HostCorners& corners, std::uint32_t cornerCount, bool hasTexture,
              bool hasNormal) {
        if (blocks_ == nullptr) {
            WriteFaceLine(line_, cornerCount, hasTexture, hasNormal, corners);
        } else {
            BlockFace(corners, cornerCount, hasTexture, hasNormal);
        }
    }
    // Hands every block to the file's formatter, which is the caller's to
    // use again afterwards.
    void Finish();

private:
    struct FacetBlock;

    void BeginBlockFacet();
    void BlockFace(const HostCorners& corners, std::uint32_t cornerCount, bool hasTexture,
                   bool hasNormal);
    // Hands the packed block to a worker and starts an empty one.
    void SubmitPacked(std::size_t initialCapacity);

    LineFormatter& line_;
    GroupThreads& threads_;
    // Null without threads.
    OrderedBlockWriter* blocks_;
    std::size_t wordsPerBlock_ = 0;
    std::unique_ptr<FacetBlock> packed_;
    // The material lines of the facet being packed.
    LineFormatter::Memory materialLines_;
    std::optional<LineFormatter> materialLine_;
    // A block the calling thread formats itself: its text, its formatter
    // while it is open, and the facets it holds.
    LineFormatter::Memory text_;
    std::optional<LineFormatter> textLine_;
    std::uint32_t textFacets_ = 0;
};

} // namespace Orvex
