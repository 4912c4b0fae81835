#include "textures/TextureFolderIndex.h"

#include "names/CaseFolding.h"
#include "names/NativePath.h"

#if defined(ORVEX_HAVE_ZLIB)
#include <zlib.h>
#else
#include <boost/crc.hpp>
#endif

#include <boost/filesystem/operations.hpp>

#include <fstream>
#include <ios>
#include <tuple>

namespace Orvex {

bool TextureFolderIndex::Content::operator<(const Content& other) const {
    return std::tie(known, size, checksum) < std::tie(other.known, other.size, other.checksum);
}

bool TextureFolderIndex::Content::operator==(const Content& other) const {
    return known && other.known && checksummed && other.checksummed && size == other.size &&
           checksum == other.checksum;
}

TextureFolderIndex::Content TextureFolderIndex::SizeOf(const boost::filesystem::path& path) {
    Content content;
    boost::system::error_code error;
    if (!boost::filesystem::is_regular_file(path, error)) {
        return content;
    }
    content.size = boost::filesystem::file_size(path, error);
    content.known = !error;
    return content;
}

TextureFolderIndex::Content TextureFolderIndex::ContentOf(const boost::filesystem::path& path) {
    Content content;
    std::ifstream in(StreamPath(path), std::ios::binary);
    if (!in) {
        return content;
    }
    // Blocks of 1 MiB: zlib's crc32 runs at several GB/s, and a texture
    // folder's images are read at the disk's speed.
    constexpr std::streamsize blockSize = 1 << 20;
    std::vector<char> block(blockSize);
#if defined(ORVEX_HAVE_ZLIB)
    uLong checksum = crc32(0L, Z_NULL, 0);
#else
    boost::crc_32_type checksum;
#endif
    while (in) {
        in.read(block.data(), blockSize);
        if (in.bad()) {
            return content;
        }
        const auto bytes = static_cast<std::size_t>(in.gcount());
#if defined(ORVEX_HAVE_ZLIB)
        checksum =
            crc32(checksum, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(bytes));
#else
        checksum.process_bytes(block.data(), bytes);
#endif
        content.size += static_cast<std::uintmax_t>(bytes);
    }
    content.known = true;
    content.checksummed = true;
#if defined(ORVEX_HAVE_ZLIB)
    content.checksum = static_cast<std::uint32_t>(checksum);
#else
    content.checksum = checksum.checksum();
#endif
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
    // Equal keys of a multimap keep their order of insertion, so names come lowest number first as
    // long as Record is called with rising numbers.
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
    const std::wstring folded = FoldCase(name.Str());
    entries_[folded] = Entry{name, content, family};
    if (content.known && content.checksummed) {
        byContent_.emplace(std::make_pair(family, content), name);
    } else if (content.known) {
        unchecksummed_.emplace(family, folded);
    }
    Pass(family, number);
}

void TextureFolderIndex::Checksum(const std::wstring& foldedName,
                                  const boost::filesystem::path& folder) {
    const auto entry = entries_.find(foldedName);
    if (entry == entries_.end() || !entry->second.content.known ||
        entry->second.content.checksummed) {
        return;
    }
    Entry& known = entry->second;
    const auto [first, last] = unchecksummed_.equal_range(known.family);
    for (auto pending = first; pending != last; ++pending) {
        if (pending->second == foldedName) {
            unchecksummed_.erase(pending);
            break;
        }
    }
    known.content = ContentOf(folder / NativePath(known.name));
    if (known.content.known) {
        byContent_.emplace(std::make_pair(known.family, known.content), known.name);
    }
}

void TextureFolderIndex::ChecksumFamily(const std::wstring& family,
                                        const boost::filesystem::path& folder) {
    std::vector<std::wstring> pending;
    const auto [first, last] = unchecksummed_.equal_range(family);
    for (auto entry = first; entry != last; ++entry) {
        pending.push_back(entry->second);
    }
    for (const std::wstring& foldedName : pending) {
        Checksum(foldedName, folder);
    }
}

void TextureFolderIndex::Pass(const std::wstring& family, int number) {
    int& next = nextNumbers_[family];
    // The number only moves forward: after Pass with 3 it is 4, and a later Pass with 1 leaves it
    // there. A new family starts at 0.
    if (next <= number) {
        next = number + 1;
    }
}

void TextureFolderIndex::Clear() {
    entries_.clear();
    nextNumbers_.clear();
    byContent_.clear();
    unchecksummed_.clear();
}

} // namespace Orvex
