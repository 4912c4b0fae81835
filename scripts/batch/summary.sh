#!/usr/bin/env bash
# Sums up a batch from the status files that convert-one.sh leaves beside
# each output: how many models converted and which failed, with the first
# line of the failure's log.
#
#   scripts/batch/summary.sh MANIFEST
#
# A model without a status file (never started, or interrupted before its
# export finished) is counted as not run, not as failed. With the exporter
# at hand ($ORVEX_OBJ_EXPORT, or orvex-obj-export on PATH), the models'
# reports are gathered into orvex-obj-export.jsonl, as the built-in batch
# writes it (orvex-obj-export --summarize).
#
# Exit status: 0 when every model converted, otherwise the worst (highest)
# status of a model that failed, at least 1 when a model did not run.
set -euo pipefail
export LC_ALL=C

program=${0##*/}
# shellcheck source-path=SCRIPTDIR
. "$(dirname -- "${BASH_SOURCE[0]}")/manifest.sh"

[ $# -eq 1 ] || {
    echo "usage: $program MANIFEST" >&2
    exit 2
}
manifest=$(manifest_absolute "$1") || exit 2
manifest_read "$manifest" check >/dev/null || exit 2

# shown TEXT: sets shown to TEXT, or to TEXT quoted as the shell would write
# it when it holds a control character (C0, DEL or C1), so that a model's
# file name can't send escape sequences to the terminal.
shown() {
    if [[ $1 == *[[:cntrl:]]* || $1 == *$'\xc2'[$'\x80'-$'\x9f']* ]]; then
        printf -v shown '%q' "$1"
    else
        shown=$1
    fi
}

converted=0
failed=0
not_run=0
worst=0
while IFS= read -r line; do
    rest=${line#*$'\t'}
    input=${rest%%$'\t'*}
    output=${rest#*$'\t'}
    status=
    if [ -f "$output.status" ]; then
        read -r status <"$output.status" || true
    fi
    if [ "$status" = 0 ]; then
        converted=$((converted + 1))
        continue
    fi
    failed=$((failed + 1))
    if [[ $status =~ ^[0-9]{1,3}$ ]]; then
        reason=
        [ -f "$output.log" ] && reason=$(grep -m 1 -i -e 'error' -e 'fail' -- "$output.log" || head -n 1 -- "$output.log")
        # A crash leaves no message of its own, only the shell's 128 + signal.
        if [ "$status" -gt 128 ] && signal=$(kill -l $((status - 128)) 2>/dev/null); then
            reason="${reason:+$reason; }ended by SIG$signal"
        fi
        shown "$reason"
        reason=$shown
        shown "$input"
        printf 'failed (status %d): %s: %s\n' "$status" "$shown" "$reason"
    else
        failed=$((failed - 1))
        not_run=$((not_run + 1))
        shown "$input"
        printf 'not run: %s: no status recorded (the export did not start or did not finish)\n' "$shown"
        status=1
    fi
    if [ "$status" -gt "$worst" ]; then worst=$status; fi
done < <(manifest_read "$manifest" list)

printf '%d models: %d converted, %d failed%s\n' $((converted + failed + not_run)) "$converted" \
    "$failed" "$([ "$not_run" -eq 0 ] || echo ", $not_run not run")"
exporter=${ORVEX_OBJ_EXPORT:-orvex-obj-export}
if command -v -- "$exporter" >/dev/null; then
    # Its status is the models' again, but 3 when the records can't be
    # written.
    gathered=0
    "$exporter" --summarize "$manifest" --quiet || gathered=$?
    [ "$gathered" -ne 3 ] || echo "$program: the reports could not be gathered" >&2
fi
exit "$worst"
