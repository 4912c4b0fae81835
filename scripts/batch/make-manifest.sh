#!/usr/bin/env bash
# Writes a conversion manifest on stdout: one line per model, INPUT TAB
# OUTPUT, for every file named and every file under the folders named that
# one of assimp's readers takes by its extension (any letter case). A
# folder's models keep their place below it under OUT_DIR; a named file goes
# straight into OUT_DIR. Each model becomes <name>.obj, its extension
# replaced (with --keep-extension, <name.ext>.obj).
#
#   scripts/batch/make-manifest.sh [--per-part] [--keep-extension] OUT_DIR INPUT... > models.tsv
#
# The listing is the exporter's own, `orvex-obj-export --out-dir OUT_DIR
# --manifest-out FILE`, so a manifest holds exactly the models and names a
# batch run in one process would convert, with the same rules for what
# collides. Paths are written absolute; folders are walked without following
# symbolic links to folders, and OUT_DIR is left out of the walk. Nothing is
# printed unless the whole manifest can be: a path holding a TAB or a
# newline, two models whose exports would write one file (give --per-part
# when the exports will run with it), a model that would be written over
# itself, or a missing input end the run with status 1 and a line naming
# them. A path that is not UTF-8 is left out with a warning.
#
# The exporter is $ORVEX_OBJ_EXPORT when set, otherwise orvex-obj-export on
# PATH.
set -euo pipefail

program=${0##*/}

usage() {
    echo "usage: $program [--per-part] [--keep-extension] OUT_DIR INPUT..." >&2
    exit 2
}

options=()
while [ $# -gt 0 ]; do
    case $1 in
        -h | --help) usage ;;
        --per-part | --keep-extension) options+=("$1") && shift ;;
        *) break ;;
    esac
done
[ $# -ge 2 ] || usage
out_dir=$1
shift

exporter=${ORVEX_OBJ_EXPORT:-orvex-obj-export}
if ! command -v "$exporter" >/dev/null; then
    printf '%s: cannot run %q: set ORVEX_OBJ_EXPORT or put orvex-obj-export on PATH\n' \
        "$program" "$exporter" >&2
    exit 1
fi

listing=$(mktemp -d)
trap 'rm -rf -- "$listing"' EXIT
status=0
"$exporter" --out-dir "$out_dir" "${options[@]}" --manifest-out "$listing/models.tsv" \
    -- "$@" || status=$?
if [ "$status" -ne 0 ]; then
    exit "$status"
fi
cat -- "$listing/models.tsv"
