# Sourced by the scripts that compare two builds of velmora-cli run for run.
#   same_output WORK FIRST SECOND ARGUMENTS...
# runs both programs with the same arguments and fails, showing both sides whole, unless
# their standard output, standard error and exit status are the same. WORK is a scratch
# folder; `compared` counts the runs that agreed.
compared=0
same_output() {
  local work=$1 first=$2 second=$3 status second_status
  shift 3
  "$first" "$@" >"$work/first.out" 2>"$work/first.err" && status=0 || status=$?
  "$second" "$@" >"$work/second.out" 2>"$work/second.err" && second_status=0 || second_status=$?
  if [ "$status" != "$second_status" ] || ! cmp -s "$work/first.out" "$work/second.out" ||
     ! cmp -s "$work/first.err" "$work/second.err"; then
    {
      echo "the two programs differ on: velmora-cli $* (exit $status and $second_status)"
      echo "--- standard error of $first:"; cat "$work/first.err"
      echo "--- standard error of $second:"; cat "$work/second.err"
      echo "--- standard output, the first difference:"
      cmp "$work/first.out" "$work/second.out" || true
    } >&2
    return 1
  fi
  compared=$((compared + 1))
}
