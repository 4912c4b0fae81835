#pragma once

#include "OrvexApiExport.h"

#include "Exception.h"
#include "UTF16String.h"

namespace Orvex {

// A file could not be opened, read or written. what() names the path, the
// kind of error and, when one was given, the reason, for example
// "cannot write file '/out/model.obj': No space left on device".
class ORVEX_API FileException : public Exception {
public:
    FileException() { UpdateMessage(); }

    void SetErrorCode(FileErrorCodeEnum code);
    FileErrorCodeEnum ErrorCode() const { return errorCode_; }
    void SetFileName(const UTF16String& fileName);
    const UTF16String& FileName() const { return fileName_; }

protected:
    std::string ComposeMessage() const override;

private:
    FileErrorCodeEnum errorCode_ = FileErrorNone;
    UTF16String fileName_;
};

} // namespace Orvex
