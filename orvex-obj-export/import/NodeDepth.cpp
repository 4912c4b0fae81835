#include "import/NodeDepth.h"

#include "base/ModelError.h"
#include "base/PathText.h"
#include "base/Terminal.h"
#include "import/GltfJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace orvex_export {

namespace {

// JSON that nests deeper than this is refused whatever it holds: assimp's
// JSON parser recurses once per level.
constexpr std::size_t maxJsonNesting = 8192;

[[noreturn]] void TooDeep(const std::string& utf8Path, unsigned maxDepth) {
    throw ModelError("cannot read '" + utf8Path + "': its node tree is more than " +
                     std::to_string(maxDepth) + " levels deep");
}

// Collects, in one pass over the JSON, the children each glTF node names:
// "nodes" is an array of objects (glTF 2) or an object of objects keyed by
// id (glTF 1), each with an array "children" of indices or ids.
class GltfNodeCollector : public nlohmann::json_sax<nlohmann::json> {
public:
    std::map<std::string, std::vector<std::string>> children;
    bool nestedTooDeep = false;

    bool null() override { return Scalar(nullptr); }
    bool boolean(bool) override { return Scalar(nullptr); }
    bool number_integer(number_integer_t value) override {
        const std::string id = std::to_string(value);
        return Scalar(&id);
    }
    bool number_unsigned(number_unsigned_t value) override {
        const std::string id = std::to_string(value);
        return Scalar(&id);
    }
    bool number_float(number_float_t, const string_t&) override { return Scalar(nullptr); }
    bool string(string_t& value) override { return Scalar(&value); }
    bool binary(binary_t&) override { return Scalar(nullptr); }
    bool start_object(std::size_t) override { return Start(false); }
    bool key(string_t& name) override {
        frames_.back().key = name;
        return true;
    }
    bool end_object() override { return End(); }
    bool start_array(std::size_t) override { return Start(true); }
    bool end_array() override { return End(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    enum class Role { Other, Nodes, Node, Children };
    struct Frame {
        bool array = false;
        Role role = Role::Other;
        std::string key;
        std::size_t index = 0;
        std::string node;
    };

    // The slot a value takes in its container: an array's index, or an
    // object's key.
    std::string Slot() {
        Frame& parent = frames_.back();
        return parent.array ? std::to_string(parent.index++) : parent.key;
    }

    bool Scalar(const std::string* id) {
        if (frames_.empty()) {
            return true;
        }
        Slot();
        if (id != nullptr && frames_.back().role == Role::Children) {
            children[frames_.back().node].push_back(*id);
        }
        return true;
    }

    bool Start(bool array) {
        Frame frame;
        frame.array = array;
        if (!frames_.empty()) {
            const std::string slot = Slot();
            const Frame& parent = frames_.back();
            if (frames_.size() == 1 && !parent.array && slot == "nodes") {
                frame.role = Role::Nodes;
            } else if (parent.role == Role::Nodes && !array) {
                frame.role = Role::Node;
                frame.node = slot;
                children[slot];
            } else if (parent.role == Role::Node && array && slot == "children") {
                frame.role = Role::Children;
                frame.node = parent.node;
            }
        }
        frames_.push_back(std::move(frame));
        if (frames_.size() > maxJsonNesting) {
            nestedTooDeep = true;
            return false;
        }
        return true;
    }

    bool End() {
        frames_.pop_back();
        return true;
    }

    std::vector<Frame> frames_;
};

// The levels of the deepest chain of the graph, found without recursion;
// past maxDepth, or on a loop, the file is refused.
void CheckGraphDepth(const std::string& utf8Path,
                     const std::map<std::string, std::vector<std::string>>& children,
                     unsigned maxDepth) {
    enum class State { Unseen, Open, Done };
    std::map<std::string, State> states;
    std::map<std::string, unsigned> heights;
    for (const auto& start : children) {
        if (states[start.first] != State::Unseen) {
            continue;
        }
        // (node, index of the next child to look at)
        std::vector<std::pair<const std::string*, std::size_t>> path{{&start.first, 0}};
        states[start.first] = State::Open;
        while (!path.empty()) {
            auto& [node, next] = path.back();
            const auto found = children.find(*node);
            const std::vector<std::string>* kids =
                found == children.end() ? nullptr : &found->second;
            if (kids != nullptr && next < kids->size()) {
                const std::string& child = (*kids)[next++];
                State& state = states[child];
                if (state == State::Open) {
                    throw ModelError("cannot read '" + utf8Path + "': node '" + child +
                                     "' is among its own ancestors");
                }
                if (state == State::Unseen) {
                    state = State::Open;
                    path.emplace_back(&child, 0);
                    if (path.size() > maxDepth) {
                        TooDeep(utf8Path, maxDepth);
                    }
                }
                continue;
            }
            unsigned height = 1;
            for (std::size_t k = 0; kids != nullptr && k < kids->size(); ++k) {
                height = std::max(height, heights[(*kids)[k]] + 1);
            }
            if (height > maxDepth) {
                TooDeep(utf8Path, maxDepth);
            }
            heights[*node] = height;
            states[*node] = State::Done;
            path.pop_back();
        }
    }
}

std::string FileText(const boost::filesystem::path& file) {
    std::ifstream in(StreamPath(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CheckGltfDepth(const std::string& utf8Path, const std::string& json, unsigned maxDepth) {
    GltfNodeCollector collector;
    nlohmann::json::sax_parse(json, &collector, nlohmann::json::input_format_t::json, false);
    if (collector.nestedTooDeep) {
        throw ModelError("cannot read '" + utf8Path + "': its JSON nests more than " +
                         std::to_string(maxJsonNesting) + " levels deep");
    }
    CheckGraphDepth(utf8Path, collector.children, maxDepth);
}

// The nesting of COLLADA's <node> elements, from the tags alone: comments,
// CDATA sections, processing instructions and declarations are skipped.
void CheckColladaDepth(const std::string& utf8Path, const std::string& xml, unsigned maxDepth) {
    std::size_t depth = 0;
    for (std::size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at)) {
        const auto skipTo = [&](const char* end) {
            const std::size_t found = xml.find(end, at);
            return found == std::string::npos ? std::string::npos : found + std::strlen(end);
        };
        if (xml.compare(at, 4, "<!--") == 0) {
            at = skipTo("-->");
        } else if (xml.compare(at, 9, "<![CDATA[") == 0) {
            at = skipTo("]]>");
        } else if (xml.compare(at, 2, "<?") == 0 || xml.compare(at, 2, "<!") == 0) {
            at = skipTo(">");
        } else {
            const std::size_t end = xml.find('>', at);
            if (end == std::string::npos) {
                return;
            }
            const bool closing = xml[at + 1] == '/';
            std::size_t nameStart = at + (closing ? 2 : 1);
            std::size_t nameEnd = nameStart;
            while (nameEnd < end &&
                   std::string(" \t\r\n/").find(xml[nameEnd]) == std::string::npos) {
                ++nameEnd;
            }
            std::string name = xml.substr(nameStart, nameEnd - nameStart);
            const std::size_t colon = name.find(':');
            if (colon != std::string::npos) {
                name.erase(0, colon + 1);
            }
            if (name == "node") {
                if (closing) {
                    depth -= depth > 0 ? 1 : 0;
                } else if (xml[end - 1] != '/' && ++depth > maxDepth) {
                    TooDeep(utf8Path, maxDepth);
                }
            }
            at = end + 1;
        }
        if (at == std::string::npos) {
            return;
        }
    }
}

} // namespace

void CheckNodeDepth(const std::string& utf8Path, NestedFormat format, unsigned maxDepth) {
    const boost::filesystem::path file = PathFromUtf8(utf8Path);
    switch (format) {
    case NestedFormat::Gltf: {
        // Read as the accessor check reads it: a stray byte that is no UTF-8
        // must not end the walk early.
        CheckGltfDepth(utf8Path, WithInvalidUtf8Replaced(ReadGltfJson(file).text, '?'), maxDepth);
        break;
    }
    case NestedFormat::Collada:
        CheckColladaDepth(utf8Path, FileText(file), maxDepth);
        break;
    }
}

} // namespace orvex_export
