#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvex_fuzz {

// Runs one fuzz input as an export and checks what it left. The input
// chooses the output type and name, obstacles already on disk, a scene
// (FuzzedScene), and a script of host calls: runs begun and ended at any
// time, objects consumed in any order, inside and outside a run. A fresh
// folder "case" under workspace holds the images and the output, and is
// removed afterwards.
//
// Checked after every call: the results the host relies on, that a call
// outside a run changes nothing on disk, that a part's file is there after
// its part, and that every exception is one the situation explains. Checked
// after the input, with the consumer destroyed (in a run or not): no file
// left open, nothing written outside the output folder, the images
// untouched, every OBJ and MTL file sound for an independent reader
// (OutputCheck), and, when nothing failed, every material used in an OBJ
// file defined in its library.
//
// Gives the problems found, none for a sound export. Exceptions that no
// situation explains leave the call, as they would reach a host.
std::vector<std::string> RunFuzzedExport(const std::uint8_t* data, std::size_t size,
                                         const std::filesystem::path& workspace);

} // namespace orvex_fuzz
