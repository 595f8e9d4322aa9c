# SPDX-License-Identifier: GPL-3.0-or-later
# A single-node Slurm cluster of this machine for one test, in its own folder: munged with its
# own key and socket, slurmctld and slurmd on free ports, no accounting, every daemon as the
# user who runs the test (root or not). Sourced by the test.
# start_slurm DIR exports SLURM_CONF; stop_slurm stops the three daemons by their process ids.

slurm_fail() {
    echo "FAIL: Slurm cannot start: $*" >&2
    for log in "$SLURM_DIR"/*.log; do [[ -f $log ]] && { echo "== $log" >&2; tail -n 20 "$log" >&2; }; done
    stop_slurm
    exit 1
}

start_slurm() {
    SLURM_DIR=$1
    SLURM_PIDS=()
    local host cpus port d user
    for d in sbatch squeue scontrol scancel slurmctld slurmd munged; do
        command -v "$d" >/dev/null 2>&1 || PATH=$PATH:/usr/sbin
        command -v "$d" >/dev/null 2>&1 || slurm_fail "$d is not installed (slurm-wlm, munge)"
    done
    # The daemons run as whoever runs the test: as root, or as a user whose jobs they alone
    # run, which Slurm allows.
    user=$(id -un)
    host=$(hostname -s)
    cpus=$(nproc --all)
    port=$((20000 + RANDOM % 20000))
    mkdir -p "$SLURM_DIR"/{munge,state,spool}
    chmod 700 "$SLURM_DIR/munge"
    dd if=/dev/urandom of="$SLURM_DIR/munge/munge.key" bs=1024 count=1 status=none
    chmod 400 "$SLURM_DIR/munge/munge.key"
    munged --force --key-file "$SLURM_DIR/munge/munge.key" \
        --socket "$SLURM_DIR/munge/munge.socket" --pid-file "$SLURM_DIR/munge/munged.pid" \
        --log-file "$SLURM_DIR/munged.log" --seed-file "$SLURM_DIR/munge/seed" ||
        slurm_fail "munged did not start"
    SLURM_PIDS+=("$(cat "$SLURM_DIR/munge/munged.pid")")
    cat >"$SLURM_DIR/slurm.conf" <<CONF
ClusterName=sotrilkatest
SlurmctldHost=$host(127.0.0.1)
SlurmUser=$user
SlurmdUser=$user
SlurmctldPort=$port
SlurmdPort=$((port + 1))
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$SLURM_DIR/munge/munge.socket
StateSaveLocation=$SLURM_DIR/state
SlurmdSpoolDir=$SLURM_DIR/spool
SlurmctldPidFile=$SLURM_DIR/slurmctld.pid
SlurmdPidFile=$SLURM_DIR/slurmd.pid
SlurmctldLogFile=$SLURM_DIR/slurmctld.log
SlurmdLogFile=$SLURM_DIR/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MpiDefault=none
MinJobAge=600
MaxArraySize=100001
MaxJobCount=200000
SlurmdTimeout=60
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=sotrilka Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
    export SLURM_CONF=$SLURM_DIR/slurm.conf
    slurmctld -f "$SLURM_CONF" || slurm_fail "slurmctld did not start"
    wait_pid_file "$SLURM_DIR/slurmctld.pid" || slurm_fail "slurmctld wrote no process id"
    SLURM_PIDS+=("$(cat "$SLURM_DIR/slurmctld.pid")")
    slurmd -f "$SLURM_CONF" || slurm_fail "slurmd did not start"
    wait_pid_file "$SLURM_DIR/slurmd.pid" || slurm_fail "slurmd wrote no process id"
    SLURM_PIDS+=("$(cat "$SLURM_DIR/slurmd.pid")")
    local i state
    for ((i = 0; i < 60; i++)); do
        state=$(sinfo -h -n "$host" -o %T 2>/dev/null || true)
        [[ $state == idle ]] && return 0
        sleep 1
    done
    slurm_fail "node $host is not idle after 60 s (state '${state:-none}')"
}

wait_pid_file() {
    local i
    for ((i = 0; i < 50; i++)); do
        [[ -s $1 ]] && return 0
        sleep 0.1
    done
    return 1
}

stop_slurm() {
    local pid
    for pid in "${SLURM_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${SLURM_PIDS[@]}"; do
        for ((i = 0; i < 50; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    done
    SLURM_PIDS=()
}
