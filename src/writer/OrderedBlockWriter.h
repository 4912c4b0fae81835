#pragma once

#include "writer/LineFormatter.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Orvex {

// Formats blocks of lines on worker threads and hands their text to a line
// formatter's stream in the order the blocks were submitted, on the thread
// that submits them. The submitting thread keeps everything else: its calls
// to the host, the order of the file, the stream itself. A block's format
// function sees only what it captured, and writes whole lines.
//
// At most twice as many blocks as threads are in flight: Submit writes the
// oldest one first when that many wait, which bounds the memory. A format
// function's exception reaches the caller from the Submit or Drain that
// would have written its block. The destructor stops and joins every thread,
// also while an exception unwinds; blocks not yet written are dropped.
class OrderedBlockWriter {
public:
    using Format = std::function<void(LineFormatter&)>;

    // Starts threadCount threads (at least one).
    OrderedBlockWriter(LineFormatter& line, unsigned threadCount);
    OrderedBlockWriter(const OrderedBlockWriter&) = delete;
    OrderedBlockWriter& operator=(const OrderedBlockWriter&) = delete;
    ~OrderedBlockWriter();

    void Submit(Format format);
    // Writes every block submitted so far; after it, the line formatter may
    // be used directly again.
    void Drain();

private:
    struct Block {
        Format format;
        std::string text;
        bool done = false;
        std::exception_ptr error;
    };

    void Work();
    void WriteOldest();
    void Stop();

    LineFormatter& line_;
    std::size_t maxInFlight_;
    std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable blockDone_;
    // Under mutex_: blocks no thread has taken yet, and whether to stop.
    std::deque<Block*> waiting_;
    bool stopping_ = false;
    // Only the submitting thread touches these: the blocks not yet written,
    // oldest first; written ones kept for reuse, whose text keeps its
    // capacity, so that the text of a block is not grown again and again;
    // and the threads.
    std::deque<std::unique_ptr<Block>> inFlight_;
    std::vector<std::unique_ptr<Block>> spare_;
    std::vector<std::thread> workers_;
};

} // namespace Orvex
