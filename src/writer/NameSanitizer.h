#pragma once

#include "UTF16String.h"

namespace Orvex {

// The name with every control character (U+0000 to U+001F and U+007F) turned
// into "_". A group, material or file name goes through this before it is made
// unique, so that a CR, LF or tab in a host's name can neither split an OBJ or
// MTL line nor a file name, and the names stay distinct as written.
UTF16String ReplaceControlCharacters(const UTF16String& name);

} // namespace Orvex
