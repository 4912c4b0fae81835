#pragma once

namespace Orvex {

// Base of every consumer's and producer's options object.
class BaseOptions {
public:
    BaseOptions() = default;
    BaseOptions(const BaseOptions&) = delete;
    BaseOptions& operator=(const BaseOptions&) = delete;
    virtual ~BaseOptions();
};

} // namespace Orvex
