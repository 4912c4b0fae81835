#pragma once

#include "OrvexApiExport.h"

#include "OrvexEnums.h"
#include "UTF8String.h"

#include <exception>
#include <string>

namespace Orvex {

// Base of the host framework's exceptions; thrown by value.
class ORVEX_API Exception : public std::exception {
public:
    Exception() { UpdateMessage(); }

    void SetReporter(ComponentRoleEnum reporter) { reporter_ = reporter; }
    ComponentRoleEnum Reporter() const { return reporter_; }
    // Free text on what went wrong, shown by what().
    void SetDescription(const UTF8String& description);
    const UTF8String& Description() const { return description_; }

    const char* what() const noexcept override { return message_.c_str(); }

protected:
    // Derived classes compose what() from their own fields through this.
    virtual std::string ComposeMessage() const;
    void UpdateMessage() { message_ = ComposeMessage(); }

private:
    ComponentRoleEnum reporter_ = ComponentRoleUnknown;
    UTF8String description_;
    std::string message_;
};

} // namespace Orvex
