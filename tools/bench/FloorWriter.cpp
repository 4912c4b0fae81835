#include "FloorWriter.h"

#include "writer/LineFormatter.h"
#include "writer/RealFormatter.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>

namespace Orvex {

namespace {

// The stdio buffer of the floor that writes line by line, as a streaming
// writer hands its lines to a buffered stream. The other floors write as the
// exporter does: the exporter's pieces to a stream without a buffer.
constexpr std::size_t streamBufferSize = std::size_t(1) << 20;
// The longest "%f" text of a double: "-", 309 digits, "." and 6 decimals.
constexpr std::size_t maxRealLength = 317;
// The largest 32-bit value, 4294967295, has ten digits.
constexpr std::size_t maxIndexLength = 10;

// Text gathered in the exporter's pieces (LineFormatter::bufferSize) and
// handed to the stream in pieces of that size, or line by line.
class Output {
public:
    Output(FILE* file, bool eachLine) : file_(file), eachLine_(eachLine) {}

    // Room for needed more bytes at the end of the text.
    char* Reserve(std::size_t needed) {
        // length_ never counts bytes that were not committed, so a flush here writes finished text
        // only. It frees at most the whole 64 KiB, so needed must not be larger than that.
        if (sizeof(buffer_) - length_ < needed) {
            Flush();
        }
        return buffer_ + length_;
    }
    // The length comes from the position of end, which must lie in the room the last Reserve gave.
    // Text written after the last Commit is lost if Reserve is called again.
    void Commit(char* end) { length_ = static_cast<std::size_t>(end - buffer_); }
    // The newline goes into the caller's reserved room, so each reservation for a line must count
    // one byte for it.
    void EndLine(char* end) {
        *end++ = '\n';
        Commit(end);
        if (eachLine_) {
            Flush();
        }
    }
    void Line(std::string_view text) {
        char* out = Reserve(text.size() + 1);
        std::memcpy(out, text.data(), text.size());
        EndLine(out + text.size());
    }
    void Flush() {
        // A short write is not reported here; it sets the stream's error flag, which WriteWith
        // reads once at the end.
        std::fwrite(buffer_, 1, length_, file_);
        length_ = 0;
    }

private:
    FILE* file_;
    bool eachLine_;
    std::size_t length_ = 0;
    char buffer_[LineFormatter::bufferSize];
};

// Gives the new end of the text so that calls can be chained; no terminating zero is written.
char* Copy(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

struct ToCharsReal {
    static char* Format(char* out, double value) {
        // The range handed over holds the longest possible result, 1 + 309 + 1 + 6 = 317
        // characters, so the error code needs no look.
        return std::to_chars(out, out + maxRealLength, value, std::chars_format::fixed, 6).ptr;
    }
};

struct ExactReal {
    static char* Format(char* out, double value) { return RealFormatter::Format(out, value); }
};

char* Index(char* out, std::uint32_t value) {
    return std::to_chars(out, out + maxIndexLength, value).ptr;
}

template <class FormatReal>
void Point(Output& output, std::string_view keyword, double x, double y, double z) {
    // Each number is followed by one byte, a space or the final newline: with "v " this reserves 2
    // + 3 * 318 = 956 bytes.
    char* out = output.Reserve(keyword.size() + 3 * (maxRealLength + 1));
    out = Copy(out, keyword);
    out = FormatReal::Format(out, x);
    *out++ = ' ';
    out = FormatReal::Format(out, y);
    *out++ = ' ';
    out = FormatReal::Format(out, z);
    output.EndLine(out);
}

void Counted(Output& output, std::uint64_t value, std::string_view what) {
    // 32 covers "# ", up to 20 digits of a 64-bit number and the newline, 23 bytes in all. The
    // text in what brings its own leading space.
    char* out = output.Reserve(32 + what.size());
    out = Copy(out, "# ");
    out = std::to_chars(out, out + 20, value).ptr;
    out = Copy(out, what);
    output.EndLine(out);
}

std::string MaterialName(const MemoryRenderStyle& style) {
    std::string name = UTF8String(style.name).Str();
    // A style without a name goes by its id. Spaces then become underscores in either, so "Dark
    // Oak" gives "Dark_Oak"; other characters stay as they are.
    if (name.empty()) {
        name = style.id.Str();
    }
    for (char& c : name) {
        if (c == ' ') {
            c = '_';
        }
    }
    return name;
}

} // namespace

FloorWriter::FloorWriter(const MemoryScene& scene) {
    // These maps serve only the constructor. Where two entries share an id, the later one replaces
    // the earlier.
    std::map<UTF8String, const MemoryPolygonMesh*> meshes;
    for (const auto& mesh : scene.meshes) {
        // The benchmark's scenes hold nothing but meshes held in memory.
        meshes[mesh->Id()] = static_cast<const MemoryPolygonMesh*>(mesh.get());
    }
    std::map<UTF8String, const MemoryRenderStyle*> styles;
    for (const auto& style : scene.styles) {
        styles[style->id] = style.get();
    }
    std::map<UTF8String, const MemoryMaterialTexture*> textures;
    for (const auto& texture : scene.textures) {
        textures[texture->id] = texture.get();
    }
    // With no part there are no groups, and Write puts out just the heading and a blank line.
    if (scene.parts.empty()) {
        return;
    }
    const MemoryPart& part = *scene.parts.front();
    // The part's first style is the fallback for meshes that have none of their own.
    const UTF8String partMaterialId =
        part.renderStyleIds.IsEmpty() ? UTF8String() : part.renderStyleIds.At(0);
    usesMaterials_ = !partMaterialId.IsEmpty();

    // Slot 0 is the empty material id; a slot's line is empty for an id with
    // no stored style, which switches the material without a "usemtl" line.
    std::map<UTF8String, std::size_t> slots{{UTF8String(), 0}};
    // WriteWith starts in slot 0, so this line appears only when the file returns to the empty
    // material after another one.
    materialNames_.push_back("usemtl MATERIAL_NOT_DEFINED");
    // Gives equal ids the same slot, so that WriteWith can detect a change of material by
    // comparing numbers. A new id gets the next position in materialNames_: the first one after
    // the empty id becomes slot 1.
    auto slotOf = [&](const UTF8String& id) {
        const auto found = slots.find(id);
        if (found != slots.end()) {
            return found->second;
        }
        const auto style = styles.find(id);
        materialNames_.push_back(style == styles.end() ? std::string()
                                                       : "usemtl " + MaterialName(*style->second));
        return slots[id] = materialNames_.size() - 1;
    };
    // Null when the style is not stored, names no diffuse texture, or names one that the scene
    // does not hold.
    auto diffuseTexture = [&](const UTF8String& styleId) -> const MemoryMaterialTexture* {
        const auto style = styles.find(styleId);
        if (style == styles.end() || !style->second->diffuseTextureId) {
            return nullptr;
        }
        const auto texture = textures.find(*style->second->diffuseTextureId);
        return texture == textures.end() ? nullptr : texture->second;
    };

    for (const UTF8String& child : part.children) {
        const auto found = meshes.find(child);
        // A child that is not a known mesh gets no group and so uses up no group number.
        if (found == meshes.end()) {
            continue;
        }
        const MemoryPolygonMesh& mesh = *found->second;
        // A style id counts here even if no such style is stored, so the "mtllib" line can appear
        // without any "usemtl" line.
        usesMaterials_ =
            usesMaterials_ || !mesh.renderStyleIds.IsEmpty() || mesh.facetStyleSets.Size() > 0;
        Group group{&mesh, UTF8String(mesh.name).Str(), 1.0, 1.0, 0, {}};
        group.defaultSlot =
            slotOf(mesh.renderStyleIds.IsEmpty() ? partMaterialId : mesh.renderStyleIds.At(0));
        // Entry k belongs to facet style set k, so WriteWith can use a facet's style index
        // directly as an index here.
        for (std::uint32_t k = 0; k < mesh.facetStyleSets.Size(); ++k) {
            const IdSet& set = mesh.facetStyleSets[k];
            group.setSlots.push_back(set.IsEmpty() ? group.defaultSlot : slotOf(set.At(0)));
        }

        // The first registered diffuse texture in facet order, else that of
        // the mesh's own first style.
        const MemoryMaterialTexture* texture = nullptr;
        // Stops at the first texture found. Facets with a negative or too large style index, or
        // with an empty set, are passed over.
        for (std::size_t i = 0; texture == nullptr && i < mesh.facetStyleIndices.size(); ++i) {
            const long k = mesh.facetStyleIndices[i];
            if (k >= 0 && k < static_cast<long>(mesh.facetStyleSets.Size()) &&
                !mesh.facetStyleSets[static_cast<std::uint32_t>(k)].IsEmpty()) {
                texture = diffuseTexture(mesh.facetStyleSets[static_cast<std::uint32_t>(k)].At(0));
            }
        }
        if (texture == nullptr && !mesh.renderStyleIds.IsEmpty()) {
            texture = diffuseTexture(mesh.renderStyleIds.At(0));
        }
        if (texture != nullptr) {
            group.uFactor = texture->scale.first;
            group.vFactor = texture->scale.second;
            // Without a size that is positive both ways, the scale itself is the factor. With one,
            // the factor is the inverse of size times scale: size 4 and scale 2 give 1 / 8 =
            // 0.125, so a u of 4 is written as 0.5.
            if (texture->size && texture->size->first > 0.0 && texture->size->second > 0.0) {
                group.uFactor = 1.0 / (texture->size->first * group.uFactor);
                group.vFactor = 1.0 / (texture->size->second * group.vFactor);
            }
        }
        groups_.push_back(std::move(group));
    }
}

bool FloorWriter::Write(const std::string& path, bool eachLine, Numbers numbers) const {
    // The one place where the formatter is chosen at run time; below it the choice is part of the
    // type.
    return numbers == Numbers::exact ? WriteWith<ExactReal>(path, eachLine)
                                     : WriteWith<ToCharsReal>(path, eachLine);
}

template <class FormatReal>
bool FloorWriter::WriteWith(const std::string& path, bool eachLine) const {
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    std::unique_ptr<char[]> streamBuffer;
    if (eachLine) {
        streamBuffer.reset(new char[streamBufferSize]);
        std::setvbuf(file, streamBuffer.get(), _IOFBF, streamBufferSize);
    } else {
        std::setvbuf(file, nullptr, _IONBF, 0);
    }
    const auto output = std::make_unique<Output>(file, eachLine);

    output->Line("# WaveFront *.obj file (generated by Velmora Orvex)");
    output->Line("");
    if (usesMaterials_) {
        std::string stem = path.substr(path.find_last_of('/') + 1);
        stem = stem.substr(0, stem.find_last_of('.'));
        output->Line("mtllib " + stem + ".mtl");
        output->Line("");
    }

    std::uint32_t vertexBase = 1;
    std::uint32_t uvBase = 1;
    std::uint32_t normalBase = 1;
    std::uint32_t facetTotal = 0;
    std::uint32_t groupNumber = 0;
    std::size_t currentSlot = 0;
    for (const Group& group : groups_) {
        const MemoryPolygonMesh& mesh = *group.mesh;
        ++groupNumber;
        output->Line("g " + (group.name.empty() ? std::to_string(groupNumber) : group.name));
        output->Line("");

        for (const MeshPoint3D& vertex : mesh.vertices) {
            Point<FormatReal>(*output, "v ", vertex.x, vertex.y, vertex.z);
        }
        std::uint32_t uvCount = 0;
        for (const auto& set : mesh.textureSets) {
            if (set == nullptr) {
                continue;
            }
            uvCount += static_cast<std::uint32_t>(set->vertices.size());
            for (const MeshTextureVertex3D& uv : set->vertices) {
                if (set->dimension == 2) {
                    Point<FormatReal>(*output, "vt ", uv.u * group.uFactor, uv.v * group.vFactor,
                                      0.0);
                } else {
                    Point<FormatReal>(*output, "vt ", uv.u, uv.v, uv.w);
                }
            }
        }
        for (const MeshPoint3D& normal : mesh.normals) {
            Point<FormatReal>(*output, "vn ", normal.x, normal.y, normal.z);
        }

        for (std::size_t i = 0; i < mesh.facets.size(); ++i) {
            const MemoryMeshFacet& facet = mesh.facets[i];
            const std::size_t cornerCount = facet.vertexIndices.size();
            if (cornerCount < 3) {
                continue;
            }
            std::size_t slot = group.defaultSlot;
            if (i < mesh.facetStyleIndices.size()) {
                const long k = mesh.facetStyleIndices[i];
                if (k >= 0 && static_cast<std::size_t>(k) < group.setSlots.size()) {
                    slot = group.setSlots[static_cast<std::size_t>(k)];
                }
            }
            if (slot != currentSlot) {
                if (!materialNames_[slot].empty()) {
                    output->Line(materialNames_[slot]);
                }
                currentSlot = slot;
            }

            const bool hasUv = !facet.textureIndices.empty();
            const bool hasNormal = !facet.normalIndices.empty();
            char* out = output->Reserve(2);
            *out++ = 'f';
            for (std::size_t j = 0; j < cornerCount; ++j) {
                output->Commit(out);
                out = output->Reserve(3 * (maxIndexLength + 1) + 2);
                *out++ = ' ';
                out = Index(out, static_cast<std::uint32_t>(facet.vertexIndices[j]) + vertexBase);
                if (hasUv) {
                    *out++ = '/';
                    out = Index(out, static_cast<std::uint32_t>(facet.textureIndices[j]) + uvBase);
                }
                if (hasNormal) {
                    *out++ = '/';
                    if (!hasUv) {
                        *out++ = '/';
                    }
                    out =
                        Index(out, static_cast<std::uint32_t>(facet.normalIndices[j]) + normalBase);
                }
            }
            output->EndLine(out);
        }
        output->Line("");

        vertexBase += static_cast<std::uint32_t>(mesh.vertices.size());
        uvBase += uvCount;
        normalBase += static_cast<std::uint32_t>(mesh.normals.size());
        facetTotal += static_cast<std::uint32_t>(mesh.facets.size());
    }
    if (!groups_.empty()) {
        Counted(*output, vertexBase - 1, " vertices");
        Counted(*output, uvBase - 1, " texture params");
        Counted(*output, normalBase - 1, " normals");
        Counted(*output, facetTotal, " facets");
        output->Line("");
        Counted(*output, groupNumber, " groups");
    }
    output->Flush();

    const bool streamOk = std::ferror(file) == 0 && std::fflush(file) == 0;
    return std::fclose(file) == 0 && streamOk;
}

} // namespace Orvex
