#include "WholeFile.h"

#include "OutputError.h"
#include "PathText.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <random>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

std::string RandomHex() {
    std::random_device device;
    std::uniform_int_distribution<std::uint64_t> bits;
    const std::uint64_t value = bits(device);
    std::string hex;
    for (int shift = 60; shift >= 0; shift -= 4) {
        hex += "0123456789abcdef"[(value >> shift) & 0xF];
    }
    return hex;
}

} // namespace

void WriteWholeFile(const fs::path& target, const std::string& text, const std::string& what) {
    // Beside the target, so that the rename below replaces it in one step.
    fs::path temporary = target;
    temporary += ".orvex-tmp-" + RandomHex();
    std::string reason;
    {
        fs::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) {
            reason = "it can't be created";
        } else if (!(file << text) || !file.flush()) {
            reason = "it can't be written in full";
        }
        file.close();
        if (reason.empty() && file.fail()) {
            reason = "it can't be written in full";
        }
    }
    boost::system::error_code error;
    if (reason.empty()) {
        fs::rename(temporary, target, error);
        if (!error) {
            return;
        }
        reason = error.message();
    }
    fs::remove(temporary, error);
    throw OutputError("cannot write the " + what + " '" + Utf8FromPath(target) + "': " + reason);
}

} // namespace orvex_export
