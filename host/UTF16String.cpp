/*
 * Builds, joins, searches and slices wide text over a std::wstring, reading null pointers as empty
 * text and decoding UTF-8 input through WideFromUtf8. Joining and slicing return new objects and
 * leave their operands unchanged.
 */
#include "UTF16String.h"

#include "UTF8String.h"
#include "UnicodeConversion.h"

namespace Orvex {

UTF16String::UTF16String(const wchar_t* text) : text_(text != nullptr ? text : L"") {}

UTF16String::UTF16String(std::wstring text) : text_(std::move(text)) {}

UTF16String::UTF16String(const UTF8String& text) : text_(WideFromUtf8(text.Str())) {}

UTF16String UTF16String::operator+(const UTF16String& other) const {
    return UTF16String(text_ + other.text_);
}

UTF16String UTF16String::operator+(const wchar_t* other) const {
    return UTF16String(text_ + (other != nullptr ? other : L""));
}

std::int32_t UTF16String::RFind(wchar_t needle) const {
    const std::size_t position = text_.rfind(needle);
    return position == std::wstring::npos ? -1 : static_cast<std::int32_t>(position);
}

UTF16String UTF16String::Substr(std::uint64_t start, std::int32_t count) const {
    // Tested first because std::wstring::substr throws when start exceeds the size; it also
    // guarantees that the cast to size_t loses nothing.
    if (start >= text_.size()) {
        return UTF16String();
    }
    const std::size_t length = count < 0 ? std::wstring::npos : static_cast<std::size_t>(count);
    return UTF16String(text_.substr(static_cast<std::size_t>(start), length));
}

} // namespace Orvex
