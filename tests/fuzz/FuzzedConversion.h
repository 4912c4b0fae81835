#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvex_fuzz {

// Runs one fuzz input through what orvex-obj-export adds to the plug-in: an
// assimp scene made from the input (FuzzedModel) is converted to the host's
// scene (SceneConverter, with its texture lookup and embedded-texture
// extraction) and exported through the progress consumer, single-file or
// part by part as the input says. A fresh folder "case" under workspace
// holds the model's folder (model/, with images the model may name),
// a file beside it that no model may reach (outside.png), the output (out/)
// and the temporary folder (tmp/, as TMPDIR for the run); it is removed
// afterwards.
//
// Checked: every exception is one the program reports as a failed export;
// the folder of embedded textures is gone afterwards; nothing outside the
// model's folder reaches the output; after a successful export every OBJ
// file parses for tinyobjloader and every map line of its MTL file names a
// file inside the output folder; and the warnings, printed as the program
// prints them, hold no control character.
//
// Gives the problems found, none for a sound run.
std::vector<std::string> RunFuzzedConversion(const std::uint8_t* data, std::size_t size,
                                             const std::filesystem::path& workspace);

} // namespace orvex_fuzz
