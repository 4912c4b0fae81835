#include "writer/OrderedBlockWriter.h"

#include <algorithm>
#include <utility>

namespace Orvex {

OrderedBlockWriter::OrderedBlockWriter(LineFormatter& line, unsigned threadCount)
    : line_(line), maxInFlight_(2 * static_cast<std::size_t>(std::max(threadCount, 1u))) {
    try {
        for (unsigned i = 0; i < std::max(threadCount, 1u); ++i) {
            workers_.emplace_back([this] { Work(); });
        }
    } catch (...) {
        // A thread that could not be started: the destructor does not run
        // for an object whose constructor throws, so the started ones are
        // joined here.
        Stop();
        throw;
    }
}

OrderedBlockWriter::~OrderedBlockWriter() {
    Stop();
}

void OrderedBlockWriter::Stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    workReady_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
    workers_.clear();
}

OrderedBlockWriter::Block& OrderedBlockWriter::NewBlock() {
    std::unique_ptr<Block> block;
    if (spare_.empty()) {
        block = std::make_unique<Block>();
    } else {
        block = std::move(spare_.back());
        spare_.pop_back();
        block->text.size = 0;
        block->done = false;
        block->error = nullptr;
    }
    inFlight_.push_back(std::move(block));
    return *inFlight_.back();
}

void OrderedBlockWriter::Submit(Format format) {
    std::unique_lock<std::mutex> lock(mutex_);
    WaitForUnwritten(lock, maxInFlight_);
    Block& block = NewBlock();
    block.format = std::move(format);
    // Owned before it can be taken: a failed push must never leave a worker
    // a block that is freed.
    try {
        waiting_.push_back(&block);
    } catch (...) {
        inFlight_.pop_back();
        throw;
    }
    lock.unlock();
    workReady_.notify_one();
}

bool OrderedBlockWriter::Full() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return inFlight_.size() >= maxInFlight_;
}

void OrderedBlockWriter::SubmitText(LineFormatter::Memory& text) {
    std::unique_lock<std::mutex> lock(mutex_);
    WaitForUnwritten(lock, maxInFlight_);
    Block& block = NewBlock();
    // NewBlock left the block's text empty: text gets it back that way.
    std::swap(block.text, text);
    block.done = true;
    // When it is the oldest and no worker writes, nobody else would hand it
    // over before the next block ends.
    if (!writing_) {
        WriteDone(lock);
    }
}

void OrderedBlockWriter::Drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    WaitForUnwritten(lock, 1);
}

void OrderedBlockWriter::WaitForUnwritten(std::unique_lock<std::mutex>& lock, std::size_t limit) {
    const auto failed = [this] {
        return !inFlight_.empty() && inFlight_.front()->done && inFlight_.front()->error;
    };
    blockWritten_.wait(lock, [&] { return inFlight_.size() < limit || failed(); });
    if (failed()) {
        std::rethrow_exception(inFlight_.front()->error);
    }
}

void OrderedBlockWriter::WriteDone(std::unique_lock<std::mutex>& lock) {
    writing_ = true;
    while (!stopping_ && !inFlight_.empty() && inFlight_.front()->done &&
           !inFlight_.front()->error) {
        // The block stays the oldest while it is written: the submitting
        // thread only adds blocks behind it.
        Block& oldest = *inFlight_.front();
        lock.unlock();
        line_.WriteLines(oldest.text.View());
        lock.lock();
        spare_.push_back(std::move(inFlight_.front()));
        inFlight_.pop_front();
        blockWritten_.notify_all();
    }
    writing_ = false;
}

void OrderedBlockWriter::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        workReady_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_) {
            return;
        }
        Block* block = waiting_.front();
        waiting_.pop_front();
        lock.unlock();
        // Handed to the block under the lock, where the submitting thread
        // looks for it.
        std::exception_ptr error;
        try {
            LineFormatter line(block->text);
            block->format(line);
            line.Flush();
            // What the block captured is not needed once it is text.
            block->format = nullptr;
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        block->error = error;
        block->done = true;
        if (block->error) {
            blockWritten_.notify_all();
        } else if (!writing_) {
            WriteDone(lock);
        }
    }
}

} // namespace Orvex
