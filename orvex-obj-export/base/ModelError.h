#pragma once

#include <stdexcept>
#include <string>

namespace orvex_export {

// The model can't be exported: unreadable, malformed, or without anything an
// OBJ file can hold. The message names the file and the reason.
class ModelError : public std::runtime_error {
public:
    explicit ModelError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace orvex_export
