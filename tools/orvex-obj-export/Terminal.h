#pragma once

#include <cstdio>

namespace orvex_export {

// Whether the stream is an interactive terminal, where progress lines are
// worth printing.
bool IsTerminal(std::FILE* stream);

} // namespace orvex_export
