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

void OrderedBlockWriter::Submit(Format format) {
    while (inFlight_.size() >= maxInFlight_) {
        WriteOldest();
    }
    std::unique_ptr<Block> block;
    if (spare_.empty()) {
        block = std::make_unique<Block>();
    } else {
        block = std::move(spare_.back());
        spare_.pop_back();
        block->text.clear();
        block->done = false;
    }
    block->format = std::move(format);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back(block.get());
    }
    inFlight_.push_back(std::move(block));
    workReady_.notify_one();
}

void OrderedBlockWriter::Drain() {
    while (!inFlight_.empty()) {
        WriteOldest();
    }
}

void OrderedBlockWriter::WriteOldest() {
    Block& block = *inFlight_.front();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        blockDone_.wait(lock, [&block] { return block.done; });
    }
    if (block.error) {
        std::rethrow_exception(block.error);
    }
    line_.WriteLines(block.text);
    spare_.push_back(std::move(inFlight_.front()));
    inFlight_.pop_front();
}

void OrderedBlockWriter::Work() {
    for (;;) {
        Block* block = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            workReady_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) {
                return;
            }
            block = waiting_.front();
            waiting_.pop_front();
        }
        try {
            LineFormatter line(block->text);
            block->format(line);
            // What the block captured is not needed once it is text.
            block->format = nullptr;
        } catch (...) {
            block->error = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            block->done = true;
        }
        blockDone_.notify_all();
    }
}

} // namespace Orvex
