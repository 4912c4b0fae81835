#!/usr/bin/env python3
"""Whole-process figures of orvex-obj-export's direct PLY reader.

Converts the 4M-triangle binary PLY that orvex-bench-make-ply makes (or
--model FILE) to OBJ with orvex-obj-export through its direct reader, and
through assimp (ORVEX_OBJ_EXPORT_READER=assimp, the same program otherwise);
with --before PROGRAM also with a program built before the direct readers
and the allocator (the figures the targets are set against), and with
--preload LIB (repeatable) through the direct reader with LIB in LD_PRELOAD,
to weigh allocators against each other. The programs run in interleaved
rounds, each round every program once in an order that turns from round to
round, so that a busy spell of a shared machine falls on all of them.

Prints per program the median and the min-max of wall time, CPU time and
peak memory (the child's own ru_maxrss from wait4), then the direct route's
medians against the reference (--before, or else the assimp route) beside
their targets: wall time at most 0.5x, peak memory at most 0.6x. Figures
only: the exit status says whether the programs ran, never whether a target
was met. Standard library only.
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
TARGETS = (("wall time", WALL, 0.5), ("peak memory", PEAK, 0.6))


def run(command, env, label, output):
    """Runs a command to its end; gives (wall seconds, CPU seconds, peak MB)."""
    shutil.rmtree(output, ignore_errors=True)
    os.makedirs(output)
    with tempfile.TemporaryFile() as errors_file:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=errors_file,
                                   env=env)
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.perf_counter() - start
        code = os.waitstatus_to_exitcode(status)
        errors_file.seek(0)
        errors = errors_file.read().decode(errors="replace")
    if code != 0:
        sys.exit(f"direct_reader_benchmark: {label} failed ({code}): {errors.strip()}")
    return seconds, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def load_text():
    one, five, fifteen = os.getloadavg()
    return f"{one:.1f} {five:.1f} {fifteen:.1f} on {os.cpu_count()} cores"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/bench",
                        help="the build folder with orvex-obj-export and orvex-bench-make-ply")
    parser.add_argument("--model", help="the PLY file (default: the 4M-triangle sheet, made)")
    parser.add_argument("--before", help="an orvex-obj-export built before the direct readers")
    parser.add_argument("--preload", action="append", default=[],
                        help="a shared library to run the direct route with in LD_PRELOAD")
    parser.add_argument("--rounds", type=int, default=5)
    arguments = parser.parse_args()

    program = os.path.join(arguments.build, "orvex-obj-export", "orvex-obj-export")
    with tempfile.TemporaryDirectory(prefix="orvex-direct-reader-") as work:
        model = arguments.model
        if model is None:
            model = os.path.join(work, "tri4M.ply")
            subprocess.run([os.path.join(arguments.build, "tools", "bench",
                                         "orvex-bench-make-ply"), model], check=True)
        output = os.path.join(work, "out")
        target = os.path.join(output, "model.obj")
        plain = {key: value for key, value in os.environ.items()
                 if key not in ("ORVEX_OBJ_EXPORT_READER", "LD_PRELOAD")}
        programs = {}
        if arguments.before:
            programs["before"] = ([arguments.before, "-q", model, target], plain)
        programs["assimp route"] = ([program, "-q", model, target],
                                    dict(plain, ORVEX_OBJ_EXPORT_READER="assimp"))
        programs["direct route"] = ([program, "-q", model, target], plain)
        for library in arguments.preload:
            programs["direct route, " + os.path.basename(library)] = (
                [program, "-q", model, target], dict(plain, LD_PRELOAD=library))

        print(f"model: {model} ({os.path.getsize(model) / 1e6:.0f} MB), "
              f"{arguments.rounds} interleaved rounds")
        print(f"load average before: {load_text()}")
        names = list(programs)
        results = {name: [] for name in names}
        for round_number in range(arguments.rounds):
            shift = round_number % len(names)
            for name in names[shift:] + names[:shift]:
                command, env = programs[name]
                results[name].append(run(command, env, name, output))
        print(f"load average after: {load_text()}")

    medians = {name: [statistics.median(values) for values in zip(*runs)]
               for name, runs in results.items()}
    print(f"{'program':<34} {'wall s (min-max)':>22} {'CPU s':>8} {'peak MB (min-max)':>24}")
    for name, runs in results.items():
        walls = [r[WALL] for r in runs]
        peaks = [r[PEAK] for r in runs]
        median = medians[name]
        print(f"{name:<34} {median[WALL]:>7.2f} ({min(walls):.2f}-{max(walls):.2f})"
              f" {median[CPU]:>10.2f} {median[PEAK]:>9.0f} ({min(peaks):.0f}-{max(peaks):.0f})")
    reference = "before" if "before" in medians else "assimp route"
    for name in names:
        if not name.startswith("direct route"):
            continue
        for label, index, target in TARGETS:
            ratio = medians[name][index] / medians[reference][index]
            verdict = "holds" if ratio <= target else "missed"
            print(f"{name} / {reference}, {label}: {ratio:.2f}x (target <= {target}x: {verdict})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
