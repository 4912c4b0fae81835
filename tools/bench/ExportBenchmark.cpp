// Exports synthetic scenes through the plug-in's public API, as a host does,
// and writes the same bytes with the floor writer beside each export, then
// prints how far the exporter is from the floor; times the number formatter
// alone and checks it against snprintf on many values. Figures only: nothing
// here passes or fails on time. The exit status is 1 when a floor's bytes
// differ from the exporter's, because its ratio would then mean nothing, or
// when the formatter's text differs from snprintf's.

#include "BenchCase.h"
#include "CallgrindCount.h"
#include "FloorWriter.h"
#include "InstructionCounter.h"
#include "PeakMemory.h"
#include "RealFormatBenchmark.h"
#include "SummaryReporter.h"
#include "SyntheticScene.h"

#include "OBJConsumer.h"
#include "OBJConsumerOptions.h"

#include "FilePtr.h"
#include "writer/LineFormatter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace Orvex;

namespace {

constexpr std::uint64_t unmeasured = ~std::uint64_t(0);

// What a case produced besides its times, filled in as its benchmarks run.
struct CaseRecord {
    std::uint64_t objBytes = 0;
    // The resident memory that building the scene added.
    std::uint64_t sceneBytes = 0;
    // The export's peak resident memory above what the process held when it
    // started: all it needs beyond the scene.
    std::uint64_t exportExtraBytes = unmeasured;
    // "identical", or where the floor's bytes first differ from the export's.
    std::map<std::string, std::string> floorChecks;
};

fs::path workRoot;
std::string imagePath;
std::map<std::string, CaseRecord> records;

// Every case's scene, built when its first benchmark runs and kept to the
// end, so that the benchmarks may run in any order: scripts/benchmark.sh
// interleaves their repetitions at random, so that a slow spell of the
// machine falls on the exporter and the floor alike.
struct LoadedCase {
    std::unique_ptr<SyntheticScene> scene;
    std::unique_ptr<FloorWriter> floor;
};
std::map<std::size_t, LoadedCase> loadedCases;

const LoadedCase& LoadCase(std::size_t index) {
    const auto found = loadedCases.find(index);
    if (found != loadedCases.end()) {
        return found->second;
    }
    const BenchCase& benchCase = BenchCase::All()[index];
    const std::uint64_t before = PeakMemory::CurrentBytes();
    LoadedCase loaded;
    loaded.scene = std::make_unique<SyntheticScene>(benchCase, imagePath);
    loaded.floor = std::make_unique<FloorWriter>(loaded.scene->Scene());
    const std::uint64_t after = PeakMemory::CurrentBytes();
    records[benchCase.name].sceneBytes = after > before ? after - before : 0;
    return loadedCases.emplace(index, std::move(loaded)).first->second;
}

void FreshFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

// "identical", or the offset of the first differing byte.
std::string CompareFiles(const fs::path& expected, const fs::path& actual) {
    std::ifstream a(expected, std::ios::binary);
    std::ifstream b(actual, std::ios::binary);
    if (!a || !b) {
        return "UNREADABLE";
    }
    std::vector<char> bufferA(1 << 20);
    std::vector<char> bufferB(1 << 20);
    std::uint64_t offset = 0;
    for (;;) {
        a.read(bufferA.data(), static_cast<std::streamsize>(bufferA.size()));
        b.read(bufferB.data(), static_cast<std::streamsize>(bufferB.size()));
        const std::streamsize countA = a.gcount();
        const std::streamsize countB = b.gcount();
        const std::streamsize common = std::min(countA, countB);
        for (std::streamsize i = 0; i < common; ++i) {
            if (bufferA[static_cast<std::size_t>(i)] != bufferB[static_cast<std::size_t>(i)]) {
                return "DIFFERS at byte " + std::to_string(offset + static_cast<std::uint64_t>(i));
            }
        }
        if (countA != countB) {
            return "DIFFERS in length at byte " + std::to_string(offset + common);
        }
        if (countA == 0) {
            return "identical";
        }
        offset += static_cast<std::uint64_t>(countA);
    }
}

void SetCounters(benchmark::State& state, const BenchCase& benchCase, std::uint64_t bytes,
                 std::uint64_t peakBytes, std::uint64_t baseBytes) {
    using Counter = benchmark::Counter;
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    // Inverted rates: the time of one vertex or facet.
    state.counters["time/vertex"] = Counter(static_cast<double>(benchCase.VertexCount()),
                                            Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["time/facet"] = Counter(static_cast<double>(benchCase.TriangleCount()),
                                           Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["peak_MB"] = Counter(static_cast<double>(peakBytes) / 1e6);
    state.counters["extra_MB"] =
        Counter(static_cast<double>(peakBytes > baseBytes ? peakBytes - baseBytes : 0) / 1e6);
}

// Compares the floor of the given kind with the export once both files of the
// case exist, whichever ran first.
void CheckFloor(const BenchCase& benchCase, const std::string& kind) {
    CaseRecord& record = records[benchCase.name];
    const fs::path exportPath = workRoot / benchCase.name / "export" / "model.obj";
    const fs::path floorPath = workRoot / benchCase.name / kind / "model.obj";
    if (record.floorChecks.count(kind) == 0 && fs::exists(exportPath) && fs::exists(floorPath)) {
        record.floorChecks[kind] = CompareFiles(exportPath, floorPath);
    }
}

// The thread counts of the writer-thread sweep, and the cases it runs on.
const unsigned sweptThreadCounts[] = {1, 2, 4, 8};
const char* const sweptCases[] = {"tri1M", "tri4M"};

std::string ThreadsKind(unsigned threads) {
    return "threads-" + std::to_string(threads);
}

// The export, with the writer's default of one thread ("export"), or with
// the given writer threads ("threads-N", which the sweep runs).
void BenchExport(benchmark::State& state, std::size_t index, unsigned threads) {
    const BenchCase& benchCase = BenchCase::All()[index];
    const MemoryScene& scene = LoadCase(index).scene->Scene();
    const std::string kind = threads == 0 ? "export" : ThreadsKind(threads);
    const fs::path folder = workRoot / benchCase.name / kind;
    const fs::path objPath = folder / "model.obj";
    const UTF16String outputPath{UTF8String(objPath.string())};

    PeakMemory::Reset();
    const std::uint64_t baseBytes = PeakMemory::CurrentBytes();
    try {
        for (auto _ : state) {
            state.PauseTiming();
            FreshFolder(folder);
            state.ResumeTiming();
            OBJConsumerOptions options;
            if (threads != 0) {
                options.SetWriterThreadCount(threads);
            }
            OBJConsumer consumer(outputPath, &options);
            scene.Translate(consumer);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    } catch (...) {
        state.SkipWithError("the export threw a host exception");
        return;
    }
    if (threads != 0) {
        CheckFloor(benchCase, kind);
        SetCounters(state, benchCase, fs::file_size(objPath), PeakMemory::PeakBytes(), baseBytes);
        return;
    }
    CaseRecord& record = records[benchCase.name];
    record.objBytes = fs::file_size(objPath);
    const std::uint64_t peakBytes = PeakMemory::PeakBytes();
    // Of several runs, the one that needed the most: memory freed by an
    // earlier benchmark may be reused without growing the process.
    const std::uint64_t extraBytes = peakBytes > baseBytes ? peakBytes - baseBytes : 0;
    if (record.exportExtraBytes == unmeasured || extraBytes > record.exportExtraBytes) {
        record.exportExtraBytes = extraBytes;
    }
    SetCounters(state, benchCase, record.objBytes, peakBytes, baseBytes);
    CheckFloor(benchCase, "floor");
    CheckFloor(benchCase, "floor-lines");
    CheckFloor(benchCase, "floor-exact");
    for (unsigned count : sweptThreadCounts) {
        CheckFloor(benchCase, ThreadsKind(count));
    }
}

// The floors: "floor" (to_chars, the exporter's pieces), "floor-lines"
// (to_chars, an fwrite per line into a buffered stream) and "floor-exact"
// (the exact formatter, the exporter's pieces).
void BenchFloor(benchmark::State& state, std::size_t index, const std::string& kind) {
    const BenchCase& benchCase = BenchCase::All()[index];
    const FloorWriter& floor = *LoadCase(index).floor;
    const bool eachLine = kind == "floor-lines";
    const FloorWriter::Numbers numbers =
        kind == "floor-exact" ? FloorWriter::Numbers::exact : FloorWriter::Numbers::toChars;
    const fs::path folder = workRoot / benchCase.name / kind;
    const fs::path objPath = folder / "model.obj";

    PeakMemory::Reset();
    const std::uint64_t baseBytes = PeakMemory::CurrentBytes();
    for (auto _ : state) {
        state.PauseTiming();
        FreshFolder(folder);
        state.ResumeTiming();
        if (!floor.Write(objPath.string(), eachLine, numbers)) {
            state.SkipWithError("the floor writer could not write its file");
            break;
        }
    }
    if (state.error_occurred()) {
        return;
    }
    CheckFloor(benchCase, kind);
    SetCounters(state, benchCase, fs::file_size(objPath), PeakMemory::PeakBytes(), baseBytes);
}

// The piece sizes of the write sweep, in KiB: the bytes of the tri1M case's
// OBJ file gathered in a buffer of each size, as the writer gathers its
// lines, and written from it to a stream without a buffer (as FilePtr opens
// one). It measures the file system's pace by the size of the writes it is
// handed, from a buffer that is as warm as the writer's, which sets the
// writer's piece size.
const std::size_t sweptPieceKiB[] = {4, 16, 32, 64, 128, 256, 1024, 4096};
const char* const sweepCase = "tri1M";

std::string PieceKind(std::size_t kib) {
    return "write/" + std::to_string(kib) + "KiB";
}

// The OBJ file's bytes that the sweep writes, made once by the floor.
const std::string& SweepBytes() {
    static std::string bytes;
    if (bytes.empty()) {
        const auto& cases = BenchCase::All();
        std::size_t index = 0;
        while (cases[index].name != sweepCase) {
            ++index;
        }
        const fs::path folder = workRoot / "sweep-source";
        FreshFolder(folder);
        const fs::path path = folder / "model.obj";
        if (LoadCase(index).floor->Write(path.string(), false)) {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        fs::remove_all(folder);
    }
    return bytes;
}

void BenchWritePieces(benchmark::State& state, std::size_t pieceBytes) {
    const std::string& bytes = SweepBytes();
    if (bytes.empty()) {
        state.SkipWithError("the sweep's bytes could not be made");
        return;
    }
    const fs::path folder = workRoot / "sweep";
    const UTF8String path((folder / "model.obj").string());
    const std::unique_ptr<char[]> buffer(new char[pieceBytes]);
    for (auto _ : state) {
        state.PauseTiming();
        FreshFolder(folder);
        state.ResumeTiming();
        FilePtr file(path, "w");
        bool written = file != nullptr;
        for (std::size_t offset = 0; written && offset < bytes.size(); offset += pieceBytes) {
            const std::size_t piece = std::min(pieceBytes, bytes.size() - offset);
            std::memcpy(buffer.get(), bytes.data() + offset, piece);
            written = std::fwrite(buffer.get(), 1, piece, file) == piece;
        }
        if (!file.Close() || !written) {
            state.SkipWithError("the sweep's file could not be written");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size()) * state.iterations());
}

// The cases whose instructions are counted: the per-group cost is their
// difference, which the machine's load hardly moves.
const char* const countedCases[] = {"groups10k", "groups10k-as-one"};
// The instructions of one export of each counted case that ran.
std::map<std::string, std::uint64_t> instructionCounts;
InstructionCounter* instructionCounter = nullptr;

// One export under the instruction counter. Kept out of line and named, so
// that it can also be measured where the processor's counter is missing:
// valgrind --tool=callgrind --toggle-collect='*CountedExport*' counts only
// what runs inside it.
[[gnu::noinline]] std::uint64_t CountedExport(const MemoryScene& scene,
                                              const UTF16String& outputPath) {
    instructionCounter->Start();
    {
        OBJConsumerOptions options;
        OBJConsumer consumer(outputPath, &options);
        scene.Translate(consumer);
    }
    return instructionCounter->Stop();
}

void BenchInstructions(benchmark::State& state, std::size_t index) {
    const BenchCase& benchCase = BenchCase::All()[index];
    const MemoryScene& scene = LoadCase(index).scene->Scene();
    const fs::path folder = workRoot / benchCase.name / "instructions";
    const UTF16String outputPath{UTF8String((folder / "model.obj").string())};
    try {
        for (auto _ : state) {
            state.PauseTiming();
            FreshFolder(folder);
            state.ResumeTiming();
            instructionCounts[benchCase.name] = CountedExport(scene, outputPath);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    if (instructionCounter->Available()) {
        state.counters["instructions"] =
            benchmark::Counter(static_cast<double>(instructionCounts[benchCase.name]));
    }
}

// A figure of the table, or "-" when its benchmark did not run.
std::string Figure(bool known, const char* format, double value) {
    if (!known) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

double Megabytes(std::uint64_t bytes) {
    return static_cast<double>(bytes) / 1e6;
}

// "median (min-max)" of figures, each printed with format.
std::string SpreadText(const Spread& spread, const char* format) {
    return Figure(true, format, spread.median) + " (" + Figure(true, format, spread.min) + "-" +
           Figure(true, format, spread.max) + ")";
}

// One target's line: the median and range of figures over the rounds, the
// target, and whether the median holds it (at most the target, or at least
// it where atLeast).
void PrintTarget(const std::string& what, const std::vector<double>& figures, const char* format,
                 const char* unit, double target, bool atLeast = false) {
    if (figures.empty()) {
        return;
    }
    const Spread spread = Spread::Of(figures);
    const bool holds = atLeast ? spread.median >= target : spread.median <= target;
    std::printf("  %s: %s%s, median (min-max) of %zu; target %s %s%s: %s\n", what.c_str(),
                SpreadText(spread, format).c_str(), unit, spread.count,
                atLeast ? ">=" : "<=", Figure(true, format, target).c_str(), unit,
                holds ? "holds" : "does not hold");
}

// Wall and CPU time of the writer-thread sweep, against the to_chars floor
// and the single thread's CPU time, medians and ranges over the rounds.
void PrintThreadSweep(const SummaryReporter& reporter) {
    for (const char* name : sweptCases) {
        const std::vector<double> floor = reporter.Seconds(std::string("floor/") + name);
        const std::vector<double> oneCpu = reporter.CpuSeconds(ThreadsKind(1) + "/" + name);
        bool printed = false;
        for (unsigned threads : sweptThreadCounts) {
            const std::string registered = ThreadsKind(threads) + "/" + name;
            const std::vector<double> wall = reporter.Seconds(registered);
            const std::vector<double> cpu = reporter.CpuSeconds(registered);
            if (wall.empty()) {
                continue;
            }
            if (!printed) {
                std::printf("\nWriter threads, %s (median (min-max) of the rounds; CPU is the "
                            "whole process's):\n",
                            name);
                printed = true;
            }
            std::printf("  %u: wall %s s, CPU %s s", threads,
                        SpreadText(Spread::Of(wall), "%.3f").c_str(),
                        SpreadText(Spread::Of(cpu), "%.3f").c_str());
            const std::vector<double> toFloor = SummaryReporter::RoundRatios(wall, floor);
            if (!toFloor.empty()) {
                std::printf(", %sx the to_chars floor's wall",
                            SpreadText(Spread::Of(toFloor), "%.2f").c_str());
            }
            const std::vector<double> toOne = SummaryReporter::RoundRatios(cpu, oneCpu);
            if (!toOne.empty()) {
                std::printf(", %sx one thread's CPU",
                            SpreadText(Spread::Of(toOne), "%.2f").c_str());
            }
            std::printf("\n");
        }
    }
}

// The write sweep: GB/s by piece size.
void PrintWriteSweep(const SummaryReporter& reporter) {
    bool printed = false;
    for (std::size_t kib : sweptPieceKiB) {
        const std::vector<double> seconds = reporter.Seconds(PieceKind(kib));
        if (seconds.empty()) {
            continue;
        }
        if (!printed) {
            std::printf("\nWrites of %s's OBJ file (%.1f MB) to a stream without a buffer, by "
                        "piece size (GB/s, median (min-max) of the rounds):\n",
                        sweepCase, Megabytes(SweepBytes().size()));
            printed = true;
        }
        std::vector<double> rates;
        for (double s : seconds) {
            rates.push_back(static_cast<double>(SweepBytes().size()) / s / 1e9);
        }
        std::printf("  %5zu KiB: %s%s\n", kib, SpreadText(Spread::Of(rates), "%.2f").c_str(),
                    kib * 1024 == LineFormatter::bufferSize ? "  (the writer's piece)" : "");
    }
}

// The per-group share by instructions: the counter's, or callgrind's where
// the processor has no counter.
void PrintGroupInstructions() {
    const auto groups = instructionCounts.find("groups10k");
    const auto asOne = instructionCounts.find("groups10k-as-one");
    if (groups == instructionCounts.end() || asOne == instructionCounts.end() ||
        CallgrindCount::InsideCallgrindRun()) {
        return;
    }
    std::string source = "the processor's counter";
    std::uint64_t many = groups->second;
    std::uint64_t one = asOne->second;
    if (!instructionCounter->Available()) {
        source = "callgrind";
        const std::string collect = "*CountedExport*";
        const CallgrindCount manyCount("^instructions/groups10k/", collect,
                                       (workRoot / "callgrind-groups10k.out").string());
        const CallgrindCount oneCount("^instructions/groups10k-as-one/", collect,
                                      (workRoot / "callgrind-groups10k-as-one.out").string());
        if (!manyCount.Counted() || !oneCount.Counted()) {
            std::printf("  groups10k: instruction counter unavailable (%s), and callgrind "
                        "could not count (%s); target: per-group share <= 5%% by "
                        "instructions: unknown\n",
                        instructionCounter->Unavailable().c_str(),
                        (manyCount.Counted() ? oneCount : manyCount).Failure().c_str());
            return;
        }
        many = manyCount.Instructions();
        one = oneCount.Instructions();
    }
    const double share =
        100.0 * (static_cast<double>(many) - static_cast<double>(one)) / static_cast<double>(many);
    std::printf("  groups10k: the 10,000 groups cost %.1f%% of the export by instructions "
                "(%.1fM against %.1fM for the same data as one group, %.0f a group; by %s); "
                "target <= 5%%: %s\n",
                share, static_cast<double>(many) / 1e6, static_cast<double>(one) / 1e6,
                (static_cast<double>(many) - static_cast<double>(one)) / 10000.0, source.c_str(),
                share <= 5.0 ? "holds" : "does not hold");
}

// The table and the targets; gives false when a floor's bytes differ.
bool PrintSummary(const SummaryReporter& reporter) {
    bool floorsMatch = true;
    std::printf("\nExport against the floor (medians of the rounds; MB = 10^6 bytes; 'extra' "
                "is the export's peak resident memory above the process's at its start, worst "
                "run)\n");
    std::printf("%-17s %9s %9s %8s %9s %8s %6s %8s %8s %7s %7s %7s %8s %8s  %s\n", "case",
                "triangles", "vertices", "OBJ MB", "export s", "floor s", "ratio", "lines x",
                "exact x", "MB/s", "ns/vert", "ns/fac", "scene MB", "extra MB", "floor bytes");
    for (const BenchCase& benchCase : BenchCase::All()) {
        double exportSeconds = 0.0;
        if (!reporter.MedianSeconds("export/" + benchCase.name, exportSeconds)) {
            continue;
        }
        const CaseRecord& record = records[benchCase.name];
        double floorSeconds = 0.0;
        double linesSeconds = 0.0;
        double exactSeconds = 0.0;
        const bool haveFloor = reporter.MedianSeconds("floor/" + benchCase.name, floorSeconds);
        const bool haveLines =
            reporter.MedianSeconds("floor-lines/" + benchCase.name, linesSeconds);
        const bool haveExact =
            reporter.MedianSeconds("floor-exact/" + benchCase.name, exactSeconds);
        std::string checks;
        for (const auto& [kind, check] : record.floorChecks) {
            checks += (checks.empty() ? "" : ", ") + kind + " " + check;
            floorsMatch = floorsMatch && check == "identical";
        }
        const std::uint64_t extraBytes =
            record.exportExtraBytes == unmeasured ? 0 : record.exportExtraBytes;
        std::printf(
            "%-17s %9llu %9llu %8.1f %9.3f %8s %6s %8s %8s %7.0f %7.1f %7.1f %8.1f %8.1f"
            "  %s\n",
            benchCase.name.c_str(), static_cast<unsigned long long>(benchCase.TriangleCount()),
            static_cast<unsigned long long>(benchCase.VertexCount()), Megabytes(record.objBytes),
            exportSeconds, Figure(haveFloor, "%.3f", floorSeconds).c_str(),
            Figure(haveFloor, "%.2f", exportSeconds / floorSeconds).c_str(),
            Figure(haveLines, "%.2f", exportSeconds / linesSeconds).c_str(),
            Figure(haveExact, "%.2f", exportSeconds / exactSeconds).c_str(),
            Megabytes(record.objBytes) / exportSeconds,
            exportSeconds * 1e9 / static_cast<double>(benchCase.VertexCount()),
            exportSeconds * 1e9 / static_cast<double>(benchCase.TriangleCount()),
            Megabytes(record.sceneBytes), Megabytes(extraBytes), checks.c_str());
    }
    std::printf("'ratio' is export / floor (to_chars, the exporter's pieces); 'lines x' is "
                "export / the floor with one fwrite per line; 'exact x' is export / the floor "
                "with the exact formatter.\n");
    if (!PeakMemory::PeakIsSinceReset()) {
        std::printf("The peak memory is the process's so far (getrusage), not per case.\n");
    }

    std::printf("\nTargets (printed, never enforced; a round is the k-th run of each benchmark, "
                "their order shuffled; a target holds when its median does):\n");
    const std::vector<double> exportRuns = reporter.Seconds("export/tri4M");
    const std::vector<double> floorRuns = reporter.Seconds("floor/tri4M");
    PrintTarget("tri4M, one thread / the to_chars floor",
                SummaryReporter::RoundRatios(exportRuns, floorRuns), "%.2f", "x", 0.60);
    PrintTarget("tri4M, one thread / the exact formatter's floor",
                SummaryReporter::RoundRatios(exportRuns, reporter.Seconds("floor-exact/tri4M")),
                "%.2f", "x", 1.30);
    const std::vector<double> fourRuns = reporter.Seconds(ThreadsKind(4) + "/tri4M");
    PrintTarget("tri4M, 4 writer threads / the to_chars floor",
                SummaryReporter::RoundRatios(fourRuns, floorRuns), "%.2f", "x", 0.35);
    PrintTarget("tri4M, 4 writer threads' CPU / one thread's",
                SummaryReporter::RoundRatios(reporter.CpuSeconds(ThreadsKind(4) + "/tri4M"),
                                             reporter.CpuSeconds(ThreadsKind(1) + "/tri4M")),
                "%.2f", "x", 2.0);
    const auto tri4M = records.find("tri4M");
    if (tri4M != records.end() && tri4M->second.objBytes != 0) {
        std::vector<double> rates;
        for (double seconds : fourRuns) {
            rates.push_back(static_cast<double>(tri4M->second.objBytes) / seconds / 1e9);
        }
        PrintTarget("tri4M, 4 writer threads, write phase", rates, "%.2f", " GB/s", 1.8, true);
    }
    const std::vector<double> groupsRuns = reporter.Seconds("export/groups10k");
    const std::vector<double> oneRuns = reporter.Seconds("export/groups10k-as-one");
    std::vector<double> groupShares;
    for (double ratio : SummaryReporter::RoundRatios(oneRuns, groupsRuns)) {
        groupShares.push_back(100.0 * (1.0 - ratio));
    }
    if (!groupShares.empty()) {
        std::printf("  groups10k: by time the 10,000 groups cost %s%% of the export (median "
                    "(min-max) of %zu; the machine's noise is larger than the target, so the "
                    "instructions below decide)\n",
                    SpreadText(Spread::Of(groupShares), "%.1f").c_str(), groupShares.size());
    }
    PrintGroupInstructions();
    // Flat: the extra memory of the largest mesh within 2 MB (a few of the
    // writer's buffers) of the smallest's, whatever the scene grows to.
    std::printf("  peak memory above the scene, by mesh size (worst run):");
    std::vector<double> extras;
    for (const char* name : {"tri10k", "tri200k", "tri1M", "tri4M"}) {
        const auto found = records.find(name);
        if (found != records.end() && found->second.exportExtraBytes != unmeasured) {
            std::printf(" %s %.1f MB (scene %.0f MB)", name,
                        Megabytes(found->second.exportExtraBytes),
                        Megabytes(found->second.sceneBytes));
            extras.push_back(Megabytes(found->second.exportExtraBytes));
        }
    }
    if (extras.size() >= 2) {
        std::printf("; target: flat (within 2 MB): %s\n",
                    extras.back() - extras.front() <= 2.0 ? "holds" : "does not hold");
    } else {
        std::printf("; target: flat\n");
    }
    PrintThreadSweep(reporter);
    PrintWriteSweep(reporter);
    if (!floorsMatch) {
        std::printf("\nA floor's or a threaded export's bytes differ from the export's: its ratio "
                    "means nothing.\n");
    }
    return floorsMatch;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }

    std::string pattern = (fs::temp_directory_path() / "orvex-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("orvex-obj-bench: could not make a temporary folder");
        return 2;
    }
    workRoot = pattern;
    // The texture image is copied, never read, so any bytes will do.
    imagePath = (workRoot / "steel.png").string();
    std::ofstream(imagePath, std::ios::binary) << "not really a PNG";

    const auto& cases = BenchCase::All();
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const std::string& name = cases[index].name;
        benchmark::RegisterBenchmark(
            ("export/" + name).c_str(),
            [index](benchmark::State& state) { BenchExport(state, index, 0); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        for (const std::string kind : {"floor", "floor-lines", "floor-exact"}) {
            benchmark::RegisterBenchmark(
                (kind + "/" + name).c_str(),
                [index, kind](benchmark::State& state) { BenchFloor(state, index, kind); })
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const std::string& name = cases[index].name;
        if (std::find(std::begin(sweptCases), std::end(sweptCases), name) == std::end(sweptCases)) {
            continue;
        }
        for (unsigned threads : sweptThreadCounts) {
            benchmark::RegisterBenchmark(
                (ThreadsKind(threads) + "/" + name).c_str(),
                [index, threads](benchmark::State& state) { BenchExport(state, index, threads); })
                ->UseRealTime()
                ->MeasureProcessCPUTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const std::string& name = cases[index].name;
        if (std::find(std::begin(countedCases), std::end(countedCases), name) ==
            std::end(countedCases)) {
            continue;
        }
        // One export each: a count needs no repetition.
        benchmark::RegisterBenchmark(
            ("instructions/" + name).c_str(),
            [index](benchmark::State& state) { BenchInstructions(state, index); })
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (std::size_t kib : sweptPieceKiB) {
        benchmark::RegisterBenchmark(
            PieceKind(kib).c_str(),
            [kib](benchmark::State& state) { BenchWritePieces(state, kib * 1024); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    RegisterRealFormatBenchmarks();

    InstructionCounter counter;
    instructionCounter = &counter;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const bool floorsMatch = PrintSummary(reporter);
    const bool formatMatches = PrintRealFormatSummary(reporter);

    loadedCases.clear();
    std::error_code ignored;
    fs::remove_all(workRoot, ignored);
    return floorsMatch && formatMatches ? 0 : 1;
}
