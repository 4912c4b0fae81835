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
// formatter's stream in the order the blocks were submitted. The submitting
// thread keeps everything else: its calls to the host and the order of the
// file. A block's format function sees only what it captured, and writes
// whole lines.
//
// The worker that finishes the oldest block hands it to the stream, and the
// blocks after it that are done, while the others go on formatting: the
// stream's copy into the kernel overlaps the submitting thread's host reads
// instead of holding them up. Only one thread uses the line formatter at a
// time; between Submit and Drain the submitting thread leaves it alone, and
// after Drain it has it back with every block's text handed over.
//
// The submitting thread may also format a block itself and hand over its
// text (SubmitText), which takes its place in the order like any other:
// where the workers are behind, that costs less than waiting for them.
//
// At most twice as many blocks as threads are in flight: Submit and
// SubmitText wait for the oldest one to be written when that many are, which
// bounds the memory. A format function's exception reaches the caller from
// the Submit, SubmitText or Drain that waits for its block, and no block
// after it is written. The destructor
// stops and joins every thread, also while an exception unwinds; blocks not
// yet written are dropped.
class OrderedBlockWriter {
public:
    using Format = std::function<void(LineFormatter&)>;

    // Starts threadCount threads (at least one).
    OrderedBlockWriter(LineFormatter& line, unsigned threadCount);
    OrderedBlockWriter(const OrderedBlockWriter&) = delete;
    OrderedBlockWriter& operator=(const OrderedBlockWriter&) = delete;
    ~OrderedBlockWriter();

    void Submit(Format format);
    // Whether a Submit now would wait for the oldest block to be written:
    // the workers are behind, and the submitting thread may better format
    // the next block itself (SubmitText) than wait.
    bool Full();
    // A block the submitting thread formatted itself, written in its place
    // after the blocks submitted before it. Takes text's bytes and leaves it
    // empty, with the capacity of a written block's text when there is one.
    void SubmitText(LineFormatter::Memory& text);
    // Writes every block submitted so far; after it, the line formatter may
    // be used directly again.
    void Drain();

private:
    struct Block {
        Format format;
        LineFormatter::Memory text;
        bool done = false;
        std::exception_ptr error;
    };

    void Work();
    // Hands the oldest blocks that are done to the stream, until one is not
    // done or failed; called with lock held by the one worker whose turn it
    // is, it unlocks it while it writes.
    void WriteDone(std::unique_lock<std::mutex>& lock);
    // Waits, with lock held, until fewer than limit blocks are unwritten;
    // throws a failed oldest block's exception.
    void WaitForUnwritten(std::unique_lock<std::mutex>& lock, std::size_t limit);
    // A spare block or a new one, reset, owned by inFlight_'s end; with lock
    // held.
    Block& NewBlock();
    void Stop();

    LineFormatter& line_;
    std::size_t maxInFlight_;
    std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable blockWritten_;
    // Under mutex_: blocks no thread has taken yet; the blocks not yet
    // written, oldest first; written ones kept for reuse, whose text keeps
    // its capacity, so that the text of a block is not grown again and
    // again; whether a worker is writing; and whether to stop.
    std::deque<Block*> waiting_;
    std::deque<std::unique_ptr<Block>> inFlight_;
    std::vector<std::unique_ptr<Block>> spare_;
    bool writing_ = false;
    bool stopping_ = false;
    // Only the submitting thread touches the threads.
    std::vector<std::thread> workers_;
};

} // namespace Orvex
