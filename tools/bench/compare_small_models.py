#!/usr/bin/env python3
"""Times two orvex-obj-export builds on the small models of assimp-testmodels.

Small models are those whose export by NEW writes fewer than --max-facets
facets (the summary line's count); their time is the program's fixed cost:
start-up, reading, the folder checks, the write and the durable commit of
a few small files. Each round times every model with both programs in one
hyperfine run (--runs each, after a warm-up), OLD first in odd rounds and NEW
first in even ones, so that a busy moment of the machine falls on both.
Prints the median of all runs of each program, min-max of the per-round
medians, and NEW/OLD; nothing fails on time.

  compare_small_models.py OLD_PROGRAM NEW_PROGRAM [--models DIR] [--rounds N]
                          [--runs N] [--max-facets N] [--limit N]
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

FACETS = re.compile(r" (\d+) facets,")


def readable_extensions():
    listed = subprocess.run(["assimp", "listext"], capture_output=True, text=True, check=True)
    return tuple(sorted({pattern.strip().lstrip("*").lower()
                         for pattern in listed.stdout.strip().split(";") if pattern.strip()}))


def small_models(program, models, max_facets, limit, scratch):
    extensions = readable_extensions()
    chosen = []
    for root, dirs, files in os.walk(models):
        dirs.sort()
        for name in sorted(files):
            if not name.lower().endswith(extensions):
                continue
            model = os.path.join(root, name)
            result = subprocess.run([program, model, os.path.join(scratch, "probe.obj")],
                                    capture_output=True, text=True, timeout=60)
            found = FACETS.search(result.stdout)
            if result.returncode == 0 and found and int(found.group(1)) < max_facets:
                chosen.append(model)
            if len(chosen) == limit:
                return chosen
    return chosen


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--models", default="/usr/share/assimp/models")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--max-facets", type=int, default=1000)
    parser.add_argument("--limit", type=int, default=40)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as scratch:
        models = small_models(args.new, args.models, args.max_facets, args.limit, scratch)
        if not models:
            print("no small model found in " + args.models, file=sys.stderr)
            return 1
        times = {"old": [], "new": []}
        rounds = {"old": [], "new": []}
        for round_number in range(args.rounds):
            order = ["old", "new"] if round_number % 2 == 0 else ["new", "old"]
            this_round = {"old": [], "new": []}
            for model in models:
                report = os.path.join(scratch, "times.json")
                commands = [" ".join([f"'{getattr(args, which)}'", f"'{model}'",
                                      f"'{os.path.join(scratch, which + '.obj')}'"])
                            for which in order]
                subprocess.run(["hyperfine", "--shell=none", "--style", "none", "--warmup", "1",
                                "--runs", str(args.runs), "--export-json", report,
                                "--ignore-failure", *commands],
                               check=True, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
                with open(report) as file:
                    results = json.load(file)["results"]
                for which, result in zip(order, results):
                    this_round[which].extend(result["times"])
            for which in ("old", "new"):
                times[which].extend(this_round[which])
                rounds[which].append(statistics.median(this_round[which]))

    print(f"small models (under {args.max_facets} facets): {len(models)} of {args.models}, "
          f"{args.rounds} interleaved rounds of {args.runs} runs each")
    for which, program in (("old", args.old), ("new", args.new)):
        print(f"  {which}: median {1000 * statistics.median(times[which]):.1f} ms "
              f"(round medians {1000 * min(rounds[which]):.1f}-{1000 * max(rounds[which]):.1f} ms)"
              f"  {program}")
    ratio = statistics.median(times["new"]) / statistics.median(times["old"])
    print(f"  new/old {ratio:.3f}: {'holds' if ratio <= 1.0 else 'misses'} the target of at "
          "most the old median")
    return 0


if __name__ == "__main__":
    sys.exit(main())
