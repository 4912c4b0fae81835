#pragma once

#include <string>
#include <vector>

namespace orvex_export {

// "'Camera', 'Sun' and 3 more": names for a warning, the first few quoted in
// their order, the rest counted, so that a model of many can't make a
// warning without bound. Empty names are counted among the rest.
std::string QuotedNames(const std::vector<std::string>& names);

} // namespace orvex_export
