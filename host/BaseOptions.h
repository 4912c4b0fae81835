#pragma once

#include "OrvexApiExport.h"

namespace Orvex {

// Base of every consumer's and producer's options object.
class ORVEX_API BaseOptions {
public:
    BaseOptions() = default;
    BaseOptions(const BaseOptions&) = delete;
    BaseOptions& operator=(const BaseOptions&) = delete;
    virtual ~BaseOptions();
};

} // namespace Orvex
