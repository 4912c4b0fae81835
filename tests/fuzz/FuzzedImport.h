#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvex_fuzz {

// Runs one fuzz input through the checks orvex-obj-export makes of a model
// before assimp's reader sees it: the first byte picks the file's extension
// (glTF, GLB, Collada, PLY, OFF, STL, OBJ, none), the rest is the model,
// written as model.<extension> into a fresh folder "case" under workspace
// and opened through the confined file system (ConfinedIOSystem) as an
// import opens it. The header counts, the glTF accessors and JSON and the
// node-tree depth are checked as ModelReader checks them.
//
// Checked: the checks end with the file taken or refused by a ModelError,
// never by another exception (a parser's own, bad_alloc); the sanitizers and
// libFuzzer's limits see to crashes, unbounded memory and time.
//
// Gives the problems found, none for a sound run.
std::vector<std::string> RunFuzzedImport(const std::uint8_t* data, std::size_t size,
                                         const std::filesystem::path& workspace);

} // namespace orvex_fuzz
