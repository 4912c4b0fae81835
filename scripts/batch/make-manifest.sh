#!/usr/bin/env bash
# Writes a conversion manifest on stdout: one line per model, INPUT TAB
# OUTPUT, for every file named and every file under the folders named whose
# extension assimp reads (`assimp listext`, any letter case). A folder's
# models keep their place below it under OUT_DIR; a named file goes straight
# into OUT_DIR. Each model becomes <name>.obj, its extension replaced, or with
# --keep-extension its whole name followed by .obj (Wuson.ac.obj beside
# Wuson.acc.obj), as `orvex-obj-export --out-dir --keep-extension` names them.
#
#   scripts/batch/make-manifest.sh [--per-part] [--keep-extension] OUT_DIR INPUT... > models.tsv
#
# Paths are written absolute, so the manifest works from any folder. Folders
# are walked without following symbolic links to folders; a symbolic link to
# a file is a model like the file. OUT_DIR is left out of the walk when it
# lies inside a folder named. Nothing is printed unless the whole manifest
# can be: a path holding a TAB or a newline (which a manifest line can't
# carry), two models whose exports would write one file, a model that would
# be written over itself, or a missing input end the run with status 1.
# Exports collide as `orvex-obj-export --out-dir` finds them: when their OBJ
# files, MTL libraries or texture folders have one name with ASCII letters
# folded to lower case (as Windows and macOS compare names), and with
# --per-part (the exports will be run with it) when a name of one starts with
# the other's part-file prefix, <name>_, since part names are unknown here.
# A path that is not UTF-8 is left out with a warning: the exporter can't
# carry it into the names of its files.
set -euo pipefail
export LC_ALL=C

program=${0##*/}

usage() {
    echo "usage: $program [--per-part] [--keep-extension] OUT_DIR INPUT..." >&2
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

per_part=0
keep_extension=0
while [ $# -gt 0 ]; do
    case $1 in
        -h | --help) usage ;;
        --per-part) per_part=1 && shift ;;
        --keep-extension) keep_extension=1 && shift ;;
        *) break ;;
    esac
done
[ $# -ge 2 ] || usage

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

# The names an export derives from its OBJ path, as the exporter's own
# rules make them (src/names/DerivedNames): spaces, '\' and control
# characters (C0, DEL and C1) become "_" in the MTL library's name, '\' and
# control characters in the texture folder's.
# without_controls TEXT: sets plain to TEXT with '\' and control characters
# made "_".
without_controls() {
    plain=${1//[$'\001'-$'\037'$'\177'\\]/_}
    plain=${plain//$'\302'[$'\200'-$'\237']/_}
}

# Well-formed UTF-8: no overlong form, surrogate or code point past U+10FFFF.
utf8_pattern=$'^([\001-\177]|[\302-\337][\200-\277]|\340[\240-\277][\200-\277]|[\341-\354\356\357][\200-\277][\200-\277]|\355[\200-\237][\200-\277]|\360[\220-\277][\200-\277][\200-\277]|[\361-\363][\200-\277][\200-\277][\200-\277]|\364[\200-\217][\200-\277][\200-\277])*$'

declare -A taken_by=() taken_as=() prefix_of=() prefix_as=()
names=()
models=()
lines=()

# take KEY_PATH INPUT: KEY_PATH is taken by INPUT's export, compared with
# ASCII letters in lower case (LC_ALL=C folds nothing else).
take() {
    local key=${1,,}
    if [ -n "${taken_by[$key]+set}" ] && [ "${taken_by[$key]}" != "$2" ]; then
        fail "$(quoted "${taken_by[$key]}") and $(quoted "$2") would both be written to $(quoted "${taken_as[$key]}"); rename one of them"
    fi
    taken_by[$key]=$2
    taken_as[$key]=$1
    names+=("$1")
    models+=("$2")
}

# add INPUT OUTPUT_WITHOUT_EXTENSION (a model named twice is listed once)
declare -A listed=()
add() {
    local input=$1 output=$2.obj
    check_writable_in_manifest "$input"
    if [ "$input" = "$output" ] || [ "$input" -ef "$output" ]; then
        fail "$(quoted "$input") would be written over itself; choose another OUT_DIR"
    fi
    if [ -n "${listed[$input$'\t'$output]+set}" ]; then
        return
    fi
    listed[$input$'\t'$output]=1
    if ! [[ $input =~ $utf8_pattern ]]; then
        echo "$program: warning: cannot convert $(quoted "$input"): its path is not UTF-8 text, which the names of the exported files can't carry; rename it" >&2
        return
    fi
    local folder=${output%/*}/ name=${2##*/}
    local mtl_name=${name// /_} folder_name
    without_controls "$mtl_name"
    mtl_name=$plain
    without_controls "$name"
    folder_name=$plain
    # A stem made only of dots names no folder of its own.
    [[ $name =~ ^\.+$ ]] && folder_name=$folder_name.obj_textures
    take "$output" "$input"
    take "$folder$mtl_name.mtl" "$input"
    take "$folder$folder_name" "$input"
    if [ "$per_part" = 1 ]; then
        local part_prefix=${name%%.obj*}_
        local mtl_prefix=${part_prefix// /_}
        without_controls "$mtl_prefix"
        mtl_prefix=$plain
        local prefix
        for prefix in "$folder$part_prefix" "$folder$mtl_prefix"; do
            prefix_of[${prefix,,}]=$input
            prefix_as[${prefix,,}]=$prefix
        done
        names+=("$folder$part_prefix" "$folder$mtl_prefix")
        models+=("$input" "$input")
    fi
    lines+=("$input"$'\t'"$output")
}

# With --per-part, once every model is listed: a name (or prefix) that starts
# with another model's part prefix in its own folder may be taken by one of
# that model's parts. Prefixes end in "_", so each beginning of a file name
# up to a "_" is looked up.
check_part_prefixes() {
    local index path key file_start rest beginning
    for index in "${!names[@]}"; do
        path=${names[$index]}
        key=${path,,}
        rest=${key##*/}
        file_start=$((${#key} - ${#rest}))
        rest=${key:$file_start}
        beginning=${key:0:$file_start}
        while [[ $rest == *_* ]]; do
            beginning+=${rest%%_*}_
            rest=${rest#*_}
            if [ -n "${prefix_of[$beginning]+set}" ] && [ "${prefix_of[$beginning]}" != "${models[$index]}" ]; then
                fail "$(quoted "${prefix_of[$beginning]}") and $(quoted "${models[$index]}") would both be written to part files named '${prefix_as[$beginning]}*' (--per-part); rename one of them"
            fi
        done
    done
}

# stem NAME: sets stem to the file name without its last extension (a name
# that is only an extension, such as .obj, keeps it; with --keep-extension
# every name does). No subshell: it runs
# once per model.
stem() {
    stem=${1%.*}
    [ -n "$stem" ] && [ "$keep_extension" = 0 ] || stem=$1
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

[ "$per_part" = 0 ] || check_part_prefixes
[ ${#lines[@]} -gt 0 ] || fail "no models found"
printf '%s\n' "${lines[@]}"
