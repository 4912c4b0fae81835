#!/usr/bin/env bash
# The manifest and the one-model step, without a cluster: make-manifest.sh
# on a tree of odd names (what it lists, what it refuses), and convert-one.sh
# and summary.sh with a stand-in exporter that records the arguments it was
# given, so each path must arrive byte for byte as the manifest holds it.
#
#   scripts/batch/tests/manifest.sh EXPORTER
#
# EXPORTER is the orvex-obj-export that make-manifest.sh lists the models
# with.
set -euo pipefail
export LC_ALL=C
[ $# -eq 1 ] || { echo "usage: $0 EXPORTER" >&2; exit 2; }
ORVEX_OBJ_EXPORT=$(realpath -- "$1")
export ORVEX_OBJ_EXPORT

batch=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd "$work"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect_status WANTED NAME COMMAND...: runs COMMAND, output kept in
# $work/out and $work/err.
expect_status() {
    local wanted=$1 name=$2 status=0
    shift 2
    "$@" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq "$wanted" ] || fail "$name: exit status $status, not $wanted: $(cat "$work/err")"
}

# --- make-manifest.sh: what a walk lists
odd="it's \"odd\" \$(false) {} * \\t ü"
mkdir -p "in/$odd" in/.hidden "in/out/old" elsewhere
touch "in/A.GLTF" "in/$odd/b.ply" "in/$odd/notes.txt" in/.hidden/c.stl in/noext in/out/old/d.obj \
    elsewhere/e.ply elsewhere/f.ply
ln -s ../elsewhere in/linked-folder
ln -s ../elsewhere/e.ply in/linked.ply
ln -s A.GLTF in/inside.gltf
expect_status 0 "a walk" "$batch/make-manifest.sh" in/out in elsewhere/f.ply in
printf '%s\t%s\n' \
    "$work/in/.hidden/c.stl" "$work/in/out/.hidden/c.obj" \
    "$work/in/A.GLTF" "$work/in/out/A.obj" \
    "$work/in/inside.gltf" "$work/in/out/inside.obj" \
    "$work/in/$odd/b.ply" "$work/in/out/$odd/b.obj" \
    "$work/elsewhere/f.ply" "$work/in/out/f.obj" >expected
diff expected out >differences || fail "a walk lists $(cat differences)"
grep -qF "left out '$work/in/linked.ply': it is a link that leads out of '$work/in'" err ||
    fail "a walk: a link out of the folder is not warned of: $(cat err)"

# --- make-manifest.sh: what it refuses, printing nothing
mkdir tab newline clash self
touch "tab/a$(printf '\t')b.ply" "newline/a
b.ply" clash/x.ply clash/x.stl self/y.obj
# refuses NAME REASON ARGUMENTS...
refuses() {
    local name=$1 reason=$2
    shift 2
    expect_status 1 "refuses $name" "$batch/make-manifest.sh" "$@"
    [ ! -s out ] || fail "refuses $name: printed a manifest"
    grep -qF "$reason" err || fail "refuses $name: says $(cat err)"
}
refuses "a TAB" "can't hold a TAB" out tab
refuses "a newline" "can't hold a TAB or a newline" out newline
refuses "two models for one output" "would both be written to" out clash
refuses "a model over itself" "would be written over itself" self self
refuses "a missing input" "no such file or folder" out missing
refuses "a TAB in OUT_DIR" "can't hold a TAB" "out$(printf '\t')x" in

# Exports that collide once their names are derived: the MTL library, a
# letter case, and with --per-part a part-file prefix; a path that is no
# UTF-8 is left out with a warning.
mkdir mtl case parts
touch "mtl/my model.obj" mtl/my_model.obj case/A.obj case/a.gltf parts/a.obj parts/a_wheel.obj
refuses "a shared MTL library" "would both be written to" out mtl
refuses "a letter case" "would both be written to" out case
refuses "a part-file prefix" "part files named '$work/out/a_*' (--per-part)" --per-part out parts
expect_status 0 "no prefix without --per-part" "$batch/make-manifest.sh" out parts
mkdir bytes
touch "bytes/a$(printf '\351').obj" bytes/good.obj
expect_status 0 "a path that is no UTF-8" "$batch/make-manifest.sh" out bytes
printf '%s\t%s\n' "$work/bytes/good.obj" "$work/out/good.obj" >expected
diff expected out >differences || fail "a path that is no UTF-8: lists $(cat differences)"
grep -qF "its path is not UTF-8 text" err || fail "a path that is no UTF-8: says $(cat err)"

# --- convert-one.sh with a stand-in exporter
cat >fake-export <<'FAKE'
#!/usr/bin/env bash
# Records its arguments NUL-separated, and whether a status file was there
# while it ran; fails with the status named in the input's file name (the
# last two arguments are the input and the output).
input=${*: -2:1}
output=${*: -1}
[ "$1" = --summarize ] && exit 0
printf '%s\0' "$@" >"$output.args"
[ -e "$output.status" ] && echo "a status file was there" >"$output.stale"
echo "fake: error: made to fail" >&2
case $input in *fail-3*) exit 3 ;; *fail-1*) exit 1 ;; *crash*) kill -SEGV $$ ;; esac
exit 0
FAKE
chmod +x fake-export
export ORVEX_OBJ_EXPORT=$work/fake-export
mkdir -p "lists/sub" "lists/$odd"
{
    echo "# a comment"
    echo
    printf '%s\t%s\n' "../models/$odd.ply" "sub/$odd.obj"
    echo "#	not a model"
    printf '%s\t%s\n' "/abs/fail-3.ply" "$work/lists/out/three.obj"
    printf '%s\t%s' "fail-1.ply" "deep/er/one.obj"
} >"lists/$odd/m.tsv"
manifest="$work/lists/$odd/m.tsv"
cd /
expect_status 0 "model 1" "$batch/convert-one.sh" "$manifest" 1 --quiet --timeout 5
printf '%s\0' --skip-existing --report "$work/lists/$odd/sub/$odd.obj.report.json" --quiet --timeout 5 \
    -- "$work/lists/$odd/../models/$odd.ply" "$work/lists/$odd/sub/$odd.obj" >"$work/expected"
cmp -s "$work/expected" "$work/lists/$odd/sub/$odd.obj.args" || fail "model 1: the exporter got other arguments"
[ "$(cat "$work/lists/$odd/sub/$odd.obj.status")" = 0 ] || fail "model 1: status not recorded"
grep -q 'made to fail' "$work/lists/$odd/sub/$odd.obj.log" || fail "model 1: no log"
grep -q 'made to fail' "$work/err" || fail "model 1: the log was not passed on"
expect_status 3 "model 2" "$batch/convert-one.sh" "$manifest" 2
[ "$(cat "$work/lists/out/three.obj.status")" = 3 ] || fail "model 2: status 3 not recorded"
expect_status 1 "model 3, the last line without a newline" "$batch/convert-one.sh" "$manifest" 3
[ -f "$work/lists/$odd/deep/er/one.obj.args" ] || fail "model 3: the output folder was not made"
expect_status 0 "model 1 again" "$batch/convert-one.sh" "$manifest" 1 --quiet --timeout 5
[ ! -e "$work/lists/$odd/sub/$odd.obj.stale" ] || fail "model 1 again: the old status was still there"
for number in 0 4 x 01; do
    expect_status 2 "model $number" "$batch/convert-one.sh" "$manifest" "$number"
done
cd "$work"

# PlantedNamesLeadNowhere: a link at a model's report or a named pipe at its
# output fails that model with status 3 and a line naming it, and nothing is
# written through the link or waits on the pipe; a link at the log or the
# status is replaced, and the file it led to stays as it was.
echo "keep me" >victim
mkdir planted
printf '%s\t%s\n' "$work/m.ply" "$work/planted/a.obj" "$work/m.ply" "$work/planted/b.obj" \
    "$work/m.ply" "$work/planted/c.obj" >planted.tsv
ln -s ../victim planted/a.obj.report.json
mkfifo planted/b.obj
ln -s ../victim planted/c.obj.log
ln -s ../victim planted/c.obj.status
expect_status 3 "a link at the report" timeout 60 "$batch/convert-one.sh" planted.tsv 1
grep -qF "cannot write $work/planted/a.obj.report.json: it is not a regular file" err ||
    fail "a link at the report: says $(cat err)"
[ "$(cat planted/a.obj.status)" = 3 ] || fail "a link at the report: status 3 not recorded"
[ ! -e planted/a.obj.args ] || fail "a link at the report: the exporter ran"
expect_status 3 "a pipe at the output" timeout 60 "$batch/convert-one.sh" planted.tsv 2
[ -p planted/b.obj ] || fail "a pipe at the output: the pipe was replaced"
expect_status 0 "links at the log and the status" "$batch/convert-one.sh" planted.tsv 3
[ ! -L planted/c.obj.log ] && [ ! -L planted/c.obj.status ] ||
    fail "links at the log and the status: still links"
[ "$(cat victim)" = "keep me" ] || fail "a planted link: its target was written: $(cat victim)"
[ -z "$(find planted -name '*.partial.*')" ] || fail "a planted link: temporaries left"
# A hand-made manifest whose output's log is the model: the model stays.
echo "v 0 0 0" >planted/model.log
printf '%s\t%s\n' "$work/planted/model.log" "$work/planted/model" >self-log.tsv
expect_status 3 "the log over the model" "$batch/convert-one.sh" self-log.tsv 1
grep -qF "cannot write $work/planted/model.log: it is the model" err ||
    fail "the log over the model: says $(cat err)"
[ "$(cat planted/model.log)" = "v 0 0 0" ] || fail "the log over the model: the model was replaced"

# --- summary.sh: counts, the worst status, a model that never finished
expect_status 3 "summary" "$batch/summary.sh" "$manifest"
grep -qx '3 models: 1 converted, 2 failed' out || fail "summary: $(cat out)"
grep -qF "failed (status 3): /abs/fail-3.ply: fake: error: made to fail" out || fail "summary: model 2: $(cat out)"
rm "$work/lists/$odd/deep/er/one.obj.status"
rm "$work/lists/out/three.obj.status"
expect_status 1 "summary without status files" "$batch/summary.sh" "$manifest"
grep -q 'no status recorded' out || fail "summary without status files: $(cat out)"
printf '%s\t%s\n' crash.ply crash.obj >crash.tsv
expect_status 139 "a crash" "$batch/convert-one.sh" crash.tsv 1
expect_status 139 "summary of a crash" "$batch/summary.sh" crash.tsv
grep -qF "failed (status 139): $work/crash.ply: fake: error: made to fail; ended by SIGSEGV" out ||
    fail "summary of a crash: $(cat out)"

# SummaryShowsNoControlCharacter: a file name with an escape sequence (an
# archive can carry one) is shown quoted, not sent to the terminal.
escape=$'\e]0;owned\a \xc2\x9b2J'
printf '%s\t%s\n' "fail-1 $escape.ply" "escape.obj" >escape.tsv
expect_status 1 "an escape sequence" "$batch/convert-one.sh" escape.tsv 1
expect_status 1 "summary of an escape sequence" "$batch/summary.sh" escape.tsv
! LC_ALL=C grep -q -e '[[:cntrl:]]' -e $'\xc2[\x80-\x9f]' out ||
    fail "summary of an escape sequence: printed a control character: $(cat -v out)"
grep -qF 'owned' out || fail "summary of an escape sequence: the model is not named: $(cat -v out)"

# --- malformed manifests: the file and line named, status 2
malformed=(
    "no TAB between|a.ply b.obj"
    "more than one TAB|a.ply	b.obj	c"
    "the input is empty|	b.obj"
    "the output is empty|a.ply	"
)
for case in "${malformed[@]}"; do
    reason=${case%%|*}
    printf '# header\n%s\n' "${case#*|}" >bad.tsv
    expect_status 2 "manifest: $reason" "$batch/convert-one.sh" bad.tsv 1
    grep -qF "$work/bad.tsv:2: $reason" err || fail "manifest: $reason: says $(cat err)"
done
printf 'a.ply\tb.obj\nc.ply\tb.obj\n' >bad.tsv
expect_status 2 "manifest: one output twice" "$batch/summary.sh" bad.tsv
grep -qF "bad.tsv:2: the same output as line 1" err || fail "manifest: one output twice: says $(cat err)"
printf 'a\0.ply\tb.obj\n' >bad.tsv
expect_status 2 "manifest: a NUL byte" "$batch/summary.sh" bad.tsv
grep -qF "bad.tsv:1: the line holds a NUL byte" err || fail "manifest: a NUL byte: says $(cat err)"

if [ "$failures" -gt 0 ]; then
    echo "manifest: $failures failures" >&2
    exit 1
fi
echo "manifest: passed"
