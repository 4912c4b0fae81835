#pragma once

#include "base/FailureKind.h"

#include <stdexcept>
#include <string>

namespace orvex_export {

// The model can't be exported: unreadable, malformed, or without anything an
// OBJ file can hold; or its reading or conversion was ended by a limit. The
// message names the file and the reason; the kind says which of those it is.
class ModelError : public std::runtime_error {
public:
    explicit ModelError(const std::string& message, FailureKind kind = FailureKind::Input)
        : std::runtime_error(message), kind_(kind) {}

    FailureKind Kind() const { return kind_; }

private:
    FailureKind kind_;
};

} // namespace orvex_export
