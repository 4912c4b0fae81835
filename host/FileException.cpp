/*
 * Composes the message for file errors from code, path and optional description. Each setter
 * rebuilds the stored text, so the setters may run in any order, and the base's SetDescription
 * reaches the override here through the virtual call.
 */
#include "FileException.h"

namespace Orvex {

namespace {

const char* DescribeErrorCode(FileErrorCodeEnum code) {
    switch (code) {
    case FileErrorNotFound:
        return "file not found";
    case FileErrorAccessDenied:
        return "access denied to file";
    case FileErrorCannotRead:
        return "cannot read file";
    case FileErrorBadFormat:
        return "bad format in file";
    case FileErrorUnsupported:
        return "unsupported file";
    case FileErrorCannotWrite:
        return "cannot write file";
    // Shares the general text below with values outside the enum.
    case FileErrorNone:
        break;
    }
    return "file error";
}

} // namespace

void FileException::SetErrorCode(FileErrorCodeEnum code) {
    errorCode_ = code;
    UpdateMessage();
}

void FileException::SetFileName(const UTF16String& fileName) {
    fileName_ = fileName;
    UpdateMessage();
}

// With nothing set the result is "file error ''".
std::string FileException::ComposeMessage() const {
    std::string message = DescribeErrorCode(errorCode_);
    message += " '";
    message += UTF8String(fileName_).Str();
    message += "'";
    if (!Description().IsEmpty()) {
        message += ": ";
        message += Description().Str();
    }
    return message;
}

} // namespace Orvex
