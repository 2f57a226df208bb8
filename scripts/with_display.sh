# Sourced by the test command and the measuring tools: when there is no display, starts
# a private Xvfb, exports DISPLAY, and stops the server when the script exits. Its
# screen is 1600x1200x24 unless VELMORA_SCREEN names another (1280x800x24).
#
# The server picks its own free display number (-displayfd). A number that looks free in
# /tmp/.X11-unix may still be taken through Linux's abstract sockets by a server in
# another chroot, container or account, and a client would then talk to that stranger
# (or to nobody once it goes). So before any test runs, the listening sockets of the
# display are checked to belong to the server started here; if not, or if it does not
# start, the calling script stops with a message.

velmora_display_fail() {
  echo "with_display.sh: $*" >&2
  [ -n "${velmora_xvfb_log:-}" ] && [ -s "$velmora_xvfb_log" ] && sed 's/^/  Xvfb: /' "$velmora_xvfb_log" >&2
  exit 1
}

# True when every listening socket of display $2 (abstract and file) belongs to process $1,
# and there is at least one.
velmora_display_is_ours() {
  local pid=$1 number=$2 inodes inode found=1
  # /proc/net/unix: Num RefCount Protocol Flags Type St Inode Path; listening sockets have
  # the accept flag 00010000.
  inodes=$(awk -v abstract="@/tmp/.X11-unix/X$number" -v file="/tmp/.X11-unix/X$number" \
    '$4 == "00010000" && ($8 == abstract || $8 == file) { print $7 }' /proc/net/unix)
  [ -n "$inodes" ] || return 1
  local ours
  ours=$(for fd in /proc/"$pid"/fd/*; do readlink "$fd"; done 2>/dev/null)
  for inode in $inodes; do
    grep -qxF "socket:[$inode]" <<<"$ours" || return 1
    found=0
  done
  return $found
}

if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || velmora_display_fail "Xvfb is not installed (scripts/setup.sh installs it)"
  velmora_xvfb_log=$(mktemp)
  velmora_display_number_file=$(mktemp)
  # -noreset: the server would otherwise restart whenever its last client leaves (the
  # check below is one), and a client connecting at that moment is turned away.
  Xvfb -displayfd 3 -screen 0 "${VELMORA_SCREEN:-1600x1200x24}" -noreset -nolisten tcp 3>"$velmora_display_number_file" \
    >"$velmora_xvfb_log" 2>&1 &
  velmora_xvfb=$!
  trap 'kill $velmora_xvfb 2>/dev/null || true; rm -f "$velmora_xvfb_log" "$velmora_display_number_file"' EXIT

  # Xvfb writes its display number once it accepts connections.
  velmora_display_number=""
  for _ in $(seq 100); do
    velmora_display_number=$(head -n 1 "$velmora_display_number_file")
    [ -n "$velmora_display_number" ] && break
    kill -0 "$velmora_xvfb" 2>/dev/null || velmora_display_fail "Xvfb ended before it opened a display"
    sleep 0.1
  done
  [ -n "$velmora_display_number" ] || velmora_display_fail "Xvfb opened no display within 10 s"
  velmora_display_is_ours "$velmora_xvfb" "$velmora_display_number" ||
    velmora_display_fail "display :$velmora_display_number is answered by another X server than the one started here"
  export DISPLAY=":$velmora_display_number"
  xdpyinfo >/dev/null 2>&1 || velmora_display_fail "the X server on $DISPLAY does not answer"
  echo "virtual display $DISPLAY (Xvfb, process $velmora_xvfb)"
fi
