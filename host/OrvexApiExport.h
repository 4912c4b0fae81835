#pragma once

// ORVEX_API marks what the host API library exports: the classes whose
// members it defines and its free functions. The library is built with
// ORVEX_API_BUILDING defined. On Windows only what is marked leaves the DLL,
// so a runtime linked in statically stays inside it.
#if defined(_WIN32)
#if defined(ORVEX_API_BUILDING)
#define ORVEX_API __declspec(dllexport)
#else
#define ORVEX_API __declspec(dllimport)
#endif
#else
#define ORVEX_API __attribute__((visibility("default")))
#endif
