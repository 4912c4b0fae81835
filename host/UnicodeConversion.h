#pragma once

#include "OrvexApiExport.h"

#include <string>

namespace Orvex {

// Conversions between UTF-8 and the native wide form (UTF-16 where wchar_t
// is 16 bits, UTF-32 where it is 32). Malformed input becomes U+FFFD, so no
// conversion fails.
ORVEX_API std::wstring WideFromUtf8(const std::string& utf8);
ORVEX_API std::string Utf8FromWide(const std::wstring& wide);

} // namespace Orvex
