// The worker's frames as the program reads them off the pipe: cut anywhere
// by the reads, text that is no UTF-8, and a frame an allocation failure cut
// short, followed by the frame it sends then.

#include "worker/WorkerFrames.h"
#include "worker/WorkerChannel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace orvex_test {
namespace {

using orvex_export::WorkerChannel;
using orvex_export::WorkerChannelBuffer;
using orvex_export::WorkerFrames;

// What the channel writes, read back from a pipe.
std::string Sent(void (*send)(WorkerChannel&)) {
    int ends[2];
#if defined(_WIN32)
    EXPECT_EQ(_pipe(ends, 1 << 20, _O_BINARY), 0);
#else
    EXPECT_EQ(pipe(ends), 0);
#endif
    {
        WorkerChannel channel(ends[1]);
        send(channel);
    }
#if defined(_WIN32)
    _close(ends[1]);
#else
    close(ends[1]);
#endif
    std::string bytes;
    char buffer[4096];
    for (;;) {
#if defined(_WIN32)
        const int got = _read(ends[0], buffer, sizeof(buffer));
#else
        const ssize_t got = read(ends[0], buffer, sizeof(buffer));
#endif
        if (got <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
#if defined(_WIN32)
    _close(ends[0]);
#else
    close(ends[0]);
#endif
    return bytes;
}

TEST(WorkerFrames, WhatTheWorkerSendsComesThroughHoweverTheReadsCutIt) {
    const std::string bytes = Sent([](WorkerChannel& channel) {
        channel.SendReady();
        WorkerChannelBuffer errBuffer(channel, "err");
        std::ostream err(&errBuffer);
        err << "orvex-obj-export: warning: a\n";
        // Bytes that are no UTF-8 go as they are.
        err << std::string("tex\xE9.png\r") << std::flush;
        channel.SendPhase("writing");
        channel.SendWarning({"missing-texture", "texture 'w\xE9.png' not found", "m.obj", true});
        channel.SendReport("{\"format\":1}\n", 4, true);
    });
    for (const std::size_t cut : {std::size_t{1}, std::size_t{7}, bytes.size()}) {
        std::vector<std::pair<std::string, std::string>> texts;
        WorkerFrames frames([&texts](const std::string& stream, const std::string& text) {
            texts.emplace_back(stream, text);
        });
        for (std::size_t at = 0; at < bytes.size(); at += cut) {
            frames.Feed(bytes.substr(at, cut));
        }
        EXPECT_TRUE(frames.Ready());
        EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::string>>{
                             {"err", "orvex-obj-export: warning: a\n"},
                             {"err", std::string("tex\xE9.png\r")}}))
            << cut;
        EXPECT_EQ(frames.Phase(), "writing");
        ASSERT_EQ(frames.Warnings().size(), 1u);
        EXPECT_EQ(frames.Warnings()[0].kind, "missing-texture");
        EXPECT_TRUE(frames.Warnings()[0].leftOut);
        ASSERT_TRUE(frames.EndReport().has_value());
        EXPECT_EQ(frames.EndReport()->line, "{\"format\":1}\n");
        EXPECT_EQ(frames.EndReport()->status, 4);
        EXPECT_TRUE(frames.EndReport()->write);
        EXPECT_FALSE(frames.MemoryLimit().has_value());
    }
}

TEST(WorkerFrames, FrameCutShortIsSkippedAndTheMemoryLimitFrameRead) {
    WorkerFrames frames([](const std::string&, const std::string&) {});
    frames.Feed("{\"frame\":\"warning\",\"kind\":\"bo");
    frames.Feed("\n{\"frame\":\"memory-limit\",\"bytes\":500000000}\n");
    frames.Feed("not json\n{\"frame\":\"phase\"}\n");
    EXPECT_TRUE(frames.Warnings().empty());
    EXPECT_EQ(frames.MemoryLimit(), std::optional<std::uint64_t>(500000000));
    EXPECT_EQ(frames.Phase(), "");
    EXPECT_FALSE(frames.EndReport().has_value());
}

} // namespace
} // namespace orvex_test
