#include "worker/WorkerChannel.h"

#include "base/Terminal.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <new>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace orvex_export {

using json = nlohmann::json;

namespace {

// Written by the allocation-failure handler, which may allocate nothing.
char memoryLimitFrame[128];
std::size_t memoryLimitFrameSize = 0;
int memoryLimitDescriptor = -1;

void WriteAll(int descriptor, const char* data, std::size_t size) {
    while (size > 0) {
#if defined(_WIN32)
        const int wrote = _write(descriptor, data, static_cast<unsigned>(size));
#else
        const ssize_t wrote = write(descriptor, data, size);
#endif
        if (wrote <= 0) {
            return;
        }
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
}

void OnFailedAllocation() {
    WriteAll(memoryLimitDescriptor, memoryLimitFrame, memoryLimitFrameSize);
    std::_Exit(WorkerChannel::memoryLimitStatus);
}

std::string HexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 0xF];
    }
    return hex;
}

} // namespace

WorkerChannel::WorkerChannel(int descriptor) : descriptor_(descriptor) {}

void WorkerChannel::Send(const std::string& frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    WriteAll(descriptor_, frame.data(), frame.size());
}

void WorkerChannel::SendReady() {
    Send("{\"frame\":\"ready\"}\n");
}

void WorkerChannel::SendText(const char* stream, const std::string& text) {
    json frame = {{"frame", "text"}, {"stream", stream}};
    if (IsUtf8(text)) {
        frame["text"] = text;
    } else {
        frame["hex"] = HexOf(text);
    }
    Send(frame.dump() + "\n");
}

void WorkerChannel::SendPhase(const char* phase) {
    Send(json({{"frame", "phase"}, {"phase", phase}}).dump() + "\n");
}

void WorkerChannel::SendWarning(const ExportWarning& warning) {
    const json frame = {{"frame", "warning"},
                        {"kind", warning.kind},
                        {"message", warning.message},
                        {"path", warning.path},
                        {"leftOut", warning.leftOut}};
    Send(frame.dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
}

void WorkerChannel::SendReport(const std::string& line, int status, bool write) {
    const json frame = {{"frame", "report"}, {"line", line}, {"status", status}, {"write", write}};
    Send(frame.dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
}

void WorkerChannel::EndOnFailedAllocation(std::uint64_t limitBytes) {
    // A newline first ends a frame that the failure may have cut short.
    const std::string frame =
        "\n{\"frame\":\"memory-limit\",\"bytes\":" + std::to_string(limitBytes) + "}\n";
    memoryLimitFrameSize = frame.copy(memoryLimitFrame, sizeof(memoryLimitFrame));
    memoryLimitDescriptor = descriptor_;
    std::set_new_handler(OnFailedAllocation);
}

WorkerChannelBuffer::int_type WorkerChannelBuffer::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        pending_ += traits_type::to_char_type(c);
        if (c == '\n') {
            sync();
        }
    }
    return traits_type::not_eof(c);
}

std::streamsize WorkerChannelBuffer::xsputn(const char* text, std::streamsize count) {
    pending_.append(text, static_cast<std::size_t>(count));
    if (!pending_.empty() && pending_.back() == '\n') {
        sync();
    }
    return count;
}

int WorkerChannelBuffer::sync() {
    if (!pending_.empty()) {
        channel_.SendText(stream_, pending_);
        pending_.clear();
    }
    return 0;
}

} // namespace orvex_export
