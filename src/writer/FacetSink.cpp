#include "writer/FacetSink.h"

#include <algorithm>
#include <utility>

namespace Orvex {

namespace {

// The corners of a facet recorded in a block: for each corner its vertex
// number, then its texture and normal numbers where the facet has them.
struct RecordedCorners {
    const std::uint32_t* numbers;
    std::uint32_t stride;
    std::uint32_t normalOffset;

    std::uint32_t Vertex(std::uint32_t j) const { return numbers[j * stride]; }
    std::uint32_t Texture(std::uint32_t j) const { return numbers[j * stride + 1]; }
    std::uint32_t Normal(std::uint32_t j) const { return numbers[j * stride + normalOffset]; }
};

// A triangle with texture and normal numbers takes 11 words.
constexpr std::size_t wordsPerFacet = 12;
// Room for a block's last facet beyond the size that ends it.
constexpr std::size_t spareWords = 64;

} // namespace

// Facets read on the calling thread for a worker to format: per facet its
// corner count, its flags, the length of the material lines before it when
// it has some, and its corners' numbers; the material lines' text apart.
// The words are stored through a pointer into room grown ahead, not pushed
// one by one: packing them is the calling thread's share of every facet.
struct FacetSink::FacetBlock {
    static constexpr std::uint32_t hasTexture = 1;
    static constexpr std::uint32_t hasNormal = 2;
    static constexpr std::uint32_t hasMaterialLines = 4;
    // Left uninitialised: every word below wordCount is written before it
    // is read.
    std::unique_ptr<std::uint32_t[]> words;
    std::size_t capacity = 0;
    std::size_t wordCount = 0;
    std::string materialLines;

    explicit FacetBlock(std::size_t initialCapacity)
        : words(new std::uint32_t[initialCapacity]), capacity(initialCapacity) {}

    void Add(std::string_view linesBefore, const HostCorners& corners, std::uint32_t cornerCount,
             bool texture, bool normal) {
        const std::size_t needed = 3 + 3 * static_cast<std::size_t>(cornerCount);
        if (capacity - wordCount < needed) {
            Grow(wordCount + needed);
        }
        std::uint32_t* out = words.get() + wordCount;
        *out++ = cornerCount;
        *out++ = (texture ? hasTexture : 0) | (normal ? hasNormal : 0) |
                 (linesBefore.empty() ? 0 : hasMaterialLines);
        if (!linesBefore.empty()) {
            *out++ = static_cast<std::uint32_t>(linesBefore.size());
            materialLines += linesBefore;
        }
        if (texture && normal) {
            for (std::uint32_t j = 0; j < cornerCount; ++j, out += 3) {
                out[0] = corners.Vertex(j);
                out[1] = corners.Texture(j);
                out[2] = corners.Normal(j);
            }
        } else if (texture || normal) {
            for (std::uint32_t j = 0; j < cornerCount; ++j, out += 2) {
                out[0] = corners.Vertex(j);
                out[1] = texture ? corners.Texture(j) : corners.Normal(j);
            }
        } else {
            for (std::uint32_t j = 0; j < cornerCount; ++j) {
                *out++ = corners.Vertex(j);
            }
        }
        wordCount = static_cast<std::size_t>(out - words.get());
    }

    void Grow(std::size_t needed) {
        const std::size_t grown = std::max(2 * capacity, needed);
        std::unique_ptr<std::uint32_t[]> larger(new std::uint32_t[grown]);
        std::copy(words.get(), words.get() + wordCount, larger.get());
        words = std::move(larger);
        capacity = grown;
    }

    void Format(LineFormatter& line) const {
        std::size_t textOffset = 0;
        for (std::size_t k = 0; k < wordCount;) {
            const std::uint32_t cornerCount = words[k++];
            const std::uint32_t flags = words[k++];
            if ((flags & hasMaterialLines) != 0) {
                const std::uint32_t length = words[k++];
                line.WriteLines(std::string_view(materialLines).substr(textOffset, length));
                textOffset += length;
            }
            const bool texture = (flags & hasTexture) != 0;
            const bool normal = (flags & hasNormal) != 0;
            const std::uint32_t stride = 1 + (texture ? 1 : 0) + (normal ? 1 : 0);
            const RecordedCorners corners{&words[k], stride, texture ? 2u : 1u};
            WriteFaceLine(line, cornerCount, texture, normal, corners);
            k += static_cast<std::size_t>(cornerCount) * stride;
        }
    }
};

FacetSink::FacetSink(LineFormatter& line, GroupThreads& threads, std::uint32_t facetCount)
    : line_(line), threads_(threads), blocks_(threads.For(facetCount)) {
    if (blocks_ != nullptr) {
        wordsPerBlock_ = wordsPerFacet * static_cast<std::size_t>(threads.LinesPerBlock());
        packed_ = std::make_unique<FacetBlock>(wordsPerBlock_ + spareWords);
    }
}

FacetSink::~FacetSink() = default;

LineFormatter& FacetSink::MaterialLines() {
    if (blocks_ == nullptr) {
        return line_;
    }
    if (textLine_) {
        return *textLine_;
    }
    if (!materialLine_) {
        materialLine_.emplace(materialLines_);
    }
    return *materialLine_;
}

void FacetSink::BeginBlockFacet() {
    if (!textLine_ && packed_->wordCount == 0 && threads_.FormatHere()) {
        textLine_.emplace(text_);
        textFacets_ = 0;
    }
}

void FacetSink::BlockFace(const HostCorners& corners, std::uint32_t cornerCount, bool hasTexture,
                          bool hasNormal) {
    if (textLine_) {
        WriteFaceLine(*textLine_, cornerCount, hasTexture, hasNormal, corners);
        if (++textFacets_ == threads_.LinesPerBlock()) {
            textLine_.reset();
            blocks_->SubmitText(text_);
        }
        return;
    }
    // The material formatter leaves its text's size in the memory as it
    // ends; the lines are then part of this facet's record.
    materialLine_.reset();
    packed_->Add(materialLines_.View(), corners, cornerCount, hasTexture, hasNormal);
    materialLines_.size = 0;
    if (packed_->wordCount >= wordsPerBlock_) {
        SubmitPacked(wordsPerBlock_ + spareWords);
    }
}

void FacetSink::SubmitPacked(std::size_t initialCapacity) {
    blocks_->Submit([full = std::shared_ptr<FacetBlock>(std::move(packed_))](
                        LineFormatter& blockLine) { full->Format(blockLine); });
    packed_ = std::make_unique<FacetBlock>(initialCapacity);
}

void FacetSink::Finish() {
    if (blocks_ == nullptr) {
        return;
    }
    if (textLine_) {
        textLine_.reset();
        blocks_->SubmitText(text_);
    } else if (packed_->wordCount != 0) {
        SubmitPacked(0);
    }
    blocks_->Drain();
}

} // namespace Orvex
