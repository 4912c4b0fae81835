#pragma once

namespace orvex_test {

// A locale whose decimal separator is a comma, as on a German desktop, under
// the name the platform's C library knows it by.
#if defined(_WIN32)
inline constexpr const char* decimalCommaLocale = "German_Germany.1252";
#else
inline constexpr const char* decimalCommaLocale = "de_DE.UTF-8";
#endif

} // namespace orvex_test
