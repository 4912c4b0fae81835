#!/usr/bin/env python3
"""Whole-process comparison of orvex-obj-export with assimp.

Generates bumpy-sheet PLY models with normals and texture coordinates (by
default 1M and 4M triangles), and converts each to OBJ with orvex-obj-export
and with `assimp export`; assimp's bare import of the same file (ReadFile
without post-processing, orvex-bench-import-time) is timed beside them. The
three programs run in interleaved rounds, each round every program once in
an order that turns from round to round, so that a busy spell of a shared
machine falls on all of them; each figure is the median over the rounds.

Prints, per model, wall and CPU time and peak memory (the child's own
ru_maxrss from wait4), then the ratios against their targets, each the
median of the rounds' ratios with their least and greatest, and whether the
median holds the target:
orvex-obj-export's wall time to assimp export's and to the bare import's, and
its peak memory to the bare import's. Figures only: the exit status says
whether the programs ran, never whether a target was met. Standard library
only.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

WALL, CPU, PEAK = range(3)

# (measure, its ratio from one model's figures, target, how it is printed,
# whether only the largest model counts): met when the ratio is at most the
# target. The memory target is set for the largest model, where the scene
# outweighs what every process takes.
TARGETS = (
    ("orvex-obj-export / assimp export, wall",
     lambda f: f["orvex-obj-export"][WALL] / f["assimp export"][WALL], 0.15, "{:.3f}", False),
    ("orvex-obj-export / bare import, wall",
     lambda f: f["orvex-obj-export"][WALL] / f["bare import"][WALL], 2.0, "{:.2f}x", False),
    ("peak memory / bare import's",
     lambda f: f["orvex-obj-export"][PEAK] / f["bare import"][PEAK], 1.25, "{:.2f}x", True),
)


def run(command, label):
    """Runs a command to its end; gives (wall seconds, CPU seconds, peak MB)."""
    with tempfile.TemporaryFile() as errors_file:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=errors_file)
        # wait4 gives this child's own peak memory and CPU time.
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.perf_counter() - start
        code = os.waitstatus_to_exitcode(status)
        errors_file.seek(0)
        errors = errors_file.read().decode(errors="replace")
    if code != 0:
        sys.exit(f"compare_assimp: {label} failed ({code}): {errors.strip()}")
    return seconds, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def run_rounds(rounds, programs):
    """Runs every program once per round, the order turned by one each
    round; gives each program's (wall, CPU, peak memory) of every round.
    programs: {name: (command, label, before)}, before run untimed first."""
    names = list(programs)
    results = {name: [] for name in names}
    for round_number in range(rounds):
        shift = round_number % len(names)
        for name in names[shift:] + names[:shift]:
            command, label, before = programs[name]
            if before:
                before()
            results[name].append(run(command, label))
    return results


def medians(results):
    """Each program's median wall, CPU and peak memory over the rounds."""
    return {name: tuple(statistics.median(values) for values in zip(*runs))
            for name, runs in results.items()}


def round_ratios(ratio_of, results):
    """ratio_of of each round's figures."""
    rounds = min(len(runs) for runs in results.values())
    return [ratio_of({name: runs[k] for name, runs in results.items()}) for k in range(rounds)]


def load_text():
    one, five, fifteen = os.getloadavg()
    return f"{one:.1f} {five:.1f} {fifteen:.1f} on {os.cpu_count()} cores"


def measure_model(args, tools, work, columns, rows):
    """Times the three programs on one generated model; gives (label,
    every round's figures by program, OBJ sizes in MB)."""
    make_ply, import_time, orvex, assimp = tools
    triangles = 2 * columns * rows
    label = f"{triangles / 1e6:g}M"
    model = os.path.join(work, f"sheet-{label}.ply")
    run([make_ply, model, str(columns), str(rows)], "the PLY generator")
    print(f"model {label}: {(columns + 1) * (rows + 1):,} vertices, {triangles:,} triangles "
          f"with normals and texture coordinates, {os.path.getsize(model) / 1e6:.1f} MB of "
          "binary PLY", flush=True)

    outputs = {"assimp export": os.path.join(work, "assimp", "sheet.obj"),
               "orvex-obj-export": os.path.join(work, "orvex", "sheet.obj")}

    def fresh(path):
        def clear():
            shutil.rmtree(os.path.dirname(path), ignore_errors=True)
            os.makedirs(os.path.dirname(path))
        return clear

    programs = {
        "bare import": ([import_time, model, "raw"], "the bare import", None),
        "assimp export": ([assimp, "export", model, outputs["assimp export"]], "assimp export",
                          fresh(outputs["assimp export"])),
        "orvex-obj-export": ([orvex, "--quiet", model, outputs["orvex-obj-export"]],
                             "orvex-obj-export", fresh(outputs["orvex-obj-export"])),
    }
    results = run_rounds(args.rounds, programs)
    sizes = {name: os.path.getsize(path) / 1e6 for name, path in outputs.items()}
    os.remove(model)
    for path in outputs.values():
        shutil.rmtree(os.path.dirname(path), ignore_errors=True)
    return label, results, sizes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--build", default=os.path.join(here, "..", "..", "build-bench"),
                        help="the build folder holding tools/ (default: build-bench)")
    parser.add_argument("--work", help="folder for the models and the outputs "
                        "(default: a temporary folder, removed afterwards)")
    parser.add_argument("--rounds", type=int, default=3,
                        help="rounds of all three programs per model, medians taken "
                        "(default: 3; `assimp export` takes about a minute at 4M triangles)")
    parser.add_argument("--sizes", default="500x1000,1000x2000",
                        help="models as COLUMNSxROWS cells, two triangles each, comma-separated "
                        "(default: 500x1000,1000x2000, 1M and 4M triangles)")
    args = parser.parse_args()
    sizes = []
    for size in args.sizes.split(","):
        columns, _, rows = size.partition("x")
        if not (columns.isdigit() and rows.isdigit()) or int(columns) * int(rows) == 0:
            parser.error(f"--sizes: '{size}' is not COLUMNSxROWS")
        sizes.append((int(columns), int(rows)))
    if args.rounds < 1:
        parser.error("--rounds: at least 1")

    build = os.path.abspath(args.build)
    tools = (os.path.join(build, "tools", "bench", "orvex-bench-make-ply"),
             os.path.join(build, "tools", "bench", "orvex-bench-import-time"),
             os.path.join(build, "tools", "orvex-obj-export", "orvex-obj-export"),
             shutil.which("assimp"))
    for program in tools[:3]:
        if not os.access(program, os.X_OK):
            sys.exit(f"compare_assimp: {program} is missing; build with "
                     "-DORVEX_BUILD_TOOLS=ON -DORVEX_BUILD_BENCHMARKS=ON")
    if tools[3] is None:
        sys.exit("compare_assimp: `assimp` is missing (Debian package assimp-utils)")

    work = args.work or tempfile.mkdtemp(prefix="orvex-compare-")
    os.makedirs(work, exist_ok=True)
    print(f"load average at the start: {load_text()}", flush=True)
    measured = []
    try:
        for columns, rows in sizes:
            measured.append(measure_model(args, tools, work, columns, rows))
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)
    print(f"load average at the end: {load_text()}")

    print(f"\nmedians of {args.rounds} interleaved rounds\n")
    print(f"{'model':<7}{'program':<19}{'wall s':>9}{'CPU s':>9}{'peak MB':>9}{'OBJ MB':>9}")
    for label, results, obj_sizes in measured:
        for name, (wall, cpu, peak) in medians(results).items():
            size = f"{obj_sizes[name]:9.1f}" if name in obj_sizes else f"{'':>9}"
            print(f"{label:<7}{name:<19}{wall:9.2f}{cpu:9.2f}{peak:9.0f}{size}")

    print(f"\ntargets: the median (min-max) of the {args.rounds} rounds' ratios; a target "
          "holds when the median does")
    for measure, ratio_of, target, form, largest_only in TARGETS:
        judged = measured[-1:] if largest_only else measured
        texts = []
        holds = True
        for label, results, _ in judged:
            ratios = round_ratios(ratio_of, results)
            median = statistics.median(ratios)
            holds = holds and median <= target
            texts.append(f"{label} {form.format(median)} ({form.format(min(ratios))}-"
                         f"{form.format(max(ratios))})")
        print(f"  {measure}: {', '.join(texts)}; target <= {form.format(target)}: "
              f"{'holds' if holds else 'does not hold'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
