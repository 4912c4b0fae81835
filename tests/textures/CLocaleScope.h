#pragma once

#include <boost/filesystem/path.hpp>

#include <clocale>
#include <locale>
#include <string>

namespace orvex_test {

// Puts the process and Boost.Filesystem into the "C" locale for its lifetime.
// There Boost's conversion of non-ASCII wide text to a path fails, so code
// that relies on it is caught.
class CLocaleScope {
public:
    CLocaleScope()
        : previousBoostLocale_(boost::filesystem::path::imbue(std::locale::classic())),
          previousLocale_(std::setlocale(LC_ALL, nullptr)) {
        std::setlocale(LC_ALL, "C");
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;
    ~CLocaleScope() {
        std::setlocale(LC_ALL, previousLocale_.c_str());
        boost::filesystem::path::imbue(previousBoostLocale_);
    }

private:
    std::locale previousBoostLocale_;
    std::string previousLocale_;
};

} // namespace orvex_test
