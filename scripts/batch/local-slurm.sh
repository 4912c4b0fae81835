#!/usr/bin/env bash
# Starts or stops a one-node Slurm cluster that lives in one folder: its own
# munged (key, socket, pid, log and seed files), a slurm.conf with its own
# ports and state folders, slurmctld and slurmd. Nothing outside DIR is read
# or changed, so it runs beside any real cluster and needs neither systemd
# nor cgroups (processes are tracked through /proc, tasks get no binding).
#
#   scripts/batch/local-slurm.sh start DIR [slurm.conf lines...]
#   export SLURM_CONF=DIR/slurm.conf
#   scripts/batch/local-slurm.sh stop DIR
#
# start waits, within bounds, until the node takes jobs, and stops whatever
# it started when it can't get there. It needs root, because slurmd runs
# every job as its user; run as anyone else it says so and exits with 77.
# DIR is made searchable (not readable) by every user, as munged requires of
# the folders above its socket. stop cancels the jobs still running, then
# ends the daemons by their pid files, and only processes that are still the
# daemon the pid file names.
# The bash -c scripts below take their values as "$1", not by expansion.
# shellcheck disable=SC2016
set -euo pipefail
export LC_ALL=C

program=${0##*/}
skip_status=77

usage() {
    echo "usage: $program start DIR [slurm.conf lines...] | stop DIR" >&2
    exit 2
}

fail() {
    echo "$program: $*" >&2
    exit 1
}

# wait_for SECONDS WHAT COMMAND...: polls COMMAND until it succeeds, or fails
# after SECONDS naming WHAT.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || {
            echo "$program: $what: not within $seconds seconds" >&2
            return 1
        }
        sleep 0.2
    done
}

# running_daemon PIDFILE NAME: prints the pid when the file names a live
# process called NAME.
running_daemon() {
    local pid_file=$1 name=$2 pid comm
    [ -f "$pid_file" ] || return 1
    read -r pid <"$pid_file" || return 1
    [[ $pid =~ ^[1-9][0-9]*$ ]] || return 1
    read -r comm <"/proc/$pid/comm" 2>/dev/null || return 1
    [ "$comm" = "$name" ] || return 1
    echo "$pid"
}

# stop_daemons PIDFILE NAME...: asks each daemon to end, all at once (each
# takes a second or two), then waits for them, killing any that outstay 15
# seconds.
stop_daemons() {
    local pids=() names=() pid
    while [ $# -ge 2 ]; do
        if pid=$(running_daemon "$1" "$2") && kill -TERM "$pid" 2>/dev/null; then
            pids+=("$pid")
            names+=("$2")
        fi
        shift 2
    done
    local index
    for index in "${!pids[@]}"; do
        pid=${pids[$index]}
        if ! wait_for 15 "${names[$index]} (pid $pid) to end" bash -c '! kill -0 "$1"' _ "$pid"; then
            echo "$program: killing ${names[$index]} (pid $pid)" >&2
            kill -KILL "$pid" 2>/dev/null || true
        fi
    done
}

# cancel_jobs: cancels every job of the cluster and waits, within bounds,
# until none is listed. A job step (its slurmstepd and the export under it)
# outlives slurmd, and would go on writing after the cluster is gone.
cancel_jobs() {
    running_daemon "$dir/run/slurmctld.pid" slurmctld >/dev/null || return 0
    export SLURM_CONF=$dir/slurm.conf
    [ -n "$(squeue -h -o %i 2>/dev/null)" ] || return 0
    scancel --partition=local || echo "$program: scancel failed" >&2
    wait_for 30 "the cancelled jobs to end" bash -c '[ -z "$(squeue -h -o %i)" ]' || true
}

# munged goes last: the Slurm daemons still sign messages as they go.
stop() {
    cancel_jobs
    stop_daemons "$dir/run/slurmd.pid" slurmd "$dir/run/slurmctld.pid" slurmctld
    stop_daemons "$dir/run/munged.pid" munged
}

# free_port: a TCP port that nothing listens on now.
free_port() {
    local port
    for _ in $(seq 1 100); do
        port=$((20000 + RANDOM % 40000))
        if [ -z "$(ss -Hltn "sport = :$port")" ] && [[ " ${ports_taken-} " != *" $port "* ]]; then
            ports_taken="${ports_taken-} $port"
            echo "$port"
            return 0
        fi
    done
    fail "found no free TCP port"
}

show_log() {
    [ -f "$1" ] && { echo "--- last lines of $1:" >&2; tail -n 15 -- "$1" >&2; }
    return 0
}

start() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "$program: a local Slurm needs root (slurmd runs each job as its user); not started" >&2
        exit "$skip_status"
    fi
    local command
    for command in munged mungekey munge slurmctld slurmd scontrol sinfo ss; do
        command -v "$command" >/dev/null || fail "needs $command (Debian packages slurm-wlm, munge and iproute2)"
    done
    if running_daemon "$dir/run/slurmctld.pid" slurmctld >/dev/null ||
        running_daemon "$dir/run/munged.pid" munged >/dev/null; then
        fail "a cluster already runs in $dir; stop it first"
    fi

    # munged wants the folders down to its socket searchable by every user
    # (every client connects there), and its key in a folder of its own.
    mkdir -p -- "$dir"
    chmod go+x -- "$dir"
    local above=$dir
    while above=${above%/*} && [ -n "$above" ]; do
        [ "$(( 8#$(stat -c %a -- "$above") & 8#001 ))" -ne 0 ] ||
            fail "munged needs every folder above its socket searchable by all users, and $above is not (chmod go+x it, or choose another DIR)"
    done
    mkdir -p -- "$dir/munge" "$dir/munge-key" "$dir/run" "$dir/log" "$dir/state" "$dir/spool"
    chmod 0755 -- "$dir/munge"
    chmod 0700 -- "$dir/munge-key"
    trap 'stop; show_log "$dir/log/munged.log"; show_log "$dir/log/slurmctld.log"; show_log "$dir/log/slurmd.log"' EXIT

    # The key: readable by munged's user (root) alone.
    rm -f -- "$dir/munge-key/munge.key"
    mungekey --create --keyfile="$dir/munge-key/munge.key" >/dev/null
    chown root: -- "$dir/munge-key/munge.key"
    chmod 0400 -- "$dir/munge-key/munge.key"
    local socket=$dir/munge/munge.socket.2
    munged --key-file="$dir/munge-key/munge.key" --socket="$socket" --pid-file="$dir/run/munged.pid" \
        --log-file="$dir/log/munged.log" --seed-file="$dir/munge-key/munged.seed"
    wait_for 10 "munged to answer on $socket" bash -c 'munge -n -S "$1" | unmunge -S "$1"' _ "$socket"

    local host node ctld_port slurmd_port
    host=$(hostname -s)
    node=$(slurmd -C | head -n 1)
    [[ $node == NodeName=* ]] || fail "slurmd -C did not describe this machine: $node"
    ctld_port=$(free_port)
    slurmd_port=$(free_port)
    cat >"$dir/slurm.conf" <<CONF
ClusterName=orvex-local
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool/%n
SlurmctldPidFile=$dir/run/slurmctld.pid
SlurmdPidFile=$dir/run/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
PlugStackConfig=$dir/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SwitchType=switch/none
MpiDefault=none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
SlurmdTimeout=30
MinJobAge=300
$node NodeAddr=127.0.0.1 State=UNKNOWN
PartitionName=local Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF
    [ $# -eq 0 ] || printf '%s\n' "$@" >>"$dir/slurm.conf"
    : >"$dir/plugstack.conf"
    export SLURM_CONF=$dir/slurm.conf

    slurmctld -c -i
    wait_for 30 "slurmctld to answer on port $ctld_port" bash -c 'scontrol ping | grep -q "is UP"'
    slurmd
    wait_for 30 "the node to take jobs" bash -c '[ "$(sinfo -h -o %t)" = idle ]'
    trap - EXIT
    echo "$program: a one-node Slurm runs in $dir; export SLURM_CONF=$dir/slurm.conf"
}

[ $# -ge 2 ] || usage
[ "$1" = start ] || [ $# -eq 2 ] || usage
case $2 in
    /*) dir=$2 ;;
    *) dir=$PWD/$2 ;;
esac
case $dir in
    *[[:space:]=,\(\)%#]*) fail "DIR must hold no spaces, '=', ',', '%', '#' or parentheses, which slurm.conf takes apart" ;;
esac
case $1 in
    start) shift 2; start "$@" ;;
    stop) stop ;;
    *) usage ;;
esac
