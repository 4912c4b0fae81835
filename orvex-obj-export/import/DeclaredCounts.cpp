#include "import/DeclaredCounts.h"

#include "base/ModelError.h"
#include "base/PathText.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace orvex_export {

namespace {

constexpr std::uint64_t saturated = std::numeric_limits<std::uint64_t>::max();

std::uint64_t SaturatedProduct(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > saturated / b ? saturated : a * b;
}

std::uint64_t SaturatedSum(std::uint64_t a, std::uint64_t b) {
    return a > saturated - b ? saturated : a + b;
}

[[noreturn]] void TooMany(const std::string& utf8Path, std::uint64_t count, const std::string& what,
                          std::uintmax_t size) {
    throw ModelError("cannot read '" + utf8Path + "': declares " + std::to_string(count) + " " +
                     what + ", more than its " + std::to_string(size) + " bytes can hold");
}

// The count a token gives, saturated; false for a token that is no count.
bool ParseCount(const std::string& token, std::uint64_t& count) {
    if (token.empty()) {
        return false;
    }
    count = 0;
    for (char c : token) {
        if (c < '0' || c > '9') {
            return false;
        }
        count = SaturatedSum(SaturatedProduct(count, 10), static_cast<std::uint64_t>(c - '0'));
    }
    return true;
}

// The next whitespace-separated token of an ASCII OFF header, "#" comments
// skipped; empty at the end of the file. Cut at 64 bytes, which no count or
// keyword needs, so that a file without spaces is not read whole.
std::string NextOffToken(std::istream& in) {
    std::string token;
    for (int c = in.get(); c != EOF && token.size() < 64; c = in.get()) {
        if (c == '#' && token.empty()) {
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        } else if (std::isspace(c) != 0) {
            if (!token.empty()) {
                return token;
            }
        } else {
            token += static_cast<char>(c);
        }
    }
    return token;
}

// A vertex takes at least 6 bytes ("0 0 0\n"), a face at least 4 ("1 0\n",
// a point, which the reader accepts). Only the header is read: an optional
// keyword ("OFF", "COFF", "NOFF", ...; "nOFF" is followed by a dimension),
// then the counts.
void CheckOffCounts(const std::string& utf8Path, std::istream& in, std::uintmax_t size) {
    std::string token = NextOffToken(in);
    std::uint64_t vertices = 0;
    if (!ParseCount(token, vertices)) {
        if (token.size() < 3 || token.compare(token.size() - 3, 3, "OFF") != 0) {
            return;
        }
        if (token.size() >= 4 && token[token.size() - 4] == 'n') {
            NextOffToken(in);
        }
        if (!ParseCount(NextOffToken(in), vertices)) {
            return;
        }
    }
    std::uint64_t faces = 0;
    if (!ParseCount(NextOffToken(in), faces)) {
        return;
    }
    if (vertices > size / 6) {
        TooMany(utf8Path, vertices, "vertices", size);
    }
    if (faces > size / 4) {
        TooMany(utf8Path, faces, "faces", size);
    }
}

// A binary STL file is an 80-byte header, a facet count and 50 bytes per
// facet. assimp takes a file for binary when that sum, computed in 32 bits,
// is the file's size: a count that wraps round passes, and the reader then
// reserves and reads that many facets.
void CheckStlCounts(const std::string& utf8Path, std::istream& in, std::uintmax_t size) {
    std::array<unsigned char, 84> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) {
        return;
    }
    const std::uint32_t facets =
        static_cast<std::uint32_t>(header[80]) | static_cast<std::uint32_t>(header[81]) << 8 |
        static_cast<std::uint32_t>(header[82]) << 16 | static_cast<std::uint32_t>(header[83]) << 24;
    const bool binaryToAssimp =
        static_cast<std::uint32_t>(facets * 50u + 84u) == static_cast<std::uint32_t>(size);
    if (binaryToAssimp && std::uint64_t{facets} * 50 + 84 != size) {
        TooMany(utf8Path, facets, "facets", size);
    }
}

// One line of a PLY header, cut at 256 bytes: no keyword, type or count
// needs more, and a file without line ends is not held whole.
bool NextPlyLine(std::istream& in, std::string& line) {
    line.clear();
    int c = in.get();
    if (c == EOF) {
        return false;
    }
    for (; c != EOF && c != '\n'; c = in.get()) {
        if (line.size() < 256) {
            line += static_cast<char>(c);
        }
    }
    return true;
}

std::vector<std::string> Tokens(const std::string& line) {
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) {
        tokens.push_back(word);
    }
    return tokens;
}

// The bytes of a binary value of the type; 0 for a type assimp doesn't
// know, which ends the element's properties for it.
std::uint64_t PlyTypeBytes(const std::string& type) {
    static const std::pair<const char*, std::uint64_t> types[] = {
        {"char", 1},    {"int8", 1},     {"uchar", 1},  {"uint8", 1},   {"short", 2},
        {"int16", 2},   {"ushort", 2},   {"uint16", 2}, {"int", 4},     {"int32", 4},
        {"uint", 4},    {"uint32", 4},   {"float", 4},  {"float32", 4}, {"double", 8},
        {"float64", 8}, {"double64", 8},
    };
    for (const auto& [name, bytes] : types) {
        if (type == name) {
            return bytes;
        }
    }
    return 0;
}

struct PlyElement {
    std::string name;
    std::uint64_t count = 0;
    // The fewest bytes one instance takes in each encoding: a binary value
    // its type's size (a list at least its length), an ASCII value a digit
    // and a separator. An element without properties still takes a byte.
    std::uint64_t binaryBytes = 0;
    std::uint64_t asciiBytes = 0;
    bool propertiesEnded = false;
};

std::string PlyElementsText(const PlyElement& element) {
    if (element.name == "vertex") {
        return "vertices";
    }
    if (element.name == "face") {
        return "faces";
    }
    return "'" + element.name + "' elements";
}

void CheckPlyCounts(const std::string& utf8Path, std::istream& in, std::uintmax_t size) {
    std::string line;
    if (!NextPlyLine(in, line) || line.size() < 3 || std::tolower(line[0]) != 'p' ||
        std::tolower(line[1]) != 'l' || std::tolower(line[2]) != 'y') {
        return;
    }
    bool binary = false;
    std::vector<PlyElement> elements;
    std::uint64_t headerBytes = line.size() + 1;
    bool ended = false;
    while (!ended && NextPlyLine(in, line)) {
        const std::streamoff position = in.tellg();
        headerBytes = position < 0 ? size : static_cast<std::uint64_t>(position);
        const std::vector<std::string> tokens = Tokens(line);
        if (tokens.empty()) {
            continue;
        }
        if (tokens[0] == "end_header") {
            ended = true;
        } else if (tokens[0] == "format" && tokens.size() > 1) {
            binary = tokens[1] == "binary_little_endian" || tokens[1] == "binary_big_endian";
        } else if (tokens[0] == "element" && tokens.size() > 1) {
            PlyElement element;
            element.name = tokens[1];
            // assimp reads the leading digits, and 0 when there are none.
            std::string digits;
            for (char c : tokens.size() > 2 ? tokens[2] : std::string()) {
                if (c < '0' || c > '9') {
                    break;
                }
                digits += c;
            }
            ParseCount(digits, element.count);
            elements.push_back(element);
        } else if (tokens[0] == "property" && !elements.empty() &&
                   !elements.back().propertiesEnded) {
            PlyElement& element = elements.back();
            const bool list = tokens.size() > 1 && tokens[1] == "list";
            const std::uint64_t bytes =
                tokens.size() > (list ? 3u : 2u) ? PlyTypeBytes(tokens[list ? 2 : 1]) : 0;
            if (bytes == 0 || (list && PlyTypeBytes(tokens[3]) == 0)) {
                element.propertiesEnded = true;
            } else {
                element.binaryBytes += bytes;
                element.asciiBytes += 2;
            }
        } else if (tokens[0] != "comment" && tokens[0] != "obj_info" && !elements.empty()) {
            elements.back().propertiesEnded = true;
        }
    }
    if (!ended) {
        throw ModelError("cannot read '" + utf8Path +
                         "': its PLY header has no end_header line, so it never ends");
    }
    // The last ASCII value needs no separator after it.
    const std::uint64_t dataBytes = size > headerBytes ? size - headerBytes : 0;
    const std::uint64_t room = binary ? dataBytes : dataBytes + 1;
    std::uint64_t needed = 0;
    for (const PlyElement& element : elements) {
        const std::uint64_t each =
            std::max<std::uint64_t>(binary ? element.binaryBytes : element.asciiBytes, 1);
        needed = SaturatedSum(needed, SaturatedProduct(element.count, each));
        if (needed > room) {
            TooMany(utf8Path, element.count, PlyElementsText(element), size);
        }
    }
}

} // namespace

void CheckDeclaredCounts(const std::string& utf8Path, CountedFormat format) {
    const boost::filesystem::path path = PathFromUtf8(utf8Path);
    boost::system::error_code error;
    const std::uintmax_t size = boost::filesystem::file_size(path, error);
    std::ifstream in(StreamPath(path), std::ios::binary);
    if (error || !in) {
        return;
    }
    switch (format) {
    case CountedFormat::Ply:
        CheckPlyCounts(utf8Path, in, size);
        break;
    case CountedFormat::Off:
        CheckOffCounts(utf8Path, in, size);
        break;
    case CountedFormat::Stl:
        CheckStlCounts(utf8Path, in, size);
        break;
    }
}

} // namespace orvex_export
