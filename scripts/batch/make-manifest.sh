#!/usr/bin/env bash
# Writes a conversion manifest on stdout: one line per model, INPUT TAB
# OUTPUT, for every file named and every file under the folders named whose
# extension assimp reads (`assimp listext`, any letter case). A folder's
# models keep their place below it under OUT_DIR; a named file goes straight
# into OUT_DIR. Each model becomes <name>.obj, its extension replaced.
#
#   scripts/batch/make-manifest.sh OUT_DIR INPUT... > models.tsv
#
# Paths are written absolute, so the manifest works from any folder. Folders
# are walked without following symbolic links to folders; a symbolic link to
# a file is a model like the file. OUT_DIR is left out of the walk when it
# lies inside a folder named. Nothing is printed unless the whole manifest
# can be: a path holding a TAB or a newline (which a manifest line can't
# carry), two models that would be written to one file, a model that would
# be written over itself, or a missing input end the run with status 1.
set -euo pipefail
export LC_ALL=C

program=${0##*/}

usage() {
    echo "usage: $program OUT_DIR INPUT..." >&2
    exit 2
}

fail() {
    echo "$program: $*" >&2
    exit 1
}

# quoted PATH: the path as a shell would write it, control characters visible.
quoted() {
    printf '%q' "$1"
}

# absolute PATH: PATH made absolute and tidied (., .., repeated slashes)
# without resolving symbolic links, so names stay the ones the user gave.
absolute() {
    realpath -s -m -- "$1"
}

check_writable_in_manifest() {
    case $1 in
        *$'\t'* | *$'\n'*)
            fail "cannot list $(quoted "$1"): a manifest line can't hold a TAB or a newline; rename it" ;;
    esac
}

[ $# -ge 2 ] || usage
case $1 in -h | --help) usage ;; esac

out_dir=$(absolute "$1")
shift
check_writable_in_manifest "$out_dir"

command -v assimp >/dev/null || fail "needs the assimp command (Debian package assimp-utils) to learn which extensions it reads"
listed=$(assimp listext) || fail "'assimp listext' failed"
declare -A readable=()
IFS=';' read -r -a patterns <<<"$listed"
for pattern in "${patterns[@]}"; do
    extension=${pattern##*.}
    [ -n "$extension" ] && readable[${extension,,}]=1
done
[ ${#readable[@]} -gt 0 ] || fail "'assimp listext' named no extensions"

declare -A written_by=()
lines=()

# add INPUT OUTPUT_WITHOUT_EXTENSION (a model named twice is listed once)
add() {
    local input=$1 output=$2.obj
    check_writable_in_manifest "$input"
    if [ "$input" = "$output" ] || [ "$input" -ef "$output" ]; then
        fail "$(quoted "$input") would be written over itself; choose another OUT_DIR"
    fi
    if [ "${written_by[$output]-}" = "$input" ]; then
        return
    fi
    if [ -n "${written_by[$output]+set}" ]; then
        fail "$(quoted "${written_by[$output]}") and $(quoted "$input") would both be written to $(quoted "$output")"
    fi
    written_by[$output]=$input
    lines+=("$input"$'\t'"$output")
}

# stem NAME: sets stem to the file name without its last extension (a name
# that is only an extension, such as .obj, keeps it). No subshell: it runs
# once per model.
stem() {
    stem=${1%.*}
    [ -n "$stem" ] || stem=$1
}

for argument in "$@"; do
    input=$(absolute "$argument")
    if [ -d "$input" ]; then
        prune=()
        if [ -d "$out_dir" ] && [ "$out_dir" != "$input" ] && [[ $out_dir == "$input"/* ]]; then
            prune=(-samefile "$out_dir" -prune -o)
        fi
        found=0
        while IFS= read -r -d '' file; do
            name=${file##*/}
            extension=${name##*.}
            if [ "$extension" = "$name" ] || [ -z "${readable[${extension,,}]+set}" ]; then
                continue
            fi
            relative=${file#"$input"/}
            folder=
            [[ $relative == */* ]] && folder=${relative%/*}/
            stem "$name"
            add "$file" "$out_dir/$folder$stem"
            found=$((found + 1))
        done < <(find "$input" "${prune[@]}" -xtype f -print0 | sort -z)
        wait $! || fail "could not walk all of $(quoted "$argument")"
        [ "$found" -gt 0 ] || echo "$program: no models under $(quoted "$argument")" >&2
    elif [ -e "$input" ]; then
        name=${input##*/}
        stem "$name"
        add "$input" "$out_dir/$stem"
    else
        fail "cannot read $(quoted "$argument"): no such file or folder"
    fi
done

[ ${#lines[@]} -gt 0 ] || fail "no models found"
printf '%s\n' "${lines[@]}"
