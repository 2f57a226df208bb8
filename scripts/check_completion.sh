#!/usr/bin/env bash
# Checks velmora-cli's bash completion (FILE, default: the packaged file) as bash-completion
# runs it: each case is a command line being typed and the words it must offer.
set -euo pipefail
completion=${1:-"$(dirname "$0")/../packaging/bash-completion/velmora-cli"}
# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion
# shellcheck source=/dev/null
source "$completion"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
touch "$folder/iss.tle" "$folder/catalog.json"
cd "$folder"

# Completes the last word of "$1"; prints the offers sorted, one line.
offers() {
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$1
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _velmora_cli velmora-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

failures=0
expect() {  # command line, the offers wanted
  local got
  got=$(offers "$1")
  if [ "$got" != "$2" ]; then
    echo "completion of '$1': offered '$got', wanted '$2'" >&2
    failures=$((failures + 1))
  fi
}

expect "velmora-cli --for" "--form --format"
expect "velmora-cli --format " "csv json kvn tle xml"
expect "velmora-cli --format j" "json"
expect "velmora-cli --format=" "csv json kvn tle xml"
expect "velmora-cli --format=k" "kvn"
expect "velmora-cli --output=i" "iss.tle"
expect "velmora-cli --now=" ""
expect "velmora-cli --re" "--real-time --refit"
expect "velmora-cli --fi" "--fix-checksums"
expect "velmora-cli -o " "catalog.json iss.tle"
expect "velmora-cli --output i" "iss.tle"
expect "velmora-cli --hours 2 " "catalog.json iss.tle"
expect "velmora-cli --hours " ""
expect "velmora-cli --now " ""
[ "$failures" -eq 0 ] || exit 1
echo "velmora-cli completion: every case offers what it should"
