// The time limit of --timeout over the rest of a run, as the conversion and
// the writing check it.
#include "run/RunDeadline.h"

#include "Exception.h"
#include "MemoryPolygonMesh.h"
#include "run/InterruptibleMesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace orvex_test {
namespace {

using orvex_export::InterruptibleMesh;
using orvex_export::RunDeadline;

TEST(RunDeadline, PassesOnItsOwnAndClearsWhenItGoes) {
    {
        const RunDeadline deadline(0.01);
        // Waited for without a bound on how soon: the machine may be slow.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!RunDeadline::Passed() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(RunDeadline::Passed());
        EXPECT_EQ(RunDeadline::Reason(), "the export ran past --timeout 0.01 s and was ended");
    }
    EXPECT_FALSE(RunDeadline::Passed());
    {
        const RunDeadline none(std::nullopt);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(RunDeadline::Passed());
    }
    // A limit longer than the clock can count to is no limit, not one
    // already past (the conversion overflowed).
    {
        const RunDeadline centuries(1e12);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(RunDeadline::Passed());
    }
    // A long limit ends with its object, at once.
    const auto start = std::chrono::steady_clock::now();
    { const RunDeadline hour(3600.0); }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(10));
}

// Past the limit, every read of a mesh the plug-in makes throws the host's
// exception, as an interrupt does, so the writing of a large mesh ends
// there and the plug-in cleans up what it was writing.
TEST(RunDeadline, MeshReadsPastTheLimitThrow) {
    Orvex::MemoryPolygonMesh mesh(Orvex::UTF8String("mesh:0"), Orvex::UTF16String(L"m"));
    const InterruptibleMesh interruptible(mesh);
    const RunDeadline deadline(2.5);
    EXPECT_NO_THROW(interruptible.VertexCount());
    RunDeadline::Simulate();
    try {
        interruptible.VertexCount();
        ADD_FAILURE() << "read past the timeout";
    } catch (const Orvex::Exception& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("the export ran past --timeout 2.5 s"));
    }
}

} // namespace
} // namespace orvex_test
