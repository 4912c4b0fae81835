#pragma once

#include <chrono>
#include <ostream>
#include <string>

namespace orvex_export {

// One line on a terminal that tells what a long export is doing, redrawn in
// place: "\r", the text, and spaces over what the last text left. Drawn at
// most once per interval, and not before the first interval has passed, so
// a quick export shows nothing and a long one costs nothing measurable.
// Spaces rather than an erase sequence, which not every Windows console
// understands.
class ProgressLine {
public:
    static constexpr std::chrono::milliseconds defaultInterval{250};

    // A null stream shows nothing (a pipe, --quiet).
    explicit ProgressLine(std::ostream* stream,
                          std::chrono::milliseconds interval = defaultInterval);
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool Shown() const { return stream_ != nullptr; }
    // Draws the text, cut to fit a narrow terminal's line, when the interval
    // since the last drawing has passed. The text must be printable
    // (Printable).
    void Update(const std::string& text);
    // Takes the line away when it was drawn, so that the next output starts
    // at the beginning of an empty line; the next Update draws it again.
    void Clear();

private:
    std::ostream* stream_;
    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point nextDrawing_;
    // The characters drawn, which Clear and the next drawing cover.
    std::size_t drawnWidth_ = 0;
};

} // namespace orvex_export
