#pragma once

#include <cstdio>
#include <string>

namespace orvex_export {

// Whether the stream is an interactive terminal, where progress lines are
// worth printing.
bool IsTerminal(std::FILE* stream);

// UTF-8 text as it may go to a terminal: control characters (C0, DEL and
// C1) and bytes that are no UTF-8 become escapes such as "\x1B" and
// "\u009B", so that a name from a model can't move the cursor, retitle the
// window or send any other escape sequence. Everything else is kept.
std::string Printable(const std::string& text);

// Whether text is well-formed UTF-8 throughout (no overlong forms, no
// surrogates, nothing past U+10FFFF).
bool IsUtf8(const std::string& text);

// text with each byte that is no UTF-8 replaced by replacement, one for
// one, so that everything else stays where it was.
std::string WithInvalidUtf8Replaced(std::string text, char replacement);

} // namespace orvex_export
