#!/usr/bin/env bash
# The batch engines end to end: a folder of models from assimp-testmodels
# (a textured glTF, an OBJ with its MTL file, a PLY) and two that fail (a
# malformed OBJ, a glTF of random bytes), under names with spaces, quotes,
# braces, $( ) and non-ASCII letters, listed by make-manifest.sh and
# converted
#   1. by GNU parallel on this machine with three jobs, then once more into
#      the same folder (a re-run must give the same files), and twice with
#      GNU parallel's --joblog and --resume;
#   2. by GNU parallel through an sshloginfile, with a stand-in for ssh that
#      runs the remote command line in a local shell, as sshd would;
#   3. by Slurm job arrays on a one-node cluster of its own
#      (local-slurm.sh), two models a task, when run as root; otherwise it
#      says it skipped it;
#   4. each route (the built-in batch, GNU parallel, Slurm) interrupted
#      while the fourth model converts (the exporter's test copy hangs on
#      it until it is signalled), then run again: every route must end with
#      143, count the models never started as not run, and the run again
#      must convert each model once, giving the files and records of a run
#      not interrupted.
# Every run must convert the good models into OBJ files that tinyobjloader
# reads, record status 1 for each bad one, print the summary and exit with
# status 1; the outputs of all runs must be byte for byte the same.
#
#   scripts/batch/tests/engines.sh ORVEX_OBJ_EXPORT ORVEX_OBJ_CHECK TEST_HOOKS_EXPORT
set -euo pipefail
export LC_ALL=C

batch=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
[ $# -eq 3 ] || { echo "usage: $0 ORVEX_OBJ_EXPORT ORVEX_OBJ_CHECK TEST_HOOKS_EXPORT" >&2; exit 2; }
ORVEX_OBJ_EXPORT=$(realpath -e -- "$1")
obj_check=$(realpath -e -- "$2")
hooks_export=$(realpath -e -- "$3")
exporter=$ORVEX_OBJ_EXPORT
export ORVEX_OBJ_EXPORT
models=/usr/share/assimp/models

work=$(mktemp -d)
# munged wants the folders above its socket searchable by everyone.
chmod go+x -- "$work"
cluster=
cleanup() {
    if [ -n "$cluster" ]; then
        "$batch/local-slurm.sh" stop "$cluster" || echo "engines: could not stop the Slurm in $cluster" >&2
    fi
    rm -rf -- "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A folder name with what a shell or GNU parallel would take apart.
root="$work/in put's \"{}\" {= 1 =} \$(false) ü"
mkdir -p -- "$root/gltf" "$root/sub dir/plain" "$root/broken"
cp -- "$models"/glTF2/BoxTextured-glTF/* "$root/gltf/"
cp -- "$models/OBJ/cube_usemtl.obj" "$models/OBJ/cube_usemtl.mtl" "$root/sub dir/plain/"
cp -- "$models/PLY/cube.ply" "$root/sub dir/Würfel 'q' \$(x).ply"
cp -- "$models/invalid/malformed.obj" "$root/broken/malformed.obj"
head -c 4096 /dev/urandom >"$root/broken/noise.glb"
good=("gltf/BoxTextured.obj" "sub dir/plain/cube_usemtl.obj" "sub dir/Würfel 'q' \$(x).obj")
bad=("broken/malformed.obj" "broken/noise.obj")

# check_run NAME OUT_DIR STATUS SUMMARY_FILE: the outputs and records of one run.
check_run() {
    local name=$1 out=$2 status=$3 summary=$4 model recorded
    [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1"
    grep -qx '5 models: 3 converted, 2 failed' "$summary" || fail "$name: the summary is wrong: $(cat "$summary")"
    for model in "${bad[@]}"; do
        grep -qF "failed (status 1): $root/${model%.obj}" "$summary" || fail "$name: the summary does not name $model"
    done
    for model in "${good[@]}"; do
        recorded=$(status_of "$out/$model.status")
        [ "$recorded" = 0 ] || fail "$name: $model recorded status $recorded"
        "$obj_check" "$out/$model" >/dev/null || fail "$name: $model does not read back"
    done
    for model in "${bad[@]}"; do
        recorded=$(status_of "$out/$model.status")
        [ "$recorded" = 1 ] || fail "$name: $model recorded status $recorded, not 1"
        [ ! -e "$out/$model" ] || fail "$name: the failed $model left an OBJ file"
        grep -qs 'error' "$out/$model.log" || fail "$name: $model's log gives no reason"
    done
    [ -f "$out/gltf/BoxTextured/CesiumLogoFlat.png" ] || fail "$name: the glTF's texture was not copied"
}

# records FILE: the models' JSON Lines records without what differs from run
# to run (times, memory, whether a model was skipped, the run's own output
# folder "$work/out NAME"), one a line, sorted keys; the summary record,
# which counts what this run did, left out.
records() {
    python3 -c '
import json, re, sys
for line in open(sys.argv[1], encoding="utf-8"):
    record = json.loads(line)
    if record.get("format") == "orvex-obj-export batch summary":
        continue
    for key in ("seconds", "peakMemoryBytes", "skipped"):
        record.pop(key, None)
    text = json.dumps(record, sort_keys=True, ensure_ascii=False)
    print(re.sub(re.escape(sys.argv[2]) + "/out [^/\"]*", "OUT", text))' "$1" "$work"
}

# same_outputs NAME A B: every file but the logs and reports (which hold
# timings) alike, and the records alike but for their times.
same_outputs() {
    diff -r -x '*.log' -x '*.report.json' -x 'orvex-obj-export.jsonl' -- "$2" "$3" >"$work/diff" 2>&1 ||
        fail "$1: the outputs differ: $(head -n 20 "$work/diff")"
    if [ -f "$2/orvex-obj-export.jsonl" ] || [ -f "$3/orvex-obj-export.jsonl" ]; then
        diff <(records "$2/orvex-obj-export.jsonl") <(records "$3/orvex-obj-export.jsonl") \
            >"$work/diff" 2>&1 ||
            fail "$1: the records differ: $(head -n 20 "$work/diff")"
    fi
}

# run NAME OUT_DIR COMMAND...: makes the manifest for OUT_DIR and runs
# COMMAND with the word MANIFEST replaced by its path, keeping its status and
# its output.
run() {
    local name=$1 out=$2 status=0 start=$SECONDS failures_before=$failures
    shift 2
    "$batch/make-manifest.sh" "$out" "$root" >"$work/$name.tsv"
    local command=("${@/#MANIFEST/$work/$name.tsv}")
    "${command[@]}" >"$work/$name.summary" 2>"$work/$name.stderr" </dev/null || status=$?
    echo "engines: $name: $((SECONDS - start)) s, exit status $status"
    check_run "$name" "$out" "$status" "$work/$name.summary"
    if [ "$failures" -gt "$failures_before" ]; then
        echo "--- $name printed:" >&2
        cat -- "$work/$name.summary" "$work/$name.stderr" >&2
    fi
}

# status_of FILE: the status a run recorded, or none.
status_of() {
    local recorded=none
    [ -f "$1" ] && read -r recorded <"$1"
    echo "$recorded"
}

run parallel "$work/out parallel" "$batch/run-parallel.sh" MANIFEST --jobs 3 -- --quiet
cp -a -- "$work/out parallel" "$work/out parallel first"
run parallel-again "$work/out parallel" "$batch/run-parallel.sh" MANIFEST --jobs 3 -- --quiet
# GNU parallel's own resume: the second run starts no job, and the status
# files of the first speak for every model.
run parallel-joblog "$work/out parallel" "$batch/run-parallel.sh" MANIFEST --jobs 3 \
    --joblog "$work/joblog" --resume -- --quiet
run parallel-resumed "$work/out parallel" "$batch/run-parallel.sh" MANIFEST --jobs 3 \
    --joblog "$work/joblog" --resume -- --quiet
[ "$(wc -l <"$work/joblog")" -eq 6 ] || fail "GNU parallel's --resume ran jobs again: $(cat "$work/joblog")"
same_outputs "a re-run" "$work/out parallel first" "$work/out parallel"

cat >"$work/fake-ssh" <<'SSH'
#!/usr/bin/env bash
# Stands in for ssh HOST COMMAND...: joins the command's words and runs them
# with the user's login shell, as sshd does on the remote machine. sshd also
# sets SHELL to that shell, and GNU parallel's remote wrapper runs every job
# with $SHELL: without it the jobs never start, though parallel reports them
# done (as seen under a CI runner that passes no SHELL).
set -euo pipefail
while [ $# -gt 0 ]; do
    case $1 in -o | -p | -l) shift 2 ;; -*) shift ;; *) break ;; esac
done
shift
[ "${1-}" = -- ] && shift
SHELL=$(getent passwd "$(id -u)" | cut -d: -f7)
export SHELL=${SHELL:-/bin/sh}
exec "$SHELL" -c "$*"
SSH
chmod +x "$work/fake-ssh"
echo '2/machine-a' >"$work/machines"
echo '2/machine-b' >>"$work/machines"
run sshloginfile "$work/out ssh" \
    "$batch/run-parallel.sh" MANIFEST --ssh "$work/fake-ssh" --sshloginfile "$work/machines" -- --quiet
same_outputs "through ssh" "$work/out parallel" "$work/out ssh"

# --- interrupted routes
# The fourth model of the manifest, in byte order of the paths.
hang="Würfel 'q' \$(x).ply"

# identities OUT: every OBJ file below OUT with its inode, which a
# conversion changes (the file is renamed into place).
identities() {
    find "$1" -name '*.obj' -printf '%P\t%i\n' | sort -t $'\t' -k 1,1
}

# interrupted NAME OUT STOP COMMAND...: runs COMMAND (MANIFEST replaced as by
# run) with the exporter's test copy hanging on the third model, runs STOP
# (with $pid set to the command's process) once the first two have ended,
# expects status 143 and two models not run, then runs COMMAND again without
# the hang and expects the files and records of the run not interrupted in
# "$work/out NAME reference", each model converted once.
interrupted() {
    local name=$1 out=$2 stop=$3 status=0 deadline
    shift 3
    "$batch/make-manifest.sh" "$out" "$root" >"$work/$name.tsv"
    local command=("${@/#MANIFEST/$work/$name.tsv}")
    ORVEX_OBJ_EXPORT=$hooks_export ORVEX_OBJ_EXPORT_TEST_HANG=$hang \
        "${command[@]}" >"$work/$name.summary" 2>"$work/$name.stderr" </dev/null &
    pid=$!
    deadline=$((SECONDS + 60))
    until [ -f "$out/gltf/BoxTextured.obj.report.json" ] || [ "$SECONDS" -gt "$deadline" ]; do
        sleep 0.1
    done
    sleep 1
    "$stop"
    wait "$pid" || status=$?
    echo "engines: $name interrupted: exit status $status"
    [ "$status" -eq 143 ] || fail "$name: interrupted with status $status, not 143: $(cat "$work/$name.stderr")"
    # The model after the fourth never started: not run, not failed. (The
    # hanging test copy writes no report, so the fourth may count as not
    # run too.)
    python3 -c '
import json, sys
summary = json.loads(open(sys.argv[1], encoding="utf-8").readlines()[-1])
sys.exit(not (summary["notRun"] >= 1 and summary["converted"] == 1 and
              summary["failed"] + summary["notRun"] == 4 and summary["failed"] >= 2))' \
        "$out/orvex-obj-export.jsonl" ||
        fail "$name: the models never started are not counted as not run: $(tail -n 1 "$out/orvex-obj-export.jsonl")"
    [ ! -e "$out/sub dir/plain/cube_usemtl.obj" ] || fail "$name: a model after the interrupt was converted"
    identities "$out" >"$work/$name.before"
    [ -s "$work/$name.before" ] || fail "$name: no model was converted before the interrupt"
    status=0
    ORVEX_OBJ_EXPORT=$hooks_export "${command[@]}" >"$work/$name.again" 2>&1 </dev/null || status=$?
    [ "$status" -eq 1 ] || fail "$name again: exit status $status, not 1: $(cat "$work/$name.again")"
    join -t $'\t' -j 1 "$work/$name.before" <(identities "$out") |
        awk -F '\t' '$2 != $3 { print $1 }' >"$work/$name.twice"
    [ ! -s "$work/$name.twice" ] || fail "$name again: converted once more: $(cat "$work/$name.twice")"
    same_outputs "$name interrupted and run again" "$work/out $name reference" "$out"
}

stop_by_sigterm() {
    kill -TERM "$pid" || fail "$name: ended before it was interrupted"
}

# scancel of the arrays run-slurm.sh submitted, as an operator would.
stop_by_scancel() {
    local jobs
    jobs=$(sed -n 's/.* as job \([0-9 ]*\)$/\1/p' "$work/$name.summary")
    # shellcheck disable=SC2086 # one word a job
    scancel $jobs || fail "$name: scancel failed for '$jobs'"
}

"$exporter" --out-dir "$work/out builtin reference" --jobs 1 --quiet "$root" >/dev/null 2>&1 || true
# The records alone: the built-in batch leaves no status files or logs.
diff <(records "$work/out builtin reference/orvex-obj-export.jsonl") \
    <(records "$work/out parallel/orvex-obj-export.jsonl") >"$work/diff" 2>&1 ||
    fail "the built-in batch and GNU parallel write other records: $(head -n 20 "$work/diff")"
interrupted builtin "$work/out builtin" stop_by_sigterm \
    "$hooks_export" --out-dir "$work/out builtin" --jobs 1 --skip-existing --quiet "$root"

cp -a -- "$work/out parallel first" "$work/out parallel-interrupted reference"
interrupted parallel-interrupted "$work/out parallel-interrupted" stop_by_sigterm \
    "$batch/run-parallel.sh" MANIFEST --jobs 1 -- --quiet

cluster_status=0
cluster=$work/slurm
# A MaxArraySize of 3 allows two tasks an array: with two models a task,
# run-slurm.sh must split the five models into an array of two tasks (models
# 1 to 4) and one of a task (model 5).
"$batch/local-slurm.sh" start "$cluster" MaxArraySize=3 >"$work/slurm.start" 2>&1 || cluster_status=$?
if [ "$cluster_status" -eq 77 ]; then
    cluster=
    echo "engines: SKIPPED the Slurm run: $(cat "$work/slurm.start")"
elif [ "$cluster_status" -ne 0 ]; then
    cat "$work/slurm.start" >&2
    fail "the local Slurm did not start"
else
    export SLURM_CONF=$cluster/slurm.conf
    # The whole array within 90 seconds, or the test fails instead of hanging.
    run slurm "$work/out slurm" timeout 90 "$batch/run-slurm.sh" MANIFEST --wait --per-task 2 --output="$work/slurm-%A_%a.out" -- --quiet
    same_outputs "Slurm" "$work/out parallel" "$work/out slurm"
    tasks=("$work"/slurm-*.out)
    [ ${#tasks[@]} -eq 3 ] || fail "Slurm: ${#tasks[@]} task logs, not 3"
    grep -q 'submitted 5 models as job [0-9]* [0-9]*$' "$work/slurm.summary" ||
        fail "Slurm: not two arrays: $(head -n 1 "$work/slurm.summary")"

    # StoppedClusterLeavesNoJobRunning: a job still running when the cluster
    # stops ends with it, as a batch cut short by a timeout would.
    sleeper=$work/sleeper.pid
    # shellcheck disable=SC2016 # the job's own shell expands them
    ORVEX_SLEEPER=$sleeper sbatch --output=/dev/null --wrap 'echo $$ >"$ORVEX_SLEEPER"; exec sleep 600' >/dev/null
    for _ in $(seq 1 150); do
        [ -s "$sleeper" ] && break
        sleep 0.2
    done
    cp -a -- "$work/out parallel first" "$work/out slurm-interrupted reference"
    interrupted slurm-interrupted "$work/out slurm-interrupted" stop_by_scancel \
        timeout 90 "$batch/run-slurm.sh" MANIFEST --wait --per-task 5 --output=/dev/null -- --quiet

    "$batch/local-slurm.sh" stop "$cluster" || fail "the local Slurm did not stop"
    cluster=
    if [ ! -s "$sleeper" ]; then
        fail "Slurm: the sleeping job did not start"
    elif pid=$(cat -- "$sleeper") && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = sleep ]; then
        fail "Slurm: a job (pid $pid) still runs after local-slurm.sh stop"
        kill -- "$pid"
    fi
fi

if [ "$failures" -gt 0 ]; then
    echo "engines: $failures failures" >&2
    exit 1
fi
echo "engines: passed"
