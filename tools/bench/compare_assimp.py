#!/usr/bin/env python3
"""Whole-process comparison of orvex-obj-export with `assimp export`.

Generates one large PLY model (a sheet of 2.0M vertices and 4.0M triangles
with normals and texture coordinates), converts it to OBJ with both programs,
and prints their times and the ratio. Both read the model with assimp's
importer, so the import is timed alone as well, with the steps each program
uses, and taken out of both: the import-corrected ratio compares what each
does after reading (for orvex-obj-export: building its in-memory scene and the
plug-in's export).

Figures only; the exit status is not about time. Standard library only.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time


def run(command, label):
    """Runs a command to its end; gives (wall seconds, CPU seconds, peak MB)."""
    with tempfile.TemporaryFile() as errors_file:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=errors_file)
        # wait4 gives this child's own peak memory and CPU time.
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.perf_counter() - start
        process.returncode = os.waitstatus_to_exitcode(status)
        errors_file.seek(0)
        errors = errors_file.read().decode(errors="replace")
    if process.returncode != 0:
        sys.exit(f"compare_assimp: {label} failed ({process.returncode}): {errors.strip()}")
    return seconds, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def best_of_rounds(rounds, programs):
    """The fastest run of each program by wall time, over rounds that run every
    program once in turn, so that a slow spell of the machine falls on all of
    them rather than on one. programs: {name: (runs, command, label, before)}."""
    best = {}
    for round_number in range(rounds):
        for name, (runs, command, label, before) in programs.items():
            if round_number >= runs:
                continue
            if before:
                before()
            result = run(command, label)
            if name not in best or result[0] < best[name][0]:
                best[name] = result
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--build", default=os.path.join(here, "..", "..", "build-bench"),
                        help="the build folder holding tools/ (default: build-bench)")
    parser.add_argument("--work", help="folder for the model and the outputs "
                        "(default: a temporary folder, removed afterwards)")
    parser.add_argument("--runs", type=int, default=3,
                        help="best of this many runs of the imports and of orvex-obj-export")
    parser.add_argument("--assimp-runs", type=int, default=1,
                        help="best of this many runs of `assimp export`, which takes a minute")
    parser.add_argument("--columns", type=int, default=1000)
    parser.add_argument("--rows", type=int, default=2000)
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    make_ply = os.path.join(build, "tools", "bench", "orvex-bench-make-ply")
    import_time = os.path.join(build, "tools", "bench", "orvex-bench-import-time")
    orvex = os.path.join(build, "tools", "orvex-obj-export", "orvex-obj-export")
    assimp = shutil.which("assimp")
    for program in (make_ply, import_time, orvex):
        if not os.access(program, os.X_OK):
            sys.exit(f"compare_assimp: {program} is missing; build with "
                     "-DORVEX_BUILD_TOOLS=ON -DORVEX_BUILD_BENCHMARKS=ON")
    if assimp is None:
        sys.exit("compare_assimp: `assimp` is missing (Debian package assimp-utils)")

    work = args.work or tempfile.mkdtemp(prefix="orvex-compare-")
    os.makedirs(work, exist_ok=True)
    try:
        model = os.path.join(work, "sheet.ply")
        run([make_ply, model, str(args.columns), str(args.rows)], "the PLY generator")
        vertices = (args.columns + 1) * (args.rows + 1)
        triangles = 2 * args.columns * args.rows
        print(f"model: {model}, {vertices} vertices, {triangles} triangles with normals and "
              f"texture coordinates, {os.path.getsize(model) / 1e6:.1f} MB of binary PLY")

        orvex_out = os.path.join(work, "orvex", "sheet.obj")
        assimp_out = os.path.join(work, "assimp", "sheet.obj")

        def fresh(path):
            def clear():
                shutil.rmtree(os.path.dirname(path), ignore_errors=True)
                os.makedirs(os.path.dirname(path))
            return clear

        programs = {
            "import, raw": (args.runs, [import_time, model, "raw"], "the raw import", None),
            "import, orvex steps": (args.runs, [import_time, model, "orvex-obj-export"],
                                    "the import with orvex-obj-export's steps", None),
            "assimp export": (args.assimp_runs, [assimp, "export", model, assimp_out],
                              "assimp export", fresh(assimp_out)),
            "orvex-obj-export": (args.runs, [orvex, "--quiet", model, orvex_out],
                                 "orvex-obj-export", fresh(orvex_out)),
        }
        timings = best_of_rounds(max(args.runs, args.assimp_runs), programs)
    finally:
        sizes = {}
        for name, path in (("assimp export", os.path.join(work, "assimp", "sheet.obj")),
                           ("orvex-obj-export", os.path.join(work, "orvex", "sheet.obj"))):
            if os.path.exists(path):
                sizes[name] = os.path.getsize(path) / 1e6
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)

    print(f"\n{'program':<22}{'wall s':>9}{'CPU s':>9}{'peak MB':>9}{'OBJ MB':>9}")
    for name, (seconds, cpu, peak) in timings.items():
        size = f"{sizes[name]:9.1f}" if name in sizes else f"{'':>9}"
        print(f"{name:<22}{seconds:9.2f}{cpu:9.2f}{peak:9.0f}{size}")

    assimp_total = timings["assimp export"][0]
    orvex_total = timings["orvex-obj-export"][0]
    assimp_rest = assimp_total - timings["import, raw"][0]
    orvex_rest = orvex_total - timings["import, orvex steps"][0]
    print(f"\nraw ratio: assimp export / orvex-obj-export = {assimp_total / orvex_total:.1f}x "
          f"({assimp_total:.2f} s against {orvex_total:.2f} s)")
    if orvex_rest > 0:
        print(f"import-corrected ratio: {assimp_rest / orvex_rest:.1f}x "
              f"({assimp_rest:.2f} s against {orvex_rest:.2f} s after each program's import); "
              "target: at least 15x")
    else:
        print("import-corrected ratio: not measurable (orvex-obj-export took no longer than "
              "its import alone)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
