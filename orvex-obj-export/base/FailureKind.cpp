#include "base/FailureKind.h"

namespace orvex_export {

namespace {

struct KindName {
    FailureKind kind;
    const char* name;
};

constexpr KindName kindNames[] = {
    {FailureKind::Input, "input"},     {FailureKind::UnsupportedFormat, "unsupported-format"},
    {FailureKind::Timeout, "timeout"}, {FailureKind::MemoryLimit, "memory-limit"},
    {FailureKind::Output, "output"},   {FailureKind::Interrupted, "interrupted"},
    {FailureKind::Crashed, "crashed"}, {FailureKind::Usage, "usage"},
};

} // namespace

std::string FailureKindName(FailureKind kind) {
    for (const KindName& entry : kindNames) {
        if (entry.kind == kind) {
            return entry.name;
        }
    }
    return "input";
}

std::optional<FailureKind> FailureKindNamed(const std::string& name) {
    for (const KindName& entry : kindNames) {
        if (name == entry.name) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

int FailureExitStatus(FailureKind kind, int signal) {
    switch (kind) {
    case FailureKind::Output:
        return 3;
    case FailureKind::Usage:
        return 2;
    case FailureKind::Interrupted:
        return 128 + signal;
    default:
        return 1;
    }
}

} // namespace orvex_export
