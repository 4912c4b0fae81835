#include "import/PlyReader.h"

#include "import/ChunkedFile.h"

#include <assimp/fast_atof.h>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvex_export {

namespace {

// Thrown where the file holds what this reader leaves to assimp.
struct Unhandled {};

[[noreturn]] void LeaveToAssimp() {
    throw Unhandled();
}

enum class Type { Char, UChar, Short, UShort, Int, UInt, Float, Double };

// assimp's names of the types; a type it doesn't know ends the element's
// properties for it, so such a file is left to it.
Type TypeNamed(std::string_view name) {
    static const std::pair<const char*, Type> types[] = {
        {"char", Type::Char},      {"int8", Type::Char},       {"uchar", Type::UChar},
        {"uint8", Type::UChar},    {"short", Type::Short},     {"int16", Type::Short},
        {"ushort", Type::UShort},  {"uint16", Type::UShort},   {"int", Type::Int},
        {"int32", Type::Int},      {"uint", Type::UInt},       {"uint32", Type::UInt},
        {"float", Type::Float},    {"float32", Type::Float},   {"double", Type::Double},
        {"float64", Type::Double}, {"double64", Type::Double},
    };
    for (const auto& [typeName, type] : types) {
        if (name == typeName) {
            return type;
        }
    }
    LeaveToAssimp();
}

std::size_t Bytes(Type type) {
    switch (type) {
    case Type::Char:
    case Type::UChar:
        return 1;
    case Type::Short:
    case Type::UShort:
        return 2;
    case Type::Int:
    case Type::UInt:
    case Type::Float:
        return 4;
    case Type::Double:
        return 8;
    }
    return 0;
}

bool IsInteger(Type type) {
    return type != Type::Float && type != Type::Double;
}

// What a property gives the mesh. A vertex component names its place in
// the vertex's values.
enum class Role { None, Position, Normal, TextureCoordinate, Color, Corners };

struct Property {
    Role role = Role::None;
    unsigned component = 0;
    bool list = false;
    Type countType = Type::UChar;
    Type type = Type::Float;
};

struct Element {
    std::uint32_t count = 0;
    std::vector<Property> properties;
};

enum class Format { Ascii, LittleEndian, BigEndian };

struct Header {
    Format format = Format::Ascii;
    Element vertex;
    Element face;
};

// The vertex properties assimp's reader takes, by name, with their
// component.
bool VertexRole(std::string_view name, Property& property) {
    static const struct {
        const char* name;
        Role role;
        unsigned component;
    } roles[] = {
        {"x", Role::Position, 0},
        {"y", Role::Position, 1},
        {"z", Role::Position, 2},
        {"nx", Role::Normal, 0},
        {"ny", Role::Normal, 1},
        {"nz", Role::Normal, 2},
        {"u", Role::TextureCoordinate, 0},
        {"s", Role::TextureCoordinate, 0},
        {"tx", Role::TextureCoordinate, 0},
        {"texture_u", Role::TextureCoordinate, 0},
        {"v", Role::TextureCoordinate, 1},
        {"t", Role::TextureCoordinate, 1},
        {"ty", Role::TextureCoordinate, 1},
        {"texture_v", Role::TextureCoordinate, 1},
        {"red", Role::Color, 0},
        {"r", Role::Color, 0},
        {"green", Role::Color, 1},
        {"g", Role::Color, 1},
        {"blue", Role::Color, 2},
        {"b", Role::Color, 2},
        {"alpha", Role::Color, 3},
    };
    for (const auto& role : roles) {
        if (name == role.name) {
            property.role = role.role;
            property.component = role.component;
            return true;
        }
    }
    return false;
}

std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        if (i > start) {
            tokens.push_back(line.substr(start, i - start));
        }
    }
    return tokens;
}

// An element count, below 2^31 as assimp keeps its counts.
std::uint32_t Count(std::string_view token) {
    if (token.empty() || token.size() > 10) {
        LeaveToAssimp();
    }
    std::uint64_t count = 0;
    for (char c : token) {
        if (c < '0' || c > '9') {
            LeaveToAssimp();
        }
        count = count * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (count == 0 || count > 0x7fffffffu) {
        LeaveToAssimp();
    }
    return static_cast<std::uint32_t>(count);
}

constexpr std::size_t maxPropertiesPerElement = 256;

Property ParseProperty(const std::vector<std::string_view>& tokens, bool inVertex) {
    Property property;
    std::string_view name;
    if (tokens.size() == 5 && tokens[1] == "list") {
        property.list = true;
        property.countType = TypeNamed(tokens[2]);
        property.type = TypeNamed(tokens[3]);
        name = tokens[4];
    } else if (tokens.size() == 3) {
        property.type = TypeNamed(tokens[1]);
        name = tokens[2];
    } else {
        LeaveToAssimp();
    }
    if (inVertex) {
        // assimp reads past the lists of a vertex.
        if (!property.list) {
            VertexRole(name, property);
        }
    } else if (property.list && (name == "vertex_indices" || name == "vertex_index")) {
        property.role = Role::Corners;
    } else if (property.list && name == "texcoord") {
        LeaveToAssimp();
    }
    return property;
}

Header ReadHeader(ChunkedFile& file) {
    Header header;
    const char* begin = nullptr;
    const char* end = nullptr;
    enum { BeforeElements, InVertex, InFace } state = BeforeElements;
    for (unsigned lineNumber = 0;; ++lineNumber) {
        if (!file.NextLine(begin, end)) {
            LeaveToAssimp();
        }
        const bool crlf = end > begin && end[-1] == '\r';
        const std::string_view line(begin, static_cast<std::size_t>(end - begin) - (crlf ? 1 : 0));
        // assimp ends lines at '\r', '\0' and '\f' too.
        for (char c : line) {
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                LeaveToAssimp();
            }
        }
        if (lineNumber == 0) {
            if (line != "ply") {
                LeaveToAssimp();
            }
            continue;
        }
        const std::vector<std::string_view> tokens = Tokens(line);
        if (tokens.empty()) {
            LeaveToAssimp();
        }
        if (lineNumber == 1) {
            if (tokens.size() != 3 || tokens[0] != "format") {
                LeaveToAssimp();
            }
            if (tokens[1] == "ascii") {
                header.format = Format::Ascii;
            } else if (tokens[1] == "binary_little_endian") {
                header.format = Format::LittleEndian;
            } else if (tokens[1] == "binary_big_endian") {
                header.format = Format::BigEndian;
            } else {
                LeaveToAssimp();
            }
            continue;
        }
        if (tokens[0] == "comment") {
            // Among the properties, assimp takes a comment for the end of
            // them; a TextureFile comment gives its material a texture.
            if (state != BeforeElements || line.find("TextureFile") != std::string_view::npos) {
                LeaveToAssimp();
            }
        } else if (tokens[0] == "element" && tokens.size() == 3) {
            if (state == BeforeElements && tokens[1] == "vertex") {
                state = InVertex;
                header.vertex.count = Count(tokens[2]);
            } else if (state == InVertex && tokens[1] == "face") {
                state = InFace;
                header.face.count = Count(tokens[2]);
            } else {
                LeaveToAssimp();
            }
        } else if (tokens[0] == "property" && state != BeforeElements) {
            Element& element = state == InVertex ? header.vertex : header.face;
            if (element.properties.size() >= maxPropertiesPerElement) {
                LeaveToAssimp();
            }
            element.properties.push_back(ParseProperty(tokens, state == InVertex));
        } else if (tokens[0] == "end_header" && tokens.size() == 1 && state == InFace) {
            return header;
        } else {
            LeaveToAssimp();
        }
    }
}

// What the header asks of the mesh: which arrays it has, and the corners'
// property, the last list named so, as assimp takes the last.
struct Layout {
    bool hasPosition = false;
    bool hasNormals = false;
    bool hasTextureCoordinates = false;
    bool hasColors = false;
    int cornersProperty = -1;
};

Layout LayoutOf(Header& header) {
    Layout layout;
    for (const Property& property : header.vertex.properties) {
        layout.hasPosition |= property.role == Role::Position;
        layout.hasNormals |= property.role == Role::Normal;
        layout.hasTextureCoordinates |= property.role == Role::TextureCoordinate;
        layout.hasColors |= property.role == Role::Color;
    }
    // assimp's reader makes no vertices of an element it takes nothing
    // from.
    if (!layout.hasPosition && !layout.hasNormals && !layout.hasTextureCoordinates &&
        !layout.hasColors) {
        LeaveToAssimp();
    }
    std::vector<Property>& face = header.face.properties;
    for (std::size_t i = 0; i < face.size(); ++i) {
        if (face[i].role == Role::Corners) {
            if (layout.cornersProperty >= 0) {
                face[static_cast<std::size_t>(layout.cornersProperty)].role = Role::None;
            }
            layout.cornersProperty = static_cast<int>(i);
        }
    }
    if (layout.cornersProperty < 0) {
        LeaveToAssimp();
    }
    const Property& corners = face[static_cast<std::size_t>(layout.cornersProperty)];
    if (!IsInteger(corners.countType) || !IsInteger(corners.type)) {
        LeaveToAssimp();
    }
    return layout;
}

// The fewest bytes an instance takes: binary, each scalar its size and each
// list its count (the corners at least three indices); ASCII, a digit and a
// separator a value.
std::uint64_t LeastBytes(const Element& element, bool binary) {
    std::uint64_t bytes = 0;
    for (const Property& property : element.properties) {
        if (!binary) {
            bytes += property.role == Role::Corners ? 8 : 2;
        } else if (!property.list) {
            bytes += Bytes(property.type);
        } else {
            bytes += Bytes(property.countType) +
                     (property.role == Role::Corners ? 3 * Bytes(property.type) : 0);
        }
    }
    return std::max<std::uint64_t>(bytes, 1);
}

void CheckCounts(const Header& header, const ChunkedFile& file) {
    const bool binary = header.format != Format::Ascii;
    const std::uint64_t left = file.Remaining() + (binary ? 0 : 1);
    const std::uint64_t vertexBytes =
        std::uint64_t{header.vertex.count} * LeastBytes(header.vertex, binary);
    const std::uint64_t faceBytes =
        std::uint64_t{header.face.count} * LeastBytes(header.face, binary);
    if (vertexBytes > left || faceBytes > left - vertexBytes) {
        LeaveToAssimp();
    }
}

// One value, as assimp's reader holds it before it converts it.
struct Value {
    std::int64_t integer = 0;
    double number = 0;
};

// assimp's conversion of a value to its coordinates' float: from the value
// of the type, so a float stays bit for bit the same.
float AsFloat(const Value& value) {
    return static_cast<float>(value.number);
}

class BinaryValues {
public:
    BinaryValues(ChunkedFile& file, bool bigEndian) : file_(file), bigEndian_(bigEndian) {}

    Value Read(Type type) {
        const std::size_t size = Bytes(type);
        if (!file_.Ensure(size)) {
            LeaveToAssimp();
        }
        unsigned char bytes[8];
        std::memcpy(bytes, file_.Data(), size);
        file_.Skip(size);
        if (bigEndian_) {
            std::reverse(bytes, bytes + size);
        }
        Value value;
        switch (type) {
        case Type::Char:
            value.integer = static_cast<std::int8_t>(bytes[0]);
            break;
        case Type::UChar:
            value.integer = bytes[0];
            break;
        case Type::Short: {
            std::int16_t v;
            std::memcpy(&v, bytes, 2);
            value.integer = v;
            break;
        }
        case Type::UShort: {
            std::uint16_t v;
            std::memcpy(&v, bytes, 2);
            value.integer = v;
            break;
        }
        case Type::Int: {
            std::int32_t v;
            std::memcpy(&v, bytes, 4);
            value.integer = v;
            break;
        }
        case Type::UInt: {
            std::uint32_t v;
            std::memcpy(&v, bytes, 4);
            value.integer = v;
            break;
        }
        case Type::Float: {
            float v;
            std::memcpy(&v, bytes, 4);
            value.number = v;
            return value;
        }
        case Type::Double: {
            double v;
            std::memcpy(&v, bytes, 8);
            value.number = v;
            return value;
        }
        }
        value.number = static_cast<double>(value.integer);
        return value;
    }

    bool LineStart() { return true; }
    void LineEnd() {}

private:
    ChunkedFile& file_;
    bool bigEndian_;
};

// What assimp's number parser throws, here: a value that is no number.
struct NotANumber {
    template <typename... Parts> explicit NotANumber(Parts&&...) {}
};

// One element a line, values read with the parsers of assimp's reader, each
// of which must take its whole token.
class AsciiValues {
public:
    explicit AsciiValues(ChunkedFile& file) : file_(file) {}

    void LineStart() {
        const char* begin = nullptr;
        const char* end = nullptr;
        if (!file_.NextLine(begin, end)) {
            LeaveToAssimp();
        }
        if (end > begin && end[-1] == '\r') {
            --end;
        }
        bool blank = true;
        for (const char* c = begin; c != end; ++c) {
            if (*c == '\r' || *c == '\0' || *c == '\f') {
                LeaveToAssimp();
            }
            blank = blank && (*c == ' ' || *c == '\t');
        }
        if (blank) {
            LeaveToAssimp();
        }
        cursor_ = begin;
        end_ = end;
    }

    // Values past those of the element are left, as assimp leaves them.
    void LineEnd() {}

    Value Read(Type type) {
        while (cursor_ != end_ && (*cursor_ == ' ' || *cursor_ == '\t')) {
            ++cursor_;
        }
        if (cursor_ == end_) {
            LeaveToAssimp();
        }
        const char* tokenEnd = cursor_;
        while (tokenEnd != end_ && *tokenEnd != ' ' && *tokenEnd != '\t') {
            ++tokenEnd;
        }
        // The parsers stop at the first character that is no part of a
        // number; the line's '\n' (or '\r') is one.
        const char* after = cursor_;
        Value value;
        try {
            switch (type) {
            case Type::UChar:
            case Type::UShort:
            case Type::UInt:
                value.integer = Assimp::strtoul10(cursor_, &after);
                value.number = static_cast<double>(value.integer);
                break;
            case Type::Char:
            case Type::Short:
            case Type::Int:
                // assimp's parser negates what it read as an int, which
                // overflows past nine digits.
                if (tokenEnd - cursor_ > 10 ||
                    (tokenEnd - cursor_ == 10 && cursor_[0] >= '0' && cursor_[0] <= '9')) {
                    LeaveToAssimp();
                }
                value.integer = Assimp::strtol10(cursor_, &after);
                value.number = static_cast<double>(value.integer);
                break;
            case Type::Float: {
                float v = 0;
                after = Assimp::fast_atoreal_move<float, NotANumber>(cursor_, v);
                value.number = v;
                break;
            }
            case Type::Double: {
                double v = 0;
                after = Assimp::fast_atoreal_move<double, NotANumber>(cursor_, v);
                value.number = v;
                break;
            }
            }
        } catch (const NotANumber&) {
            LeaveToAssimp();
        }
        if (after != tokenEnd) {
            LeaveToAssimp();
        }
        cursor_ = tokenEnd;
        return value;
    }

private:
    ChunkedFile& file_;
    const char* cursor_ = nullptr;
    const char* end_ = nullptr;
};

template <class Values>
void ReadVertices(Values& values, const Element& element, DirectMesh& mesh) {
    for (std::uint32_t v = 0; v < element.count; ++v) {
        values.LineStart();
        for (const Property& property : element.properties) {
            if (property.list) {
                const Value count = values.Read(property.countType);
                if (count.integer < 0 || count.integer > 0xffff) {
                    LeaveToAssimp();
                }
                for (std::int64_t i = 0; i < count.integer; ++i) {
                    values.Read(property.type);
                }
                continue;
            }
            const Value value = values.Read(property.type);
            const std::size_t at = std::size_t{v} * 3 + property.component;
            switch (property.role) {
            case Role::Position:
                mesh.positions[at] = AsFloat(value);
                break;
            case Role::Normal:
                mesh.normals[at] = AsFloat(value);
                break;
            case Role::TextureCoordinate:
                mesh.textureCoordinates[std::size_t{v} * 2 + property.component] = AsFloat(value);
                break;
            default:
                break;
            }
        }
        values.LineEnd();
    }
}

// The faces from `first` on.
template <class Values>
void ReadFaces(Values& values, const Element& element, bool triangulate, DirectMesh& mesh,
               std::uint32_t first = 0) {
    const std::uint32_t vertexCount = mesh.VertexCount();
    for (std::uint32_t f = first; f < element.count; ++f) {
        values.LineStart();
        for (const Property& property : element.properties) {
            if (!property.list) {
                values.Read(property.type);
                continue;
            }
            const Value count = values.Read(property.countType);
            if (property.role != Role::Corners) {
                if (count.integer < 0 || count.integer > 0xffff) {
                    LeaveToAssimp();
                }
                for (std::int64_t i = 0; i < count.integer; ++i) {
                    values.Read(property.type);
                }
                continue;
            }
            // Points and lines, and faces past assimp's limit of corners,
            // go to assimp, which tells of them.
            if (count.integer < 3 || count.integer > 0x7fff || (triangulate && count.integer > 3)) {
                LeaveToAssimp();
            }
            if (count.integer != 3 && mesh.faceStarts.empty()) {
                mesh.faceStarts.reserve(element.count + std::size_t{1});
                for (std::uint32_t earlier = 0; earlier <= f; ++earlier) {
                    mesh.faceStarts.push_back(earlier * 3);
                }
            }
            for (std::int64_t i = 0; i < count.integer; ++i) {
                const Value corner = values.Read(property.type);
                if (corner.integer < 0 || corner.integer >= vertexCount) {
                    LeaveToAssimp();
                }
                mesh.corners.push_back(static_cast<std::uint32_t>(corner.integer));
            }
            if (!mesh.faceStarts.empty()) {
                mesh.faceStarts.push_back(static_cast<std::uint32_t>(mesh.corners.size()));
            }
        }
        values.LineEnd();
    }
}

// The material assimp's PLY reader makes for a file without a material
// element, property by property.
std::unique_ptr<aiScene> PlyMaterials() {
    auto scene = std::make_unique<aiScene>();
    auto* material = new aiMaterial();
    const int shading = aiShadingMode_Gouraud;
    material->AddProperty<int>(&shading, 1, AI_MATKEY_SHADING_MODEL);
    const aiColor3D white(1.0f, 1.0f, 1.0f);
    material->AddProperty<aiColor3D>(&white, 1, AI_MATKEY_COLOR_DIFFUSE);
    material->AddProperty<aiColor3D>(&white, 1, AI_MATKEY_COLOR_SPECULAR);
    material->AddProperty<aiColor3D>(&white, 1, AI_MATKEY_COLOR_AMBIENT);
    const int twoSided = 1;
    material->AddProperty(&twoSided, 1, AI_MATKEY_TWOSIDED);
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial* [1] { material };
    return scene;
}

template <class Values>
void ReadData(Values& values, const Header& header, bool triangulate, DirectMesh& mesh) {
    ReadVertices(values, header.vertex, mesh);
    ReadFaces(values, header.face, triangulate, mesh);
}

// A scalar of a binary element whose instances all take the same bytes.
float FixedValue(const char* at, Type type, bool bigEndian) {
    unsigned char bytes[8];
    const std::size_t size = Bytes(type);
    std::memcpy(bytes, at, size);
    if (bigEndian) {
        std::reverse(bytes, bytes + size);
    }
    switch (type) {
    case Type::Char:
        return static_cast<float>(static_cast<std::int8_t>(bytes[0]));
    case Type::UChar:
        return static_cast<float>(bytes[0]);
    case Type::Short: {
        std::int16_t v;
        std::memcpy(&v, bytes, 2);
        return static_cast<float>(v);
    }
    case Type::UShort: {
        std::uint16_t v;
        std::memcpy(&v, bytes, 2);
        return static_cast<float>(v);
    }
    case Type::Int: {
        std::int32_t v;
        std::memcpy(&v, bytes, 4);
        return static_cast<float>(v);
    }
    case Type::UInt: {
        std::uint32_t v;
        std::memcpy(&v, bytes, 4);
        return static_cast<float>(v);
    }
    case Type::Float: {
        float v;
        std::memcpy(&v, bytes, 4);
        return v;
    }
    case Type::Double: {
        double v;
        std::memcpy(&v, bytes, 8);
        return static_cast<float>(v);
    }
    }
    return 0.0f;
}

// The binary vertices when no list makes their sizes differ: each is read
// at the offsets of its properties, in one piece.
bool ReadFixedVertices(ChunkedFile& file, const Element& element, bool bigEndian,
                       DirectMesh& mesh) {
    struct Field {
        std::size_t offset;
        Type type;
        float* target;
        std::size_t step;
    };
    std::vector<Field> fields;
    std::size_t stride = 0;
    for (const Property& property : element.properties) {
        if (property.list) {
            return false;
        }
        float* target = nullptr;
        std::size_t step = 3;
        switch (property.role) {
        case Role::Position:
            target = mesh.positions.data() + property.component;
            break;
        case Role::Normal:
            target = mesh.normals.data() + property.component;
            break;
        case Role::TextureCoordinate:
            target = mesh.textureCoordinates.data() + property.component;
            step = 2;
            break;
        default:
            break;
        }
        if (target != nullptr) {
            fields.push_back({stride, property.type, target, step});
        }
        stride += Bytes(property.type);
    }
    if (stride > ChunkedFile::capacity) {
        return false;
    }
    for (std::uint32_t v = 0; v < element.count; ++v) {
        if (!file.Ensure(stride)) {
            LeaveToAssimp();
        }
        const char* vertex = file.Data();
        for (const Field& field : fields) {
            field.target[std::size_t{v} * field.step] =
                FixedValue(vertex + field.offset, field.type, bigEndian);
        }
        file.Skip(stride);
    }
    return true;
}

// The binary faces when the corner list is their one property, little-endian
// with a count of a byte: triangles read in one piece, up to the first face
// that is none, from which on the general path reads them.
bool ReadLittleEndianTriangles(ChunkedFile& file, BinaryValues& values, const Element& element,
                               bool triangulate, DirectMesh& mesh) {
    if (element.properties.size() != 1) {
        return false;
    }
    const Property& corners = element.properties[0];
    if (corners.countType != Type::UChar ||
        (corners.type != Type::Int && corners.type != Type::UInt)) {
        return false;
    }
    const std::uint32_t vertexCount = mesh.VertexCount();
    for (std::uint32_t f = 0; f < element.count; ++f) {
        if (!file.Ensure(13) || file.Data()[0] != 3) {
            ReadFaces(values, element, triangulate, mesh, f);
            return true;
        }
        const char* face = file.Data() + 1;
        for (int c = 0; c < 3; ++c) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(face + 4 * c);
            const std::uint32_t corner = static_cast<std::uint32_t>(bytes[0]) |
                                         static_cast<std::uint32_t>(bytes[1]) << 8 |
                                         static_cast<std::uint32_t>(bytes[2]) << 16 |
                                         static_cast<std::uint32_t>(bytes[3]) << 24;
            // A negative int reads as a number past every vertex.
            if (corner >= vertexCount) {
                LeaveToAssimp();
            }
            mesh.corners.push_back(corner);
        }
        file.Skip(13);
    }
    return true;
}

} // namespace

std::unique_ptr<DirectMesh> PlyReader::Read(ChunkedFile& file, bool triangulate) {
    try {
        Header header = ReadHeader(file);
        const Layout layout = LayoutOf(header);
        CheckCounts(header, file);
        // Where a line feed starts binary data after a header that ends in
        // '\n', assimp's reader drops it and misreads all that follows; the
        // file is read here as it is.
        auto mesh = std::make_unique<DirectMesh>();
        mesh->nodeDepth = 1;
        const std::size_t vertices = header.vertex.count;
        mesh->positions.assign(vertices * 3, 0.0f);
        if (layout.hasNormals) {
            mesh->normals.assign(vertices * 3, 0.0f);
        }
        if (layout.hasTextureCoordinates) {
            mesh->textureCoordinates.assign(vertices * 2, 0.0f);
        }
        mesh->hasColors = layout.hasColors;
        mesh->corners.reserve(std::size_t{header.face.count} * 3);
        if (header.format == Format::Ascii) {
            AsciiValues values(file);
            ReadData(values, header, triangulate, *mesh);
        } else {
            const bool bigEndian = header.format == Format::BigEndian;
            BinaryValues values(file, bigEndian);
            if (!ReadFixedVertices(file, header.vertex, bigEndian, *mesh)) {
                ReadVertices(values, header.vertex, *mesh);
            }
            if (bigEndian ||
                !ReadLittleEndianTriangles(file, values, header.face, triangulate, *mesh)) {
                ReadFaces(values, header.face, triangulate, *mesh);
            }
        }
        mesh->materials = PlyMaterials();
        return mesh;
    } catch (const Unhandled&) {
        return nullptr;
    }
}

} // namespace orvex_export
