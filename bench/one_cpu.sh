# Sourced by the benchmarks that compare programs: runs the rest of the script, and so
# every program it measures, on one processor. The processors of a shared virtual
# machine can differ in speed for minutes at a time (one was seen taking 1.5 x the time
# of the other on the same run), and a ratio of programs that ran on different ones
# measures that difference instead of theirs.
if [ -z "${VELMORA_BENCH_CPU:-}" ] && command -v taskset >/dev/null; then
  VELMORA_BENCH_CPU=$(/usr/bin/python3 -c 'import os; print(min(os.sched_getaffinity(0)))')
  export VELMORA_BENCH_CPU
  exec taskset -c "$VELMORA_BENCH_CPU" bash "bench/$(basename "$0")" "$@"
fi
