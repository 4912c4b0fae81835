#!/usr/bin/env bash
# Converts every model of a manifest with GNU parallel, on this machine or,
# with --sshloginfile, on several, then prints the summary.
#
#   scripts/batch/run-parallel.sh MANIFEST [--jobs N] [GNU parallel options...]
#                                 [-- orvex-obj-export options...]
#
# --jobs N runs N exports at once on each machine (default: one per core;
# every export holds its whole model in memory, so size N by memory too).
# Other options before -- go to GNU parallel, for example
# --sshloginfile FILE, --timeout SECONDS or --halt soon,fail=1; options after
# -- go to every orvex-obj-export. Every machine must see the manifest, the
# models, the outputs and these scripts at the same paths (a shared folder).
#
# A run again converts only the models not done (convert-one.sh); GNU
# parallel's own --joblog FILE --resume works too, as the status files of
# the models it leaves out stay. SIGINT (Ctrl+C) or SIGTERM stops the
# starting of models and ends the running ones cleanly; the models never
# started count as not run.
#
# Exit status: 0 when every model converted, otherwise the worst model's
# status (see summary.sh); 130 or 143 when interrupted; 2 for a usage error
# or a malformed manifest.
set -euo pipefail
export LC_ALL=C

program=${0##*/}
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/manifest.sh"

usage() {
    echo "usage: $program MANIFEST [--jobs N] [GNU parallel options...] [-- orvex-obj-export options...]" >&2
    exit 2
}

[ $# -ge 1 ] || usage
case $1 in -h | --help) usage ;; esac
manifest=$(manifest_absolute "$1") || exit 2
shift
parallel_options=()
while [ $# -gt 0 ]; do
    case $1 in
        --) shift; break ;;
        --jobs | -j)
            [ $# -ge 2 ] || usage
            parallel_options+=(--jobs "$2")
            shift 2 ;;
        *)
            parallel_options+=("$1")
            shift ;;
    esac
done
export_options=("$@")

command -v parallel >/dev/null || {
    echo "$program: needs GNU parallel (Debian package parallel)" >&2
    exit 2
}
count=$(manifest_start_run "$manifest") || exit 2

# Everything that comes from the user travels as an input value, which GNU
# parallel quotes for the shell (a remote one too), and never inside the
# command template, where {} {.} or {= perl =} in a path would be expanded.
extra=()
for option in "${export_options[@]}"; do
    extra+=(::: "$option")
done
# A signal goes on to GNU parallel as SIGTERM twice: the first stops the
# starting of jobs, the second ends the running ones (with --termseq, which
# begins with SIGTERM), and each job passes it on to its export. SIGTERM
# because a program started in the background of a script ignores SIGINT.
interrupt=0
parallel_pid=
on_signal() {
    interrupt=$1
    if [ -n "$parallel_pid" ]; then
        kill -s TERM -- "$parallel_pid" 2>/dev/null || true
        sleep 0.1
        kill -s TERM -- "$parallel_pid" 2>/dev/null || true
    fi
}
trap 'on_signal 130' INT
trap 'on_signal 143' TERM
parallel_status=0
parallel "${parallel_options[@]}" bash \
    ::: "$here/convert-one.sh" ::: "$manifest" :::: <(seq 1 "$count") "${extra[@]}" &
parallel_pid=$!
while :; do
    parallel_status=0
    wait "$parallel_pid" || parallel_status=$?
    kill -0 "$parallel_pid" 2>/dev/null || break
done
if [ "$parallel_status" -gt 101 ] && [ "$interrupt" -eq 0 ]; then
    echo "$program: GNU parallel ended with status $parallel_status" >&2
fi

summary_status=0
"$here/summary.sh" "$manifest" || summary_status=$?
[ "$interrupt" -eq 0 ] || exit "$interrupt"
exit "$summary_status"
