#!/usr/bin/env bash
# Converts every model of a manifest as a Slurm job array, one task per
# model, and with --wait waits for it and prints the summary.
#
#   scripts/batch/run-slurm.sh MANIFEST [--wait] [--per-task K] [sbatch options...]
#                              [-- orvex-obj-export options...]
#
# --per-task K has each task convert K models one after the other, for many
# small models, where starting a task costs more than converting one.
# sbatch options such as --partition, --time, --mem or --output go to every
# array; the script sets --array itself. Without --wait it prints the job ids
# and returns once they are submitted; scripts/batch/summary.sh MANIFEST sums
# them up afterwards. A manifest longer than the cluster's MaxArraySize
# allows goes in several arrays.
#
# A run again converts only the models not done (convert-one.sh), and the
# status files of the others stay. With --wait, SIGINT (Ctrl+C) or SIGTERM
# cancels the arrays (scancel), whose running exports end cleanly; the
# models never started count as not run.
#
# Exit status: with --wait, 0 when every model converted, otherwise the worst
# model's status; 130 or 143 when it was interrupted, 143 too when the arrays
# were cancelled (scancel); without --wait, 0 once submitted. 2 for a usage
# error or a malformed manifest, 1 when sbatch fails.
set -euo pipefail
export LC_ALL=C

program=${0##*/}
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/manifest.sh"

usage() {
    echo "usage: $program MANIFEST [--wait] [--per-task K] [sbatch options...] [-- orvex-obj-export options...]" >&2
    exit 2
}

[ $# -ge 1 ] || usage
case $1 in -h | --help) usage ;; esac
manifest=$(manifest_absolute "$1") || exit 2
shift
wait=false
per_task=1
sbatch_options=()
while [ $# -gt 0 ]; do
    case $1 in
        --) shift; break ;;
        --wait) wait=true; shift ;;
        --per-task)
            if [ $# -lt 2 ] || ! is_model_number "$2"; then usage; fi
            per_task=$2
            shift 2 ;;
        -a | --array | --array=*)
            echo "$program: the array is set from the manifest; leave out $1" >&2
            exit 2 ;;
        *) sbatch_options+=("$1"); shift ;;
    esac
done
export_options=("$@")

for command in sbatch squeue scontrol scancel; do
    command -v "$command" >/dev/null || {
        echo "$program: needs $command (Debian package slurm-client or slurm-wlm)" >&2
        exit 2
    }
done
count=$(manifest_start_run "$manifest") || exit 2

# Array indices run below MaxArraySize, so a long manifest goes in several
# arrays, each told where its models start.
max_array=$(scontrol show config 2>/dev/null | awk '$1 == "MaxArraySize" { print $3 }') || true
[[ $max_array =~ ^[0-9]+$ ]] && [ "$max_array" -gt 1 ] || max_array=1001
models_per_array=$(((max_array - 1) * per_task))

export ORVEX_BATCH_SCRIPTS=$here
jobs=()
for ((offset = 0; offset < count; offset += models_per_array)); do
    models=$((count - offset < models_per_array ? count - offset : models_per_array))
    tasks=$(((models + per_task - 1) / per_task))
    job=$(sbatch --parsable --array="1-$tasks" "${sbatch_options[@]}" "$here/orvex-array.sbatch" \
        --offset "$offset" --per-task "$per_task" --last $((offset + models)) \
        "$manifest" "${export_options[@]}") || {
        echo "$program: sbatch failed${jobs[*]:+; already submitted: ${jobs[*]}}" >&2
        exit 1
    }
    jobs+=("${job%%;*}")
done
echo "$program: submitted $count models as job ${jobs[*]}"
$wait || exit 0

# squeue lists a job until it has ended; once the controller has forgotten
# it, squeue calls the id invalid, which means ended too.
ids=$(IFS=,; echo "${jobs[*]}")
interrupt=0
on_signal() {
    interrupt=$1
    scancel -- "${jobs[@]}" 2>/dev/null || true
}
trap 'on_signal 130' INT
trap 'on_signal 143' TERM
failures=0
delay=0.5
while :; do
    if listed=$(squeue --noheader --jobs="$ids" --format=%i 2>&1); then
        failures=0
        [ -z "$listed" ] && break
    elif [[ $listed == *"Invalid job id"* ]]; then
        break
    elif [ $((++failures)) -ge 30 ]; then
        echo "$program: squeue keeps failing: $listed" >&2
        exit 1
    fi
    # In the background, so that a signal is taken at once.
    sleep "$delay" &
    wait $! || true
    [ "$interrupt" -eq 0 ] || delay=0.5
    # Quick for a small batch, a light load on the controller for a long one.
    case $delay in 0.5) delay=1 ;; 1) delay=2 ;; 2) delay=5 ;; *) delay=10 ;; esac
done

# Arrays cancelled from outside (scancel) end the run as an interrupt does.
if [ "$interrupt" -eq 0 ]; then
    for job in "${jobs[@]}"; do
        if scontrol -o show job "$job" 2>/dev/null | grep -q 'JobState=CANCELLED'; then
            interrupt=143
        fi
    done
fi
summary_status=0
"$here/summary.sh" "$manifest" || summary_status=$?
[ "$interrupt" -eq 0 ] || exit "$interrupt"
exit "$summary_status"
