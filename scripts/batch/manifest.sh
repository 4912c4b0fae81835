# shellcheck shell=bash
# Reading a conversion manifest: sourced by the batch scripts, not run.
#
# A manifest names one model a line: the input, a TAB, the output, in UTF-8
# (any byte but TAB, NUL and newline may stand in a path, so nothing is
# quoted). Empty lines and lines that start with '#' are not models, and a
# model's number counts only model lines, so `sbatch --array=1-N` and
# `seq N` reach every model once. A relative path is taken from the folder
# that holds the manifest, which makes a manifest usable from any working
# folder and on any machine that sees the same paths.
#
# Everything here runs in the C locale: paths are bytes, compared as bytes.

# manifest_read MANIFEST MODE [N]
#   check    every line is well formed and no two share an output; prints
#            the number of models
#   entry N  prints model N as INPUT TAB OUTPUT, both resolved
#   list     prints every model as N TAB INPUT TAB OUTPUT, resolved
# A malformed line is reported as MANIFEST:LINE: reason on stderr (the first
# ten of them), and the status is then 1; so is a model number past the end.
# MANIFEST must be absolute (manifest_absolute).
manifest_read() {
    local manifest=$1 mode=$2 number=${3:-0}
    # The manifest goes in on stdin and its folder through the environment:
    # awk takes a file operand such as a=b for an assignment and expands
    # backslashes in -v values, either of which would change a path.
    ORVEX_MANIFEST_DIR=${manifest%/*} ORVEX_MANIFEST_NAME=$manifest LC_ALL=C awk -v mode="$mode" -v wanted="$number" '
        function fail(reason) {
            if (++errors <= 10)
                printf "%s:%d: %s\n", ENVIRON["ORVEX_MANIFEST_NAME"], NR, reason > "/dev/stderr"
        }
        function resolve(path) {
            return substr(path, 1, 1) == "/" ? path : ENVIRON["ORVEX_MANIFEST_DIR"] "/" path
        }
        length($0) == 0 || substr($0, 1, 1) == "#" { next }
        {
            ++models
            if (index($0, "\0")) { fail("the line holds a NUL byte"); next }
            tab = index($0, "\t")
            if (tab == 0) { fail("no TAB between the input and the output"); next }
            input = substr($0, 1, tab - 1)
            output = substr($0, tab + 1)
            if (index(output, "\t")) { fail("more than one TAB (a path cannot hold one)"); next }
            if (input == "") { fail("the input is empty"); next }
            if (output == "") { fail("the output is empty"); next }
            if (mode != "entry") {
                # Two exports into one file at once would leave either.
                output = resolve(output)
                if (output in line_of) { fail("the same output as line " line_of[output]); next }
                line_of[output] = NR
            }
            if (mode == "list")
                printf "%d\t%s\t%s\n", models, resolve(input), output
            else if (mode == "entry" && models == wanted) {
                printf "%s\t%s\n", resolve(input), resolve(output)
                found = 1
                exit
            }
        }
        END {
            if (errors > 10)
                printf "%s: %d more malformed lines\n", ENVIRON["ORVEX_MANIFEST_NAME"], errors - 10 > "/dev/stderr"
            if (errors)
                exit 1
            if (mode == "entry" && !found) {
                printf "%s: there is no model %d: the manifest holds %d\n", ENVIRON["ORVEX_MANIFEST_NAME"], wanted, models > "/dev/stderr"
                exit 1
            }
            if (mode == "check")
                print models + 0
        }' <"$manifest"
}

# manifest_start_run MANIFEST: what a runner does before it converts the
# models: checks the manifest and prints the number of models. The status
# files of an earlier run stay: a model done then is left as it is
# (convert-one.sh), and GNU parallel's --resume leaves such models out
# altogether. Fails, saying why, when the manifest is malformed or names
# none.
manifest_start_run() {
    local manifest=$1 count
    count=$(manifest_read "$manifest" check) || return 1
    if [ "$count" -eq 0 ]; then
        echo "${0##*/}: $manifest names no models" >&2
        return 1
    fi
    echo "$count"
}

# manifest_absolute MANIFEST: prints the manifest's absolute path, symbolic
# links resolved, or says why it can't be read.
manifest_absolute() {
    local manifest=$1
    if [ ! -f "$manifest" ] || [ ! -r "$manifest" ]; then
        printf '%s: cannot read the manifest %q: not a readable file\n' "${0##*/}" "$manifest" >&2
        return 1
    fi
    realpath -e -- "$manifest"
}

# is_model_number TEXT: a decimal model number, 1 or more.
is_model_number() {
    [[ $1 =~ ^[1-9][0-9]{0,8}$ ]]
}
