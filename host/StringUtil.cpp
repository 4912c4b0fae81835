/*
 * Cuts file names out of paths, replaces text and formats integers, working on the standard string
 * inside the framework's string types and wrapping the outcome in a new one. The wide and the
 * narrow path functions follow one rule kept in two parallel helpers, so a change to one belongs
 * in the other too. Nothing is remembered between calls.
 */
#include "StringUtil.h"

#include <cstdio>
#include <string>

namespace Orvex {

namespace {

std::wstring LastComponentWide(const std::wstring& path) {
    const auto separator = path.find_last_of(L"/\\");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

std::string LastComponentNarrow(const std::string& path) {
    const auto separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

} // namespace

UTF16String StringUtil::ExtractFileName(const UTF16String& path) {
    return UTF16String(LastComponentWide(path.Str()));
}

UTF8String StringUtil::ExtractFileName(const UTF8String& path) {
    return UTF8String(LastComponentNarrow(path.Str()));
}

UTF8String StringUtil::ExtractFileNameNoExtension(const UTF8String& path) {
    std::string name = LastComponentNarrow(path.Str());
    // The dot is searched in the last component alone, so a dot in a folder name, as in
    // "v1.2/model", cuts nothing.
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return UTF8String(std::move(name));
}

void StringUtil::Replace(UTF8String& text, const char* from, const char* to) {
    const std::string pattern = from != nullptr ? from : "";
    if (pattern.empty()) {
        return;
    }
    const std::string replacement = to != nullptr ? to : "";
    std::string result;
    // A reference into text, so text may be assigned only after the last piece has been copied
    // out.
    const std::string& source = text.Str();
    std::size_t start = 0;
    for (std::size_t found = source.find(pattern); found != std::string::npos;
         found = source.find(pattern, start)) {
        result.append(source, start, found - start);
        result += replacement;
        // Searching resumes behind the match in the source, so inserted text is not matched again:
        // replacing "a" with "aa" in "aba" gives "aabaa" and ends.
        start = found + pattern.size();
    }
    result.append(source, start, std::string::npos);
    text = UTF8String(std::move(result));
}

UTF8String StringUtil::FromInt(int value, const char* format) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    if (length < 0) {
        return UTF8String();
    }
    // snprintf returns the length the full text needs, so 64 or more means that the buffer holds
    // just the first 63 characters.
    return UTF8String(std::string(buffer, static_cast<std::size_t>(length) < sizeof buffer
                                              ? static_cast<std::size_t>(length)
                                              : sizeof buffer - 1));
}

} // namespace Orvex
