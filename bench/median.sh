# Sourced by the shell benchmarks: the median wall time of a command over $runs runs, the
# medians of wall and processor time of several commands run in turn, and the ratio of
# two times. In `median` the clock is read by bash itself: a `date` or a subshell around
# each run would add its own start-up to every measured time.
median() {  # command...: median wall time in seconds over $runs runs
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=${EPOCHREALTIME/,/.}
    "$@" >/dev/null
    end=${EPOCHREALTIME/,/.}
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }

# The medians of wall and processor time (user + system) in seconds over $runs runs of
# each command, taken in turn so that a slow spell of the machine falls on all of them.
medians() {  # NAME=COMMAND... : one line "NAME wall processor" each
  /usr/bin/python3 - "$runs" "$@" <<'PY'
import resource, shlex, statistics, subprocess, sys, time
runs, named = int(sys.argv[1]), [arg.split("=", 1) for arg in sys.argv[2:]]
walls = {name: [] for name, _ in named}
cpus = {name: [] for name, _ in named}
for _ in range(runs):
    for name, command in named:
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        subprocess.run(shlex.split(command), stdout=subprocess.DEVNULL, check=True)
        walls[name].append(time.perf_counter() - start)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus[name].append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
for name, _ in named:
    print(name, statistics.median(walls[name]), statistics.median(cpus[name]))
PY
}
