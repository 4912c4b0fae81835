#pragma once

#include "UTF16String.h"

#include <string>

namespace Orvex {

// Windows keeps some names for devices: CON, PRN, AUX, NUL, COM1 to COM9 and
// LPT1 to LPT9, in any case, with any extension and with spaces before it
// ("nul.png", "Com1 .tar.gz"); a file of such a name opens the device. It
// also drops the dots and spaces that end a name, so "wood." is written as
// "wood" and the MTL line naming it finds nothing.

// Whether name (a single component) is one of the device names.
bool IsWindowsDeviceName(const std::wstring& name);

// The name as a file of its own on Windows: "_" after the base of a device
// name ("CON.png" becomes "CON_.png") and in place of each dot or space
// that ends it ("wood. " becomes "wood__").
std::wstring WindowsFileName(std::wstring name);

// What the derived names (the MTL file, the texture folder, texture copies)
// go through: WindowsFileName on Windows, the name as it is elsewhere, where
// those names are ordinary files.
UTF16String PlatformFileName(const UTF16String& name);

} // namespace Orvex
