#!/usr/bin/env bash
# Converts model N of a manifest with orvex-obj-export, the one step that
# GNU parallel and a Slurm job array repeat for every model.
#
#   scripts/batch/convert-one.sh MANIFEST N [orvex-obj-export options]
#
# The output's folder is made first. Beside the output go its report,
# OUTPUT.report.json, exactly as `orvex-obj-export --out-dir` writes it (the
# exporter is given --report), OUTPUT.log with what the exporter printed and
# OUTPUT.status with its exit status, as one decimal line. A model whose
# report tells of an export that still stands (the rule of --skip-existing:
# status 0, the same input, settings and versions, every file still at its
# size) is not converted again, and its log and status stay as they were.
# Otherwise the status file is removed before the export starts and written
# after it ends, so it exists only for a finished export; an export ended by
# SIGINT or SIGTERM (Ctrl+C, scancel) writes none, and the model counts as
# not run. These names are derived, not given: anything but a regular file at
# OUTPUT or its report (a symbolic link, a named pipe, a device, a folder)
# fails the model with status 3 and a line naming it, so that nothing planted
# there leads the export to another file or stops it for ever; the log and
# the status replace whatever entry stands at their names, never following
# it. A derived name that is the model itself fails the model with status 3
# and replaces nothing. The log is copied to stderr too. The exit status is the
# exporter's (130 or 143 when interrupted), or 2 for a bad argument or
# manifest line.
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
report_file=$output.report.json
mkdir -p -- "${output%/*}" || {
    printf '%s: cannot make the folder of %q\n' "$program" "$output" >&2
    exit 1
}

# A model whose output or report the exporter can't write as a file of its
# own, or whose derived names lead to the model itself, fails alone; its log
# and status tell why.
in_the_way=
in_the_way_reason=
for file in "$log_file" "$status_file"; do
    if [ -e "$file" ] && [ "$file" -ef "$input" ]; then
        # Nothing can be written then: the line goes to stderr only.
        printf '%s: error: cannot convert %q: cannot write %q: it is the model\n' \
            "$program" "$input" "$file" >&2
        exit 3
    fi
done
for file in "$output" "$report_file"; do
    if [ -e "$file" ] && [ "$file" -ef "$input" ]; then
        in_the_way=$file
        in_the_way_reason="it is the model"
        break
    fi
    if [ -L "$file" ] || { [ -e "$file" ] && [ ! -f "$file" ]; }; then
        in_the_way=$file
        in_the_way_reason="it is not a regular file (the export replaces only a regular file there)"
        break
    fi
done

# identity FILE: what tells one version of a file from the next; the
# exporter replaces its report by a rename whenever it runs.
identity() {
    stat -c '%d:%i:%Y:%s' -- "$1" 2>/dev/null || echo none
}
report_before=$(identity "$report_file")
# The status of the export before, put back when the model stands as it was.
earlier_status=
if [ -f "$status_file" ] && [ ! -L "$status_file" ]; then
    read -r earlier_status <"$status_file" || true
fi
rm -f -- "$status_file" 2>/dev/null || true

# The status and the log are written under temporary names of their own
# (made anew, never through an entry already there) and renamed, so neither
# is ever seen half-written.
log_partial=
status_partial=
trap 'rm -f -- ${log_partial:+"$log_partial"} ${status_partial:+"$status_partial"}' EXIT
if ! log_partial=$(mktemp -- "$log_file.partial.XXXXXX") ||
    ! status_partial=$(mktemp -- "$status_file.partial.XXXXXX"); then
    printf '%s: cannot write in the folder of %q\n' "$program" "$output" >&2
    exit 1
fi
# As a file made by a redirection would be.
mode=$(printf '%o' $((0666 & ~$(umask))))
chmod -- "$mode" "$log_partial" "$status_partial"
# A signal is passed on to the export, which cleans up and ends; the model
# then counts as not run.
interrupt=0
exporter_pid=
on_signal() {
    interrupt=$1
    [ -z "$exporter_pid" ] || kill -s "$2" -- "$exporter_pid" 2>/dev/null || true
}
trap 'on_signal 130 INT' INT
trap 'on_signal 143 TERM' TERM

status=0
exporter=${ORVEX_OBJ_EXPORT:-orvex-obj-export}
if [ -n "$in_the_way" ]; then
    printf '%s: error: cannot convert %q: cannot write %q: %s\n' \
        "$program" "$input" "$in_the_way" "$in_the_way_reason" >"$log_partial"
    status=3
elif command -v -- "$exporter" >/dev/null; then
    "$exporter" --skip-existing --report "$report_file" "$@" -- "$input" "$output" \
        >>"$log_partial" 2>&1 </dev/null &
    exporter_pid=$!
    # wait returns early for a trapped signal; the export is waited for again.
    while :; do
        status=0
        wait "$exporter_pid" || status=$?
        kill -0 "$exporter_pid" 2>/dev/null || break
    done
else
    printf '%s: error: cannot run %q: set ORVEX_OBJ_EXPORT or put orvex-obj-export on PATH\n' \
        "$program" "$exporter" >>"$log_partial"
    status=2
fi
cat -- "$log_partial" >&2
if [ "$interrupt" -ne 0 ]; then
    mv -fT -- "$log_partial" "$log_file"
    exit "$interrupt"
fi
if [ "$status" -eq 0 ] && [ "$report_before" != none ] &&
    [ "$(identity "$report_file")" = "$report_before" ]; then
    # Exported already: the log of that export stays, and its status (0, or
    # 4 under --strict) is put back.
    rm -f -- "$log_partial"
    echo "${earlier_status:-0}" >>"$status_partial"
    mv -fT -- "$status_partial" "$status_file"
    exit 0
fi
mv -fT -- "$log_partial" "$log_file"
echo "$status" >>"$status_partial"
mv -fT -- "$status_partial" "$status_file"
exit "$status"
