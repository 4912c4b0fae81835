#pragma once

#include "UTF16String.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

// What the consumer knows of its texture folder, kept for its whole life: the
// names it has copied images to or found taken there, each with its size and
// checksum, so that placing an image never probes the names before it again.
// The n-th image of one file name then costs one look-up and one probe, not
// n; a checksum match is still confirmed by comparing the files in full.
// Names are kept case-folded (FoldCase), so no two copies differ in case
// alone.
class TextureFolderIndex {
public:
    // A file's size and CRC-32; unknown for what could not be read or is no
    // regular file, which matches nothing. The checksum is read only once
    // an image of the same name comes (checksummed): most images are the
    // only one of their name, and a copy is then made at the disk's speed.
    // Contents match only when both are checksummed.
    struct Content {
        bool known = false;
        std::uintmax_t size = 0;
        bool checksummed = false;
        std::uint32_t checksum = 0;

        bool operator<(const Content& other) const;
        bool operator==(const Content& other) const;
    };

    // Reads the regular file at path (following a link) to the end. Unknown
    // when it can't be read.
    static Content ContentOf(const boost::filesystem::path& path);
    // The size of the regular file at path, without its checksum.
    static Content SizeOf(const boost::filesystem::path& path);

    // A name taken in the folder, by a copy or by an earlier entry.
    struct Entry {
        UTF16String name;
        Content content;
        std::wstring family;
    };

    // The entry whose folded name is foldedName, or null.
    const Entry* Find(const std::wstring& foldedName) const;
    // The names of family's entries (images of one folded file name) whose
    // content is content, lowest number first.
    std::vector<UTF16String> SameContent(const std::wstring& family, const Content& content) const;
    // The first number of family's sequence of names not yet looked at.
    int NextNumber(const std::wstring& family) const;

    // Records name as taken, found while family's number was looked at, and
    // family's numbers up to number as looked at.
    void Record(const std::wstring& family, int number, const UTF16String& name,
                const Content& content);
    // Marks family's numbers up to number as looked at, for a name taken by
    // an entry of another family.
    void Pass(const std::wstring& family, int number);
    // Reads the checksums of the entries of family that have none yet, from
    // their files in folder.
    void ChecksumFamily(const std::wstring& family, const boost::filesystem::path& folder);
    // Reads the checksum of the entry whose folded name is foldedName when it
    // has none yet, from its file in folder.
    void Checksum(const std::wstring& foldedName, const boost::filesystem::path& folder);
    // Forgets everything: the folder has been made anew.
    void Clear();

private:
    std::map<std::wstring, Entry> entries_;
    std::map<std::wstring, int> nextNumbers_;
    std::multimap<std::pair<std::wstring, Content>, UTF16String> byContent_;
    // The folded names of each family's entries without a checksum yet.
    std::multimap<std::wstring, std::wstring> unchecksummed_;
};

} // namespace Orvex
