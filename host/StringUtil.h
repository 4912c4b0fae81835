#pragma once

#include "OrvexApiExport.h"

#include "UTF16String.h"
#include "UTF8String.h"

namespace Orvex {

// Path and text helpers. The path functions accept both '/' and '\' as
// separators, so backslash paths from models authored on Windows work
// everywhere.
class ORVEX_API StringUtil {
public:
    // The last path component: "C:\a\b.png" and "a/b.png" give "b.png". A path
    // that ends in a separator gives the empty string.
    static UTF16String ExtractFileName(const UTF16String& path);
    static UTF8String ExtractFileName(const UTF8String& path);
    // The last path component without its extension (from its last '.'):
    // "C:\out\model.obj" gives "model", "a.b.obj" gives "a.b", ".hidden"
    // gives "" and "model" gives "model".
    static UTF8String ExtractFileNameNoExtension(const UTF8String& path);
    // Replaces every occurrence of from in text, in place. An empty from
    // changes nothing.
    static void Replace(UTF8String& text, const char* from, const char* to);
    // printf-style formatting of one int, for example FromInt(7, "%d").
    static UTF8String FromInt(int value, const char* format);
};

} // namespace Orvex
