#pragma once

#include <string>

namespace orvex_export {

// One thing the user should know about an export, as the terminal shows it
// and the report lists it.
struct ExportWarning {
    // A word for what happened, the same for every warning of its sort
    // ("vertex-colors", "missing-texture"); the report's readers match on it.
    std::string kind;
    // UTF-8, as printed after the input's path; names in it are not escaped
    // yet.
    std::string message;
    // The UTF-8 path of the file concerned: the model, or the file that was
    // refused.
    std::string path;
    // True when something of the model is missing from the files written
    // (--strict fails the run then), false when it was written as it is.
    bool leftOut = true;
};

} // namespace orvex_export
