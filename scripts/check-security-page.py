#!/usr/bin/env python3
"""Checks that every test SECURITY.md names exists in a build's CTest list.

Usage: scripts/check-security-page.py BUILD_FOLDER [SECURITY.md]

A name in backquotes that looks like a GoogleTest name (Suite.Test, with
Prefix/ and /Row parts for parameterised tests, or ".../Row" for a row of the
hostile-model table) must be a test of the build, or the prefix of a group of
them. Prints each missing name and exits 1 when there is one."""
import re
import subprocess
import sys

HOSTILE_TABLE = "Models/HostileModels.RefusedOrExportedWithoutHarm/"


def main():
    build = sys.argv[1]
    page = sys.argv[2] if len(sys.argv) > 2 else "SECURITY.md"
    listing = subprocess.run(["ctest", "--test-dir", build, "-N"], capture_output=True,
                             text=True, check=True).stdout
    tests = set()
    for line in listing.splitlines():
        match = re.match(r"\s*Test\s+#\d+:\s+(\S+)", line)
        if match:
            tests.add(match.group(1))
    missing = []
    named = 0
    for text in re.findall(r"`([^`\s]+)`", open(page, encoding="utf-8").read()):
        if not re.fullmatch(r"(\.\.\./\w+|([A-Z]\w*/)?[A-Z]\w*\.[A-Z]\w*(/\w+)?)", text):
            continue
        named += 1
        name = text.replace(".../", HOSTILE_TABLE)
        if name not in tests and not any(test.startswith(name + "/") for test in tests):
            missing.append(text)
    for text in missing:
        print(f"{page}: no test named {text} in {build}")
    if named == 0:
        print(f"{page}: names no test")
        return 1
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
