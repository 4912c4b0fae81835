#pragma once

#include "OrvexApiExport.h"

#include <cstdint>
#include <string>

namespace Orvex {

class UTF8String;

// Wide text in the platform's native wide form: UTF-16 code units on Windows,
// where Value() is directly a path for the wide file APIs, and UTF-32 code
// points on Linux, where wchar_t is 32 bits. Conversions to and from UTF8String
// keep every character, including those outside the Basic Multilingual Plane.
//
// Indices are wchar_t offsets. Out-of-range positions behave as in UTF8String:
// RFind gives -1 when nothing is found, a start past the end gives the empty
// string, and a negative count means "up to the end".
class ORVEX_API UTF16String {
public:
    UTF16String() = default;
    UTF16String(const wchar_t* text);
    explicit UTF16String(std::wstring text);
    // Invalid UTF-8 bytes become U+FFFD.
    UTF16String(const UTF8String& text);
    UTF16String(const UTF16String&) = default;
    UTF16String(UTF16String&&) noexcept = default;
    UTF16String& operator=(const UTF16String&) = default;
    UTF16String& operator=(UTF16String&&) noexcept = default;
    ~UTF16String() = default;

    bool operator<(const UTF16String& other) const { return text_ < other.text_; }
    bool operator==(const UTF16String& other) const { return text_ == other.text_; }
    bool operator!=(const UTF16String& other) const { return text_ != other.text_; }

    UTF16String operator+(const UTF16String& other) const;
    UTF16String operator+(const wchar_t* other) const;

    std::int32_t RFind(wchar_t needle) const;
    UTF16String Substr(std::uint64_t start, std::int32_t count = -1) const;

    bool IsEmpty() const { return text_.empty(); }
    std::uint64_t Length() const { return text_.size(); }
    // NUL-terminated; valid until the string is changed or destroyed.
    const wchar_t* Value() const { return text_.c_str(); }
    const std::wstring& Str() const { return text_; }

private:
    std::wstring text_;
};

} // namespace Orvex
