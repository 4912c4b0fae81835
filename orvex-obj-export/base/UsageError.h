#pragma once

#include <stdexcept>
#include <string>

namespace orvex_export {

// The command line can't be understood; the message says why.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace orvex_export
