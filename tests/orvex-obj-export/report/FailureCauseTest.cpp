// Which kind each error that ends a run is given, and its exit status.
#include "report/FailureCause.h"

#include "base/ModelError.h"
#include "base/OutputError.h"
#include "base/UsageError.h"

#include "Exception.h"
#include "FileException.h"

#include <boost/filesystem/exception.hpp>
#include <gtest/gtest.h>

#include <csignal>
#include <new>
#include <string>

namespace orvex_test {
namespace {

using orvex_export::CauseOfFailure;
using orvex_export::FailureCause;
using orvex_export::FailureContext;
using orvex_export::FailureKind;

struct CauseRow {
    const char* name;
    std::exception_ptr error;
    FailureContext context;
    const char* kind;
    int exitStatus;
};

void PrintTo(const CauseRow& row, std::ostream* os) {
    *os << row.name;
}

FailureContext Context(bool writing, int signal = 0, bool deadlinePassed = false) {
    FailureContext context;
    context.input = "in.ply";
    context.writing = writing;
    context.signal = signal;
    context.deadlinePassed = deadlinePassed;
    return context;
}

template <typename Error> std::exception_ptr Thrown(Error error) {
    return std::make_exception_ptr(std::move(error));
}

Orvex::Exception HostException(const char* description) {
    Orvex::Exception error;
    error.SetDescription(Orvex::UTF8String(description));
    return error;
}

const boost::filesystem::filesystem_error
    diskFull("write", "out.obj",
             boost::system::errc::make_error_code(boost::system::errc::no_space_on_device));

class FailureCauses : public ::testing::TestWithParam<CauseRow> {};

TEST_P(FailureCauses, GiveTheKindAndTheExitStatus) {
    const CauseRow& row = GetParam();
    const FailureCause cause = CauseOfFailure(row.error, row.context);
    EXPECT_EQ(orvex_export::FailureKindName(cause.kind), row.kind);
    EXPECT_EQ(cause.exitStatus, row.exitStatus);
    EXPECT_FALSE(cause.reason.empty());
    EXPECT_EQ(orvex_export::FailureKindNamed(row.kind), cause.kind);
}

INSTANTIATE_TEST_SUITE_P(
    ExportReport, FailureCauses,
    ::testing::Values(
        CauseRow{"MalformedModel", Thrown(orvex_export::ModelError("cannot read 'in.ply': bad")),
                 Context(false), "input", 1},
        CauseRow{"NoReaderForTheFormat",
                 Thrown(orvex_export::ModelError("no reader", FailureKind::UnsupportedFormat)),
                 Context(false), "unsupported-format", 1},
        CauseRow{"ImportPastTimeout",
                 Thrown(orvex_export::ModelError("ran past", FailureKind::Timeout)), Context(false),
                 "timeout", 1},
        CauseRow{"ImportPastMaxMemory",
                 Thrown(orvex_export::ModelError("took", FailureKind::MemoryLimit)), Context(false),
                 "memory-limit", 1},
        CauseRow{"OutOfMemory", Thrown(std::bad_alloc()), Context(true), "memory-limit", 1},
        // --scale past what a double holds, found once the model is read.
        CauseRow{"OptionTheModelMakesImpossible",
                 Thrown(orvex_export::UsageError("--scale 1e300 takes a coordinate past 1e15")),
                 Context(false), "usage", 2},
        // The host's exception that InterruptibleMesh throws as the limit
        // passes while the plug-in writes.
        CauseRow{"WritingPastTimeout", Thrown(HostException("ran past --timeout")),
                 Context(true, 0, true), "timeout", 1},
        CauseRow{"HostFailureWhileReadingTheScene", Thrown(HostException("a mesh failed")),
                 Context(true), "input", 1},
        CauseRow{"PluginCannotWrite", Thrown(Orvex::FileException()), Context(true), "output", 3},
        CauseRow{"OutputRefused", Thrown(orvex_export::OutputError("would replace")),
                 Context(false), "output", 3},
        CauseRow{"DiskFullWhileWriting", Thrown(diskFull), Context(true), "output", 3},
        CauseRow{"FileSystemErrorWhileReading", Thrown(diskFull), Context(false), "input", 1},
        CauseRow{"InterruptedBySigint", Thrown(HostException("interrupted by SIGINT")),
                 Context(true, SIGINT), "interrupted", 130},
        CauseRow{"InterruptedBySigtermWhilePastTimeout",
                 Thrown(orvex_export::ModelError("ran past", FailureKind::Timeout)),
                 Context(false, SIGTERM, true), "interrupted", 143}),
    [](const ::testing::TestParamInfo<CauseRow>& info) { return std::string(info.param.name); });

TEST(FailureCauses, CrashedWorkerFailsWithStatusOne) {
    const FailureCause cause =
        orvex_export::CauseOfKind(FailureKind::Crashed, "its process was ended by SIGSEGV");
    EXPECT_EQ(orvex_export::FailureKindName(cause.kind), "crashed");
    EXPECT_EQ(cause.exitStatus, 1);
    EXPECT_FALSE(orvex_export::FailureKindNamed("segfault"));
}

} // namespace
} // namespace orvex_test
