#pragma once

#include "OrvexApiExport.h"

#include "UTF8String.h"

namespace Orvex {

// Makes a numeric locale current for the calling thread only, for as long as
// the helper lives, and restores the thread's previous locale when destroyed.
// The empty name selects the C locale, so "%f" always writes '.' as the
// decimal separator whatever the process locale is. Other names are locale
// names as the C library knows them; an unknown name leaves the locale as it
// is. Where the C runtime has no per-thread locales (msvcrt.dll, which MinGW
// builds use), the helper changes nothing rather than the whole process.
class ORVEX_API LocaleHelper {
public:
    explicit LocaleHelper(const UTF8String& name);
    LocaleHelper(const LocaleHelper&) = delete;
    LocaleHelper& operator=(const LocaleHelper&) = delete;
    ~LocaleHelper();

private:
    struct State;
    State* state_ = nullptr;
};

} // namespace Orvex
