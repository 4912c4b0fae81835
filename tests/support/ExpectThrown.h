#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <typeinfo>

namespace orvex_test {

// Runs action, which must throw an Expected, exactly that type and not one
// derived from it; gives a copy of what it threw, or nothing (the test has
// failed then) when it threw nothing or something else.
template <typename Expected> std::optional<Expected> Thrown(const std::function<void()>& action) {
    try {
        action();
    } catch (const Expected& error) {
        if (typeid(error) != typeid(Expected)) {
            ADD_FAILURE() << "expected " << typeid(Expected).name() << ", but got "
                          << typeid(error).name() << ": " << error.what();
            return std::nullopt;
        }
        return error;
    } catch (const std::exception& error) {
        ADD_FAILURE() << "expected " << typeid(Expected).name() << ", but got "
                      << typeid(error).name() << ": " << error.what();
        return std::nullopt;
    }
    ADD_FAILURE() << "expected " << typeid(Expected).name() << ", but nothing was thrown";
    return std::nullopt;
}

// action must throw the consumer's FileException for path: error code
// FileErrorCannotWrite, reported by the consumer, and the text
// "cannot write file '<path>': <the system's text for errorNumber>".
void ExpectCannotWrite(const std::function<void()>& action, const std::filesystem::path& path,
                       int errorNumber);
// The same with the consumer's own reason for the text's end.
void ExpectCannotWrite(const std::function<void()>& action, const std::filesystem::path& path,
                       const std::string& reason);

} // namespace orvex_test
