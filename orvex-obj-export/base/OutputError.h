#pragma once

#include <stdexcept>
#include <string>

namespace orvex_export {

// A file the export was asked to write can't be written: its folder is
// missing or no folder, or it would take the place of the model or of a file
// the model reads. The message names the file and the reason.
class OutputError : public std::runtime_error {
public:
    explicit OutputError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace orvex_export
