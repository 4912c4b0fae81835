#pragma once

namespace orvex_export {

struct CommandLine;

// Refuses an export that can't succeed or would destroy its own input: a
// missing model, a missing output folder, or an output file (OUTPUT, its MTL
// file, or under --per-part a part file) that is the model being read. Each
// refusal is a ModelError naming the path concerned.
class OutputPathCheck {
public:
    // Run before anything is read.
    static void BeforeImport(const CommandLine& commandLine);
};

} // namespace orvex_export
