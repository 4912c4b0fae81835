#include "conversion/QuotedNames.h"

namespace orvex_export {

std::string QuotedNames(const std::vector<std::string>& names) {
    constexpr std::size_t namesShown = 10;
    std::string text;
    std::size_t shown = 0;
    for (const std::string& name : names) {
        if (name.empty() || shown == namesShown) {
            continue;
        }
        text += (shown == 0 ? "'" : ", '") + name + "'";
        ++shown;
    }
    if (shown < names.size()) {
        const std::string rest = std::to_string(names.size() - shown);
        text += shown == 0 ? rest + " unnamed" : " and " + rest + " more";
    }
    return text;
}

} // namespace orvex_export
