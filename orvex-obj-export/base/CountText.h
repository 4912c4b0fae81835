#pragma once

#include <cstdint>
#include <string>

namespace orvex_export {

// "1 vertex", "2 vertices": a count with the word in the right number.
std::string Counted(std::uint64_t count, const char* singular, const char* plural);

} // namespace orvex_export
