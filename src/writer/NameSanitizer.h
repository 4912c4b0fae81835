#pragma once

#include "UTF16String.h"

namespace Orvex {

// The name with every control character (U+0000 to U+001F, U+007F and the C1
// controls U+0080 to U+009F, among them NEL, which some readers take for a
// line end) turned into "_". A group, material or file name goes through this before it is made
// unique, so that a CR, LF or tab in a host's name can neither split an OBJ or
// MTL line nor a file name, and the names stay distinct as written.
UTF16String ReplaceControlCharacters(const UTF16String& name);

// The name of a file or folder that is named after the output file and
// written into the lines of the files (the MTL file, the texture folder):
// control characters become "_", and so does '\' outside Windows. There it
// is an ordinary character of a file name, but readers of files authored on
// Windows take it for a separator, and would look for "a\b/wood.png" in a
// folder "a".
UTF16String SanitizeDerivedFileName(const UTF16String& name);

} // namespace Orvex
