/*
 * Checks a write failure in full: exact exception type, error code, reporter, file name and
 * message. The overload taking an error number only turns it into the system's text and hands over
 * to the one taking a reason.
 */
#include "ExpectThrown.h"

#include "FileException.h"
#include "UTF8String.h"

#include <string>
#include <system_error>

namespace orvex_test {

void ExpectCannotWrite(const std::function<void()>& action, const std::filesystem::path& path,
                       int errorNumber) {
    ExpectCannotWrite(action, path, std::generic_category().message(errorNumber));
}

void ExpectCannotWrite(const std::function<void()>& action, const std::filesystem::path& path,
                       const std::string& reason) {
    const auto error = Thrown<Orvex::FileException>(action);
    // Thrown has already recorded the failure, and there is no exception to examine.
    if (!error) {
        return;
    }
    EXPECT_EQ(error->ErrorCode(), Orvex::FileErrorCannotWrite);
    EXPECT_EQ(error->Reporter(), Orvex::ComponentRoleConsumer);
    EXPECT_EQ(Orvex::UTF8String(error->FileName()).Str(), path.string());
    EXPECT_EQ(std::string(error->what()), "cannot write file '" + path.string() + "': " + reason);
}

} // namespace orvex_test
