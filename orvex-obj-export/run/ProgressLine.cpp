#include "run/ProgressLine.h"

namespace orvex_export {

namespace {

// Narrower than the narrowest terminal in use, so the line never wraps:
// "\r" only goes back to the start of the last row.
constexpr std::size_t maxWidth = 79;

// The text cut to at most maxWidth characters, at a UTF-8 character
// boundary; width is set to the characters kept.
std::string Fitted(const std::string& text, std::size_t& width) {
    width = 0;
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t next = end + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
            ++next;
        }
        if (width == maxWidth) {
            break;
        }
        ++width;
        end = next;
    }
    return text.substr(0, end);
}

} // namespace

ProgressLine::ProgressLine(std::ostream* stream, std::chrono::milliseconds interval)
    : stream_(stream), interval_(interval),
      nextDrawing_(std::chrono::steady_clock::now() + interval) {}

void ProgressLine::Update(const std::string& text) {
    if (stream_ == nullptr) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < nextDrawing_) {
        return;
    }
    nextDrawing_ = now + interval_;
    std::size_t width = 0;
    const std::string fitted = Fitted(text, width);
    std::string line = "\r" + fitted;
    if (width < drawnWidth_) {
        line.append(drawnWidth_ - width, ' ');
        line += "\r" + fitted;
    }
    drawnWidth_ = width;
    *stream_ << line << std::flush;
}

void ProgressLine::Clear() {
    if (stream_ == nullptr || drawnWidth_ == 0) {
        return;
    }
    *stream_ << "\r" << std::string(drawnWidth_, ' ') << "\r" << std::flush;
    drawnWidth_ = 0;
}

} // namespace orvex_export
