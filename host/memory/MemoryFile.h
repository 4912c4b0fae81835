/*
 * Holds a file's id, name and child ids in public fields that can be edited directly, and serves
 * them through IFile.
 */
#pragma once

#include "IFile.h"

#include <vector>

namespace Orvex {

class MemoryFile : public IFile {
public:
    MemoryFile() = default;
    MemoryFile(UTF8String fileId, UTF16String fileName)
        : id(std::move(fileId)), name(std::move(fileName)) {}

    UTF8String Id() const override { return id; }
    UTF16String Name() const override { return name; }
    std::uint64_t ChildCount() const override { return children.size(); }
    // index must be below ChildCount(), because operator[] does no range check.
    FileChildId Child(std::uint64_t index) const override { return FileChildId(children[index]); }

    UTF8String id;
    UTF16String name;
    std::vector<UTF8String> children;
};

} // namespace Orvex
