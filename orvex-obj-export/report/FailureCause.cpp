#include "report/FailureCause.h"

#include "base/ModelError.h"
#include "base/OutputError.h"
#include "base/UsageError.h"

#include "Exception.h"
#include "FileException.h"

#include <boost/filesystem/exception.hpp>

#include <new>
#include <utility>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// The kind of the error by its type alone, and its reason. Each of these
// names the file concerned: the host's and Boost's exceptions carry the
// path, ModelError and OutputError are made with it.
FailureCause ByType(std::exception_ptr error, const FailureContext& context) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const UsageError& usageError) {
        return {FailureKind::Usage, 0, usageError.what()};
    } catch (const ModelError& modelError) {
        return {modelError.Kind(), 0, modelError.what()};
    } catch (const OutputError& outputError) {
        return {FailureKind::Output, 0, outputError.what()};
    } catch (const Orvex::FileException& fileError) {
        return {FailureKind::Output, 0, fileError.what()};
    } catch (const Orvex::Exception& hostError) {
        return {FailureKind::Input, 0, hostError.what()};
    } catch (const fs::filesystem_error& fileSystemError) {
        return {context.writing ? FailureKind::Output : FailureKind::Input, 0,
                fileSystemError.what()};
    } catch (const std::bad_alloc&) {
        return {FailureKind::MemoryLimit, 0,
                "out of memory while exporting " + Quoted(context.input)};
    } catch (const std::exception& otherError) {
        return {FailureKind::Input, 0,
                "cannot export " + Quoted(context.input) + ": " + otherError.what()};
    } catch (...) {
        return {FailureKind::Input, 0,
                "cannot export " + Quoted(context.input) + ": unknown error"};
    }
}

} // namespace

FailureCause CauseOfFailure(std::exception_ptr error, const FailureContext& context) {
    FailureCause cause = ByType(std::move(error), context);
    if (context.signal != 0) {
        cause.kind = FailureKind::Interrupted;
    } else if (context.deadlinePassed) {
        // The limit ended the run: the host's exception that stopped the
        // writing, or the error that the stop led to, stands for it.
        cause.kind = FailureKind::Timeout;
    }
    cause.exitStatus = FailureExitStatus(cause.kind, context.signal);
    return cause;
}

FailureCause CauseOfKind(FailureKind kind, std::string reason, int signal) {
    return {kind, FailureExitStatus(kind, signal), std::move(reason)};
}

} // namespace orvex_export
