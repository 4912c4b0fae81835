#pragma once

// ORVEX_OBJ_CONSUMER_EXPORT marks the plug-in's exported classes. The plug-in
// is built with ORVEX_OBJ_CONSUMER_BUILDING defined and with hidden visibility,
// so everything else stays inside the library. MSVC and MinGW-w64 both take
// the __declspec branch; CI builds it with MinGW-w64 and reads the DLL's
// export table.
#if defined(_WIN32)
#if defined(ORVEX_OBJ_CONSUMER_BUILDING)
#define ORVEX_OBJ_CONSUMER_EXPORT __declspec(dllexport)
#else
#define ORVEX_OBJ_CONSUMER_EXPORT __declspec(dllimport)
#endif
#else
#define ORVEX_OBJ_CONSUMER_EXPORT __attribute__((visibility("default")))
#endif
