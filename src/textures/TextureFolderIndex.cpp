#include "textures/TextureFolderIndex.h"

#include "names/CaseFolding.h"
#include "names/NativePath.h"

#include <boost/crc.hpp>

#include <fstream>
#include <ios>
#include <tuple>

namespace Orvex {

bool TextureFolderIndex::Content::operator<(const Content& other) const {
    return std::tie(known, size, checksum) < std::tie(other.known, other.size, other.checksum);
}

bool TextureFolderIndex::Content::operator==(const Content& other) const {
    return known && other.known && size == other.size && checksum == other.checksum;
}

TextureFolderIndex::Content TextureFolderIndex::ContentOf(const boost::filesystem::path& path) {
    Content content;
    std::ifstream in(StreamPath(path), std::ios::binary);
    if (!in) {
        return content;
    }
    constexpr std::streamsize blockSize = 64 * 1024;
    std::vector<char> block(blockSize);
    boost::crc_32_type checksum;
    while (in) {
        in.read(block.data(), blockSize);
        if (in.bad()) {
            return content;
        }
        checksum.process_bytes(block.data(), static_cast<std::size_t>(in.gcount()));
        content.size += static_cast<std::uintmax_t>(in.gcount());
    }
    content.known = true;
    content.checksum = checksum.checksum();
    return content;
}

const TextureFolderIndex::Entry* TextureFolderIndex::Find(const std::wstring& foldedName) const {
    const auto entry = entries_.find(foldedName);
    return entry == entries_.end() ? nullptr : &entry->second;
}

std::vector<UTF16String> TextureFolderIndex::SameContent(const std::wstring& family,
                                                         const Content& content) const {
    std::vector<UTF16String> names;
    if (!content.known) {
        return names;
    }
    const auto range = byContent_.equal_range({family, content});
    for (auto entry = range.first; entry != range.second; ++entry) {
        names.push_back(entry->second);
    }
    return names;
}

int TextureFolderIndex::NextNumber(const std::wstring& family) const {
    const auto next = nextNumbers_.find(family);
    return next == nextNumbers_.end() ? 0 : next->second;
}

void TextureFolderIndex::Record(const std::wstring& family, int number, const UTF16String& name,
                                const Content& content) {
    entries_[FoldCase(name.Str())] = Entry{name, content};
    if (content.known) {
        byContent_.emplace(std::make_pair(family, content), name);
    }
    Pass(family, number);
}

void TextureFolderIndex::Pass(const std::wstring& family, int number) {
    int& next = nextNumbers_[family];
    if (next <= number) {
        next = number + 1;
    }
}

void TextureFolderIndex::Clear() {
    entries_.clear();
    nextNumbers_.clear();
    byContent_.clear();
}

} // namespace Orvex
