#include "import/GltfAccessors.h"

#include "base/ModelError.h"
#include "base/PathText.h"
#include "base/Terminal.h"
#include "import/GltfJson.h"

#include <boost/filesystem/operations.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvex_export {

namespace {

namespace fs = boost::filesystem;
using json = nlohmann::json;

constexpr std::uint64_t saturated = std::numeric_limits<std::uint64_t>::max();

std::uint64_t SaturatedProduct(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > saturated / b ? saturated : a * b;
}

std::uint64_t SaturatedSum(std::uint64_t a, std::uint64_t b) {
    return a > saturated - b ? saturated : a + b;
}

// A field that is a count or an offset; nothing for one missing or of
// another kind, which assimp judges.
std::optional<std::uint64_t> Count(const json& object, const char* name) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto field = object.find(name);
    if (field == object.end() || !field->is_number_unsigned()) {
        return std::nullopt;
    }
    return field->get<std::uint64_t>();
}

std::uint64_t CountOr(const json& object, const char* name, std::uint64_t otherwise) {
    return Count(object, name).value_or(otherwise);
}

// The member of an array (glTF 2, by index) or object (glTF 1, by id) that
// reference names; nullptr when there is none.
const json* Referenced(const json& collection, const json& reference) {
    if (collection.is_array() && reference.is_number_unsigned()) {
        const std::uint64_t index = reference.get<std::uint64_t>();
        return index < collection.size() ? &collection[static_cast<std::size_t>(index)] : nullptr;
    }
    if (collection.is_object() && reference.is_string()) {
        const auto found = collection.find(reference.get<std::string>());
        return found == collection.end() ? nullptr : &*found;
    }
    return nullptr;
}

// What a collection's member is called in a message: its index or id.
std::string NameOf(const json& reference) {
    return reference.is_string() ? "'" + reference.get<std::string>() + "'" : reference.dump();
}

std::uint64_t ComponentBytes(std::uint64_t componentType) {
    switch (componentType) {
    case 5120: // BYTE
    case 5121: // UNSIGNED_BYTE
        return 1;
    case 5122: // SHORT
    case 5123: // UNSIGNED_SHORT
        return 2;
    case 5125: // UNSIGNED_INT
    case 5126: // FLOAT
        return 4;
    default:
        return 0;
    }
}

std::uint64_t Components(const json& accessor) {
    const auto type = accessor.find("type");
    if (type == accessor.end() || !type->is_string()) {
        return 0;
    }
    const std::string& name = type->get_ref<const std::string&>();
    // Matrices' columns are padded to 4 bytes; without the padding an
    // element is never larger than it is.
    const std::pair<const char*, std::uint64_t> counts[] = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3},
                                                            {"VEC4", 4},   {"MAT2", 4}, {"MAT3", 9},
                                                            {"MAT4", 16}};
    for (const auto& [typeName, count] : counts) {
        if (name == typeName) {
            return count;
        }
    }
    return 0;
}

// The size of the file a plain relative path names below folder; 0 for any
// other path (a drive, a scheme, a root, a '\\' or a ".."), which is not
// looked at.
std::uint64_t FileBytes(const fs::path& folder, const std::string& text) {
    const fs::path relative = PathFromUtf8(text);
    if (text.empty() || text.find(':') != std::string::npos || relative.has_root_path() ||
        text.find('\\') != std::string::npos) {
        return 0;
    }
    for (const fs::path& component : relative) {
        if (component == "..") {
            return 0;
        }
    }
    boost::system::error_code error;
    const fs::path file = folder / relative;
    if (!fs::is_regular_file(file, error)) {
        return 0;
    }
    const std::uintmax_t size = fs::file_size(file, error);
    return error ? 0 : size;
}

// The bytes of each buffer that the file or its folder actually holds: a
// GLB's BIN chunk for the first buffer without a "uri", what a data URI's
// base64 text decodes to, and the size of a file named by a plain relative
// path in the model's folder (FileBytes); never more than the buffer
// declares. A
// buffer named otherwise counts as empty here, so that nothing outside the
// model's folder is looked at before the import's own checks.
std::uint64_t BufferBytes(const json& buffers, const fs::path& folder,
                          std::uint64_t binChunkBytes) {
    std::uint64_t total = 0;
    bool binChunkTaken = false;
    const auto held = [&](const json& buffer) -> std::uint64_t {
        const std::uint64_t declared = CountOr(buffer, "byteLength", 0);
        const auto uri = buffer.is_object() ? buffer.find("uri") : buffer.end();
        if (uri == buffer.end() || !uri->is_string()) {
            if (!binChunkTaken) {
                binChunkTaken = true;
                return std::min(declared, binChunkBytes);
            }
            return 0;
        }
        const std::string& text = uri->get_ref<const std::string&>();
        if (text.compare(0, 5, "data:") == 0) {
            const std::size_t comma = text.find(',');
            const std::uint64_t encoded = comma == std::string::npos ? 0 : text.size() - comma - 1;
            const bool base64 = comma != std::string::npos && comma >= 7 &&
                                text.compare(comma - 7, 7, ";base64") == 0;
            return std::min(declared, base64 ? encoded / 4 * 3 + 3 : encoded);
        }
        // As written, then percent-decoded, as the texture lookup takes
        // glTF's URIs.
        const std::string decoded = PercentDecoded(text);
        return std::min(declared, std::max(FileBytes(folder, text), FileBytes(folder, decoded)));
    };
    if (buffers.is_array() || buffers.is_object()) {
        for (const json& buffer : buffers) {
            total = SaturatedSum(total, held(buffer));
        }
    }
    return total;
}

class AccessorCheck {
public:
    AccessorCheck(std::string utf8Path, const json& gltf)
        : utf8Path_(std::move(utf8Path)), views_(Member(gltf, "bufferViews")) {}

    // The bytes of all-zero data the accessor asks for when it has no
    // buffer view; 0 when it has one.
    std::uint64_t Check(const json& accessor, const std::string& name) const {
        const std::uint64_t elementBytes = SaturatedProduct(
            ComponentBytes(CountOr(accessor, "componentType", 0)), Components(accessor));
        const std::optional<std::uint64_t> count = Count(accessor, "count");
        if (elementBytes == 0 || !count) {
            return 0;
        }
        const json* view =
            accessor.contains("bufferView") ? Referenced(views_, accessor["bufferView"]) : nullptr;
        if (view != nullptr) {
            // glTF 1 gives the stride on the accessor, glTF 2 on the view.
            const std::uint64_t stride = std::max(
                CountOr(accessor, "byteStride", CountOr(*view, "byteStride", 0)), elementBytes);
            const std::uint64_t needed =
                *count == 0 ? 0
                            : SaturatedSum(
                                  CountOr(accessor, "byteOffset", 0),
                                  SaturatedSum(SaturatedProduct(*count - 1, stride), elementBytes));
            RefuseUnlessHeld(name, *count, "elements", needed, *view, accessor["bufferView"]);
        }
        const auto sparse = accessor.find("sparse");
        if (sparse != accessor.end() && sparse->is_object()) {
            CheckSparse(*sparse, name, *count, elementBytes);
        }
        const bool hasView = accessor.contains("bufferView");
        return hasView ? 0 : SaturatedProduct(*count, elementBytes);
    }

    [[noreturn]] void RefuseUnbacked(const std::string& name, std::uint64_t count,
                                     std::uint64_t unbacked, std::uint64_t heldBytes) const {
        throw ModelError("cannot read '" + utf8Path_ + "': " + name + " declares " +
                         std::to_string(count) +
                         " elements without a buffer view: with those "
                         "before it, " +
                         std::to_string(unbacked) + " bytes of zeros, more than " +
                         std::to_string(maxUnbackedDataFactor) + " times the " +
                         std::to_string(heldBytes) + " bytes of the file and its buffers");
    }

private:
    static const json& Member(const json& gltf, const char* name) {
        static const json none;
        const auto found = gltf.find(name);
        return found == gltf.end() ? none : *found;
    }

    void RefuseUnlessHeld(const std::string& name, std::uint64_t count, const char* what,
                          std::uint64_t needed, const json& view, const json& reference) const {
        const std::optional<std::uint64_t> length = Count(view, "byteLength");
        if (length && needed > *length) {
            throw ModelError("cannot read '" + utf8Path_ + "': " + name + " declares " +
                             std::to_string(count) + " " + what + ", more than its buffer view " +
                             NameOf(reference) + "'s " + std::to_string(*length) +
                             " bytes can hold");
        }
    }

    void CheckSparse(const json& sparse, const std::string& name, std::uint64_t count,
                     std::uint64_t elementBytes) const {
        const std::optional<std::uint64_t> sparseCount = Count(sparse, "count");
        if (!sparseCount) {
            return;
        }
        if (*sparseCount > count) {
            throw ModelError("cannot read '" + utf8Path_ + "': " + name + " declares " +
                             std::to_string(*sparseCount) + " sparse elements, more than its " +
                             std::to_string(count) + " elements");
        }
        const auto part = [&](const char* key, std::uint64_t each, const char* what) {
            const auto found = sparse.find(key);
            if (found == sparse.end() || !found->is_object() || !found->contains("bufferView")) {
                return;
            }
            const json& reference = (*found)["bufferView"];
            const json* view = Referenced(views_, reference);
            if (view != nullptr && each != 0) {
                const std::uint64_t needed = SaturatedSum(CountOr(*found, "byteOffset", 0),
                                                          SaturatedProduct(*sparseCount, each));
                RefuseUnlessHeld(name, *sparseCount, what, needed, *view, reference);
            }
        };
        const auto indices = sparse.find("indices");
        part("indices",
             indices == sparse.end() ? 0 : ComponentBytes(CountOr(*indices, "componentType", 0)),
             "sparse indices");
        part("values", elementBytes, "sparse values");
    }

    std::string utf8Path_;
    const json& views_;
};

} // namespace

void CheckGltfAccessors(const std::string& utf8Path) {
    const fs::path file = PathFromUtf8(utf8Path);
    const GltfJson gltfJson = ReadGltfJson(file);
    if (gltfJson.text.empty()) {
        return;
    }
    // assimp's JSON reader takes a string's bytes as they come and the
    // first of a repeated key; nlohmann's refuses bytes that are no UTF-8
    // and keeps the last. So the text is read with such bytes replaced, a
    // repeated key is refused, and so is text that still isn't JSON: a check
    // that could be switched off by a stray byte or a second "count" would
    // guard nothing.
    // keys[d] holds the keys seen so far of the open object at depth d.
    std::vector<std::set<std::string>> keys;
    const json::parser_callback_t keep = [&keys, &utf8Path](int depth, json::parse_event_t event,
                                                            json& parsed) {
        if (event == json::parse_event_t::object_start) {
            keys.resize(static_cast<std::size_t>(depth) + 1);
            keys.back().clear();
        } else if (event == json::parse_event_t::key && depth >= 1) {
            const std::string& key = parsed.get_ref<const std::string&>();
            std::set<std::string>& seen = keys.at(static_cast<std::size_t>(depth) - 1);
            if (!seen.insert(key).second) {
                throw ModelError("cannot read '" + utf8Path +
                                 "': an object of its JSON repeats the key '" + key + "'");
            }
            // Only what the check needs is kept of the parse.
            if (depth == 1) {
                return key == "accessors" || key == "bufferViews" || key == "buffers";
            }
        }
        return true;
    };
    const json gltf = json::parse(WithInvalidUtf8Replaced(gltfJson.text, '?'), keep, false);
    if (gltf.is_discarded()) {
        throw ModelError("cannot read '" + utf8Path + "': its JSON is not valid");
    }
    if (!gltf.is_object()) {
        return;
    }
    const auto accessors = gltf.find("accessors");
    if (accessors == gltf.end() || !(accessors->is_array() || accessors->is_object())) {
        return;
    }
    const AccessorCheck check(utf8Path, gltf);
    std::uint64_t unbacked = 0;
    std::optional<std::uint64_t> heldBytes;
    for (auto accessor = accessors->begin(); accessor != accessors->end(); ++accessor) {
        if (!accessor->is_object()) {
            continue;
        }
        const std::string name =
            "accessor " + (accessors->is_array() ? std::to_string(accessor - accessors->begin())
                                                 : "'" + accessor.key() + "'");
        unbacked = SaturatedSum(unbacked, check.Check(*accessor, name));
        if (unbacked == 0) {
            continue;
        }
        if (!heldBytes) {
            boost::system::error_code error;
            const std::uintmax_t fileBytes = fs::file_size(file, error);
            const auto buffers = gltf.find("buffers");
            heldBytes =
                SaturatedSum(error ? 0 : fileBytes, buffers == gltf.end()
                                                        ? 0
                                                        : BufferBytes(*buffers, file.parent_path(),
                                                                      gltfJson.binChunkBytes));
        }
        if (unbacked > SaturatedProduct(*heldBytes, maxUnbackedDataFactor)) {
            check.RefuseUnbacked(name, CountOr(*accessor, "count", 0), unbacked, *heldBytes);
        }
    }
}

} // namespace orvex_export
