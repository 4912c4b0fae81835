#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvex_fuzz {

// The fuzz input read as a stream of small decisions. Every read gives a
// value for any input: once the bytes are used up, each read gives 0, so a
// short input still makes a whole, if plain, scene.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool AtEnd() const { return position_ >= size_; }
    std::uint8_t Byte();
    // A value in [0, count); 0 when count is 0.
    std::uint32_t Below(std::uint32_t count);
    bool Flag() { return (Byte() & 1) != 0; }
    // A real number, most often a plain one, sometimes zero, negative,
    // huge, tiny, infinite or NaN.
    double Real();
    // Up to maxLength wide characters of any value, control characters,
    // NULs and lone surrogates included.
    std::wstring WideText(std::size_t maxLength);

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

} // namespace orvex_fuzz
