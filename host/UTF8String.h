#pragma once

#include "OrvexApiExport.h"

#include <cstdint>
#include <string>

namespace Orvex {

class UTF16String;

// UTF-8 text. Indices are byte offsets.
//
// Out-of-range positions never throw and never reach undefined behaviour:
// - Find/RFind give -1 when nothing is found, and Find from a negative start
//   finds nothing;
// - Substr(start, count): a start past the end, including a negative index
//   sign-extended to 64 bits, gives the empty string, and a negative count
//   means "up to the end" (so Substr(0, RFind(x)) with no x is the whole
//   text);
// - Insert(position, text): a position past the end, including a negative
//   index sign-extended to 64 bits, appends at the end.
class ORVEX_API UTF8String {
public:
    UTF8String() = default;
    UTF8String(const char* text);
    explicit UTF8String(std::string text);
    // Invalid UTF-16 (a lone surrogate) becomes U+FFFD.
    UTF8String(const UTF16String& text);
    UTF8String(const UTF8String&) = default;
    UTF8String(UTF8String&&) noexcept = default;
    UTF8String& operator=(const UTF8String&) = default;
    UTF8String& operator=(UTF8String&&) noexcept = default;
    ~UTF8String() = default;

    // Byte-wise order, a strict weak order.
    bool operator<(const UTF8String& other) const { return text_ < other.text_; }
    bool operator==(const UTF8String& other) const { return text_ == other.text_; }
    bool operator!=(const UTF8String& other) const { return text_ != other.text_; }

    UTF8String& operator+=(const UTF8String& other);
    UTF8String& operator+=(const char* other);
    UTF8String& Append(const UTF8String& other);
    UTF8String& Append(const char* other);
    UTF8String& Insert(std::uint64_t position, const UTF8String& text);

    std::int32_t Find(const char* needle, std::int32_t start = 0) const;
    std::int32_t RFind(const char* needle) const;
    std::int32_t RFind(char needle) const;
    UTF8String Substr(std::uint64_t start, std::int32_t count = -1) const;

    bool IsEmpty() const { return text_.empty(); }
    std::uint64_t Length() const { return text_.size(); }
    // NUL-terminated; valid until the string is changed or destroyed.
    const char* Value() const { return text_.c_str(); }
    const std::string& Str() const { return text_; }

private:
    std::string text_;
};

} // namespace Orvex
