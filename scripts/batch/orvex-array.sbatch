#!/usr/bin/env bash
#SBATCH --job-name=orvex-obj-export
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
# A task of a Slurm job array converts models of a manifest: task
# SLURM_ARRAY_TASK_ID converts model OFFSET + SLURM_ARRAY_TASK_ID, or with
# --per-task K the K models from OFFSET + (SLURM_ARRAY_TASK_ID - 1) * K + 1 on,
# none past LAST, one after the other; its exit status is then the worst.
#
#   sbatch --array=1-N scripts/batch/orvex-array.sbatch
#          [--offset OFFSET] [--per-task K --last LAST] MANIFEST [orvex-obj-export options]
#
# run-slurm.sh submits it with the right array size, and with offsets when
# the manifest holds more models than the cluster's MaxArraySize allows in
# one array. Slurm runs a copy of this script, so it finds convert-one.sh
# through ORVEX_BATCH_SCRIPTS (exported by run-slurm.sh; Slurm passes the
# environment on by default); the models, outputs and scripts must be at the
# same paths on every node.
set -euo pipefail

program=orvex-array.sbatch
usage() {
    echo "usage: sbatch --array=1-N $program [--offset OFFSET] [--per-task K --last LAST] MANIFEST [orvex-obj-export options]" >&2
    exit 2
}
number() {
    [[ $1 =~ ^[0-9]{1,9}$ ]] || usage
    echo $((10#$1))
}

offset=0
per_task=1
last=
while [ $# -ge 2 ]; do
    case $1 in
        --offset) offset=$(number "$2") ;;
        --per-task) per_task=$(number "$2") ;;
        --last) last=$(number "$2") ;;
        *) break ;;
    esac
    shift 2
done
if [ $# -lt 1 ] || [ "$per_task" -lt 1 ] || { [ "$per_task" -gt 1 ] && [ -z "$last" ]; }; then
    usage
fi
if ! [[ ${SLURM_ARRAY_TASK_ID-} =~ ^[0-9]{1,9}$ ]]; then
    echo "$program: SLURM_ARRAY_TASK_ID is not set: submit it with sbatch --array" >&2
    exit 2
fi
scripts=${ORVEX_BATCH_SCRIPTS-}
if [ -z "$scripts" ] || [ ! -f "$scripts/convert-one.sh" ]; then
    echo "$program: ORVEX_BATCH_SCRIPTS must name the folder of convert-one.sh (run-slurm.sh sets it)" >&2
    exit 2
fi
manifest=$1
shift

first=$((offset + (10#$SLURM_ARRAY_TASK_ID - 1) * per_task + 1))
end=$((first + per_task - 1))
if [ -n "$last" ] && [ "$end" -gt "$last" ]; then
    end=$last
fi
# scancel sends SIGTERM to every process of the task: the export ends
# cleanly, and the models of the task not reached are left, not run.
interrupt=0
trap 'interrupt=143' TERM
trap 'interrupt=130' INT
worst=0
for ((model = first; model <= end; ++model)); do
    status=0
    bash "$scripts/convert-one.sh" "$manifest" "$model" "$@" || status=$?
    if [ "$interrupt" -ne 0 ] || [ "$status" -eq 130 ] || [ "$status" -eq 143 ]; then
        exit "$((interrupt != 0 ? interrupt : status))"
    fi
    if [ "$status" -gt "$worst" ]; then worst=$status; fi
done
exit "$worst"
