#include "LocaleHelper.h"

#include <clocale>

#if defined(_WIN32)
#include <locale.h>
#include <string>
#else
#include <locale.h>
#endif

namespace Orvex {

#if defined(_WIN32)

struct LocaleHelper::State {
    bool active = false;
    int previousThreadMode = 0;
    std::string previousNumeric;
};

// The C runtimes of MSVC (the UCRT, which hosts use) make setlocale per thread
// after _configthreadlocale. msvcrt.dll, which MinGW-w64 links, can't: its
// _configthreadlocale gives -1, and setlocale would change the locale of
// every thread of the host. There the helper changes nothing; the plug-in's
// numbers don't depend on the locale anyway. CI's Windows build proves the
// msvcrt.dll path; the per-thread path is what an MSVC build runs.
LocaleHelper::LocaleHelper(const UTF8String& name) : state_(new State) {
    state_->previousThreadMode = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    if (state_->previousThreadMode == -1) {
        return;
    }
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    state_->previousNumeric = current != nullptr ? current : "C";
    state_->active = true;
    std::setlocale(LC_NUMERIC, name.IsEmpty() ? "C" : name.Value());
}

LocaleHelper::~LocaleHelper() {
    if (state_->active) {
        std::setlocale(LC_NUMERIC, state_->previousNumeric.c_str());
        _configthreadlocale(state_->previousThreadMode);
    }
    delete state_;
}

#else

struct LocaleHelper::State {
    locale_t locale = static_cast<locale_t>(0);
    locale_t previous = static_cast<locale_t>(0);
};

LocaleHelper::LocaleHelper(const UTF8String& name) : state_(new State) {
    // Only LC_NUMERIC changes, on top of the thread's current locale, so text
    // handling stays as the host set it.
    locale_t base = duplocale(uselocale(static_cast<locale_t>(0)));
    if (base == static_cast<locale_t>(0)) {
        return;
    }
    locale_t wanted = newlocale(LC_NUMERIC_MASK, name.IsEmpty() ? "C" : name.Value(), base);
    if (wanted == static_cast<locale_t>(0)) {
        freelocale(base);
        return;
    }
    state_->locale = wanted;
    state_->previous = uselocale(wanted);
}

LocaleHelper::~LocaleHelper() {
    if (state_->locale != static_cast<locale_t>(0)) {
        uselocale(state_->previous);
        freelocale(state_->locale);
    }
    delete state_;
}

#endif

} // namespace Orvex
