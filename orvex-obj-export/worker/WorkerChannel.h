#pragma once

#include "base/ExportWarning.h"

#include <cstdint>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

namespace orvex_export {

// The worker's end of the pipe to the program that started it: what the
// worker prints and what its run found out, as frames, one JSON object per
// line (WorkerFrames reads them). Every frame has "frame" naming its sort:
//   {"frame":"ready"}                          the worker takes interrupts now
//   {"frame":"text","stream":"out"|"err","text":T} or "hex" for bytes that
//                                               are no UTF-8
//   {"frame":"phase","phase":"reading"|"converting"|"writing"}
//   {"frame":"warning","kind":..,"message":..,"path":..,"leftOut":..}
//   {"frame":"report","line":L,"status":N,"write":B}   the run's end: the
//                                               report's line, the exit
//                                               status, and whether the
//                                               report may be written
//   {"frame":"memory-limit","bytes":N}          an allocation failed
// Each frame goes out in one write, whole, from any thread.
class WorkerChannel {
public:
    explicit WorkerChannel(int descriptor);
    WorkerChannel(const WorkerChannel&) = delete;
    WorkerChannel& operator=(const WorkerChannel&) = delete;

    void SendReady();
    void SendText(const char* stream, const std::string& text);
    void SendPhase(const char* phase);
    void SendWarning(const ExportWarning& warning);
    void SendReport(const std::string& line, int status, bool write);

    // From now on an allocation that fails (std::bad_alloc, as under an
    // address-space limit) sends a memory-limit frame of `limitBytes` and
    // ends the process with memoryLimitStatus, wherever it happens: assimp's
    // readers catch what they throw and would take it for a damaged file.
    void EndOnFailedAllocation(std::uint64_t limitBytes);
    static constexpr int memoryLimitStatus = 121;

private:
    void Send(const std::string& frame);

    int descriptor_;
    std::mutex mutex_;
};

// An ostream's buffer whose text goes out as text frames of one stream, at
// every flush and line end, so that a worker that dies has sent its lines.
class WorkerChannelBuffer : public std::streambuf {
public:
    WorkerChannelBuffer(WorkerChannel& channel, const char* stream)
        : channel_(channel), stream_(stream) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    WorkerChannel& channel_;
    const char* stream_;
    std::string pending_;
};

} // namespace orvex_export
