#include "worker/WorkerFrames.h"

#include <nlohmann/json.hpp>

namespace orvex_export {

using json = nlohmann::json;

namespace {

// No frame of ours comes near this; a worker that sends more without a line
// end has lost its way, and its bytes are dropped rather than kept.
constexpr std::size_t largestFrame = std::size_t{256} << 20;

std::string BytesOfHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

} // namespace

WorkerFrames::WorkerFrames(std::function<void(const std::string&, const std::string&)> onText)
    : onText_(std::move(onText)) {}

void WorkerFrames::Feed(const std::string& bytes) {
    pending_ += bytes;
    std::string::size_type start = 0;
    for (std::string::size_type end = pending_.find('\n'); end != std::string::npos;
         end = pending_.find('\n', start)) {
        Take(pending_.substr(start, end - start));
        start = end + 1;
    }
    pending_.erase(0, start);
    if (pending_.size() > largestFrame) {
        pending_.clear();
    }
}

void WorkerFrames::Take(const std::string& line) {
    const json frame = json::parse(line, nullptr, false);
    if (!frame.is_object() || !frame.contains("frame") || !frame["frame"].is_string()) {
        return;
    }
    try {
        const std::string sort = frame["frame"].get<std::string>();
        if (sort == "text") {
            onText_(frame.at("stream").get<std::string>(),
                    frame.contains("hex") ? BytesOfHex(frame["hex"].get<std::string>())
                                          : frame.at("text").get<std::string>());
        } else if (sort == "ready") {
            ready_ = true;
        } else if (sort == "phase") {
            phase_ = frame.at("phase").get<std::string>();
        } else if (sort == "warning") {
            warnings_.push_back(ExportWarning{
                frame.at("kind").get<std::string>(), frame.at("message").get<std::string>(),
                frame.at("path").get<std::string>(), frame.at("leftOut").get<bool>()});
        } else if (sort == "report") {
            report_ = Report{frame.at("line").get<std::string>(), frame.at("status").get<int>(),
                             frame.at("write").get<bool>()};
        } else if (sort == "memory-limit") {
            memoryLimit_ = frame.at("bytes").get<std::uint64_t>();
        }
    } catch (const json::exception&) {
        // A frame of the wrong shape is skipped as one that doesn't parse.
    }
}

} // namespace orvex_export
