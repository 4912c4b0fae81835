#pragma once

// ORVEX_OBJ_CONSUMER_EXPORT marks the plug-in's exported classes. The plug-in
// is built with ORVEX_OBJ_CONSUMER_BUILDING defined and with hidden visibility,
// so everything else stays inside the library.
#if defined(_WIN32)
#if defined(ORVEX_OBJ_CONSUMER_BUILDING)
#define ORVEX_OBJ_CONSUMER_EXPORT __declspec(dllexport)
#else
#define ORVEX_OBJ_CONSUMER_EXPORT __declspec(dllimport)
#endif
#else
#define ORVEX_OBJ_CONSUMER_EXPORT __attribute__((visibility("default")))
#endif
