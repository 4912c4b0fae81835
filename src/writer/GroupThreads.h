#pragma once

#include "writer/GroupLines.h"
#include "writer/LineFormatter.h"
#include "writer/OrderedBlockWriter.h"

#include "OBJConsumerOptions.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvex {

// The writer threads of one mesh group, started when its first step that is
// large enough needs them, and stopped when the group is written or its
// writing throws. The count is the writer's threads in all, the calling one
// among them: it reads the host and packs the blocks, and threadCount - 1
// workers format them, so that a count of the machine's cores keeps that
// many busy and no more. The workers write to the file's formatter, which
// must outlive this object.
class GroupThreads {
public:
    // threadCount is clamped to 1 to OBJConsumerOptions::maxWriterThreadCount; linesPerBlock (at
    // least 1) and ownBlockEvery as OBJConsumerImpl's writerBlockLines and writerOwnBlockEvery.
    GroupThreads(LineFormatter& line, unsigned threadCount, std::uint32_t linesPerBlock,
                 std::uint32_t ownBlockEvery);

    // Null when lineCount lines are better formatted on the calling thread:
    // a step of fewer than two blocks' lines stays there, where starting
    // threads would cost more than it saves.
    OrderedBlockWriter* For(std::uint32_t lineCount);
    // Whether the calling thread formats the block it starts now itself
    // (OrderedBlockWriter::SubmitText) rather than pack it for a worker:
    // when the workers are behind, so that it would wait for them anyway,
    // and every ownBlockEvery-th block. Formatting lines as it reads them
    // costs less CPU than packing them for a worker to format.
    bool FormatHere();
    std::uint32_t LinesPerBlock() const { return linesPerBlock_; }

    // count "v", "vt" or "vn" lines of the points that read gives for 0 to
    // count - 1. With threads, read still runs on the calling thread, in
    // order; the points of each block are formatted on a worker.
    template <class Read>
    void WritePoints(std::string_view keyword, std::uint32_t count, Read read);

private:
    LineFormatter& line_;
    unsigned threadCount_;
    // The lines of a block (4096 make about 100 KiB of text).
    std::uint32_t linesPerBlock_;
    // Every this many blocks one is formatted by the calling thread; 0:
    // only where the workers are behind.
    std::uint32_t ownBlockEvery_;
    std::unique_ptr<OrderedBlockWriter> blocks_;
    std::uint32_t blocksStarted_ = 0;
};

template <class Read>
void GroupThreads::WritePoints(std::string_view keyword, std::uint32_t count, Read read) {
    // The lines of points first to end - 1, read as they are formatted.
    const auto readAndFormat = [&read, keyword](LineFormatter& to, std::uint32_t first,
                                                std::uint32_t end) {
        for (std::uint32_t i = first; i < end; ++i) {
            PointLine(to, keyword, read(i));
        }
    };
    OrderedBlockWriter* const blocks = For(count);
    if (blocks == nullptr) {
        readAndFormat(line_, 0, count);
        return;
    }
    LineFormatter::Memory text;
    for (std::uint32_t first = 0; first < count; first += linesPerBlock_) {
        const std::uint32_t end = first + std::min(linesPerBlock_, count - first);
        if (FormatHere()) {
            {
                LineFormatter textLine(text);
                readAndFormat(textLine, first, end);
            }
            blocks->SubmitText(text);
            continue;
        }
        std::vector<Point> points;
        points.reserve(end - first);
        for (std::uint32_t i = first; i < end; ++i) {
            points.push_back(read(i));
        }
        blocks->Submit([keyword, points = std::move(points)](LineFormatter& blockLine) {
            for (const Point& point : points) {
                PointLine(blockLine, keyword, point);
            }
        });
    }
    blocks->Drain();
}

} // namespace Orvex
