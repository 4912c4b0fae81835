/*
 * Keeps the text behind what() composed in advance, so every description change must recompose it.
 */
#include "Exception.h"

namespace Orvex {

void Exception::SetDescription(const UTF8String& description) {
    description_ = description;
    UpdateMessage();
}

std::string Exception::ComposeMessage() const {
    return description_.IsEmpty() ? std::string("Orvex exception") : description_.Str();
}

} // namespace Orvex
