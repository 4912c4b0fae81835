#!/usr/bin/env python3
"""Lists the models whose export changed between two orvex-obj-export builds.

Runs every model of a folder (by default Debian's assimp-testmodels) whose
extension assimp reads (`assimp listext`) through both programs, each model
into a folder of its own, and compares what they wrote (every file, byte for
byte), their exit status and their messages (with the output folder and the
summary's time taken out). Prints one line per model that differs, with the
vertex totals of the "# N vertices" lines before and after, then the count.

  survey_models.py OLD_PROGRAM NEW_PROGRAM [--models DIR] [--jobs N]

For changes to the conversion, such as how vertices are shared: the exit
status is 0 whether or not anything changed, 1 when a program could not be
run at all. Standard library only.
"""

import argparse
import concurrent.futures
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

VERTICES = re.compile(rb"\n# (\d+) vertices\n")


def readable_extensions():
    listed = subprocess.run(["assimp", "listext"], capture_output=True, text=True, check=True)
    return tuple(sorted({pattern.strip().lstrip("*").lower()
                         for pattern in listed.stdout.strip().split(";") if pattern.strip()}))


def export(program, model, folder, timeout):
    """One export into its own folder; gives what to compare and the vertex
    total of the OBJ files written."""
    os.makedirs(folder)
    try:
        result = subprocess.run([program, model, os.path.join(folder, "out.obj")],
                                capture_output=True, timeout=timeout)
        status, messages = result.returncode, result.stdout + result.stderr
    except subprocess.TimeoutExpired:
        status, messages = "timeout", b""
    messages = re.sub(rb", [0-9.]+ s\n", b"\n", messages.replace(folder.encode(), b"OUT"))
    digest = hashlib.sha256()
    vertices = 0
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            with open(path, "rb") as file:
                data = file.read()
            digest.update(os.path.relpath(path, folder).encode() + b"\0" + data)
            found = VERTICES.search(data) if name.endswith(".obj") else None
            vertices += int(found.group(1)) if found else 0
    shutil.rmtree(folder)
    return (status, messages, digest.hexdigest()), vertices


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old", help="the orvex-obj-export to compare against")
    parser.add_argument("new", help="the orvex-obj-export under test")
    parser.add_argument("--models", default="/usr/share/assimp/models",
                        help="folder searched for models (default: assimp-testmodels')")
    parser.add_argument("--jobs", type=int, default=4, help="exports at a time (default: 4)")
    parser.add_argument("--timeout", type=float, default=300,
                        help="seconds one export may take (default: 300)")
    args = parser.parse_args()
    for program in (args.old, args.new):
        if not os.access(program, os.X_OK):
            sys.exit(f"survey_models: {program} is not a program")
    if shutil.which("assimp") is None:
        sys.exit("survey_models: `assimp` is missing (Debian package assimp-utils)")

    extensions = readable_extensions()
    models = sorted(os.path.join(root, name)
                    for root, _, files in os.walk(args.models) for name in files
                    if name.lower().endswith(extensions))
    work = tempfile.mkdtemp(prefix="orvex-survey-")

    def compare(numbered):
        number, model = numbered
        old = export(args.old, model, os.path.join(work, f"{number}-old"), args.timeout)
        new = export(args.new, model, os.path.join(work, f"{number}-new"), args.timeout)
        return model, old, new

    try:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            results = list(pool.map(compare, enumerate(models)))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    changed = 0
    for model, (old, old_vertices), (new, new_vertices) in results:
        if old == new:
            continue
        changed += 1
        what = [part for part, differs in (("status", old[0] != new[0]),
                                           ("messages", old[1] != new[1]),
                                           ("files", old[2] != new[2])) if differs]
        print(f"{os.path.relpath(model, args.models)}: {old_vertices} -> {new_vertices} "
              f"vertices; {', '.join(what)} differ")
    exported = sum(1 for _, _, (new, _) in results if new[0] == 0)
    print(f"{changed} of {len(models)} models changed; {exported} exported by the new program")
    return 0


if __name__ == "__main__":
    sys.exit(main())
