#!/usr/bin/env bash
# Converts model N of a manifest with orvex-obj-export, the one step that
# GNU parallel and a Slurm job array repeat for every model.
#
#   scripts/batch/convert-one.sh MANIFEST N [orvex-obj-export options]
#
# The output's folder is made first. Beside the output, OUTPUT.log receives
# what the exporter printed and OUTPUT.status its exit status, as one
# decimal line; the status file is removed before the export starts and
# written after it ends, so it exists only for a finished export. The log is
# copied to stderr too. The exit status is the exporter's, or 2 for a bad
# argument or manifest line.
#
# The exporter is $ORVEX_OBJ_EXPORT when set, otherwise orvex-obj-export on
# PATH. Paths go to it as arguments, never through a shell, and a run again
# writes the same files again.
set -euo pipefail
export LC_ALL=C

program=${0##*/}
# shellcheck source-path=SCRIPTDIR
. "$(dirname -- "${BASH_SOURCE[0]}")/manifest.sh"

usage() {
    echo "usage: $program MANIFEST N [orvex-obj-export options]" >&2
    exit 2
}

[ $# -ge 2 ] || usage
is_model_number "$2" || {
    printf '%s: the model number must be 1 or more, not %q\n' "$program" "$2" >&2
    exit 2
}
manifest=$(manifest_absolute "$1") || exit 2
number=$2
shift 2

entry=$(manifest_read "$manifest" entry "$number") || exit 2
input=${entry%%$'\t'*}
output=${entry#*$'\t'}

status_file=$output.status
log_file=$output.log
mkdir -p -- "${output%/*}" || {
    printf '%s: cannot make the folder of %q\n' "$program" "$output" >&2
    exit 1
}
rm -f -- "$status_file"

# The status and the log are written under temporary names and renamed, so
# neither is ever seen half-written.
log_partial=$log_file.partial.$$
status_partial=$status_file.partial.$$
trap 'rm -f -- "$log_partial" "$status_partial"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

status=0
exporter=${ORVEX_OBJ_EXPORT:-orvex-obj-export}
if command -v -- "$exporter" >/dev/null; then
    "$exporter" "$input" "$output" "$@" >"$log_partial" 2>&1 </dev/null || status=$?
else
    printf '%s: error: cannot run %q: set ORVEX_OBJ_EXPORT or put orvex-obj-export on PATH\n' \
        "$program" "$exporter" >"$log_partial"
    status=2
fi
cat -- "$log_partial" >&2
mv -f -- "$log_partial" "$log_file"
echo "$status" >"$status_partial"
mv -f -- "$status_partial" "$status_file"
exit "$status"
