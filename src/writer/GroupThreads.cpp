#include "writer/GroupThreads.h"

namespace Orvex {

GroupThreads::GroupThreads(LineFormatter& line, unsigned threadCount, std::uint32_t linesPerBlock,
                           std::uint32_t ownBlockEvery)
    : line_(line),
      threadCount_(std::min(std::max(threadCount, 1u), OBJConsumerOptions::maxWriterThreadCount)),
      linesPerBlock_(std::max(linesPerBlock, 1u)), ownBlockEvery_(ownBlockEvery) {}

OrderedBlockWriter* GroupThreads::For(std::uint32_t lineCount) {
    if (threadCount_ <= 1 || lineCount / 2 < linesPerBlock_) {
        return nullptr;
    }
    if (!blocks_) {
        blocks_ = std::make_unique<OrderedBlockWriter>(line_, threadCount_ - 1);
    }
    return blocks_.get();
}

bool GroupThreads::FormatHere() {
    ++blocksStarted_;
    return (ownBlockEvery_ != 0 && blocksStarted_ % ownBlockEvery_ == 0) || blocks_->Full();
}

} // namespace Orvex
