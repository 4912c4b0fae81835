/*
 * Edits and searches UTF-8 text byte by byte on a std::string, with Utf8FromWide converting wide
 * input. Both += forms go through Append, and the searches go through ToIndex, which turns the
 * library's npos into -1. Editing changes the object in place and returns it for chaining, while
 * Substr returns a new string.
 */
#include "UTF8String.h"

#include "UTF16String.h"
#include "UnicodeConversion.h"

#include <cstring>

namespace Orvex {

namespace {

std::int32_t ToIndex(std::size_t position) {
    return position == std::string::npos ? -1 : static_cast<std::int32_t>(position);
}

} // namespace

UTF8String::UTF8String(const char* text) : text_(text != nullptr ? text : "") {}

UTF8String::UTF8String(std::string text) : text_(std::move(text)) {}

UTF8String::UTF8String(const UTF16String& text) : text_(Utf8FromWide(text.Str())) {}

UTF8String& UTF8String::operator+=(const UTF8String& other) {
    return Append(other);
}

UTF8String& UTF8String::operator+=(const char* other) {
    return Append(other);
}

UTF8String& UTF8String::Append(const UTF8String& other) {
    text_ += other.text_;
    return *this;
}

UTF8String& UTF8String::Append(const char* other) {
    // Null appends nothing; passing it on to std::string would be undefined behaviour.
    if (other != nullptr) {
        text_ += other;
    }
    return *this;
}

UTF8String& UTF8String::Insert(std::uint64_t position, const UTF8String& text) {
    // Appending here keeps std::string::insert from throwing on a position past the end.
    if (position >= text_.size()) {
        text_ += text.text_;
    } else {
        text_.insert(static_cast<std::size_t>(position), text.text_);
    }
    return *this;
}

std::int32_t UTF8String::Find(const char* needle, std::int32_t start) const {
    // An empty needle passes this test and is found at start itself, unless start lies past the
    // end.
    if (needle == nullptr || start < 0) {
        return -1;
    }
    return ToIndex(text_.find(needle, static_cast<std::size_t>(start)));
}

std::int32_t UTF8String::RFind(const char* needle) const {
    if (needle == nullptr) {
        return -1;
    }
    return ToIndex(text_.rfind(needle));
}

std::int32_t UTF8String::RFind(char needle) const {
    return ToIndex(text_.rfind(needle));
}

UTF8String UTF8String::Substr(std::uint64_t start, std::int32_t count) const {
    if (start >= text_.size()) {
        return UTF8String();
    }
    // The count is in bytes, so a cut can split a character: Substr(0, 1) of a two-byte character
    // gives its lead byte alone.
    const std::size_t length = count < 0 ? std::string::npos : static_cast<std::size_t>(count);
    return UTF8String(text_.substr(static_cast<std::size_t>(start), length));
}

} // namespace Orvex
