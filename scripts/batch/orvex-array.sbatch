#!/usr/bin/env bash
#SBATCH --job-name=orvex-obj-export
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
# One task of a Slurm job array converts one model of a manifest: task
# SLURM_ARRAY_TASK_ID converts model OFFSET + SLURM_ARRAY_TASK_ID.
#
#   sbatch --array=1-N scripts/batch/orvex-array.sbatch [--offset OFFSET] MANIFEST
#          [orvex-obj-export options]
#
# run-slurm.sh submits it with the right array size, and with offsets when
# the manifest holds more models than the cluster's MaxArraySize allows in
# one array. Slurm runs a copy of this script, so it finds convert-one.sh
# through ORVEX_BATCH_SCRIPTS (exported by run-slurm.sh; Slurm passes the
# environment on by default); the models, outputs and scripts must be at the
# same paths on every node.
set -euo pipefail

program=orvex-array.sbatch
offset=0
if [ "${1-}" = --offset ]; then
    offset=${2-}
    shift 2 || true
fi
if [ $# -lt 1 ] || ! [[ $offset =~ ^[0-9]{1,9}$ ]]; then
    echo "usage: sbatch --array=1-N $program [--offset OFFSET] MANIFEST [orvex-obj-export options]" >&2
    exit 2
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
exec bash "$scripts/convert-one.sh" "$manifest" $((offset + 10#$SLURM_ARRAY_TASK_ID)) "$@"
