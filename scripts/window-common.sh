# Sourced by the window scripts (test-windows-window, screenshot-windows, bench-windows-window)
# and packaging/windows/check-installer: Wine for the Windows build (scripts/wine-settings.sh),
# the design table, and waiting for a window's state by polling it rather than sleeping for a
# guess. Without a window manager, Wine's X windows are the client area with the menu bar above
# it, and an open menu is one more visible X window.
#   source scripts/window-common.sh BUILD_DIR   (inside xvfb-run)
#   source scripts/window-common.sh --waiting-only   (for a caller that sets up Wine itself)

if [[ "$1" != --waiting-only ]]; then
  # One Wine server for the whole script, in a prefix of the window scripts' own.
  source "$(dirname "${BASH_SOURCE[0]}")/wine-settings.sh" "$1" "$1/wine-window"
  wineserver -p
  # The design table: client_width, client_height, List1_x ..., colour_list_navy ...
  eval "$("$wine" "$1/tests/quarvel-design.exe" --shell)"
fi

poll_seconds=0.05

# wait_until SECONDS COMMAND...: runs COMMAND until it succeeds, for up to SECONDS.
wait_until() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep "$poll_seconds"
  done
}

windows_titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }
has_window() { [[ $(windows_titled "$1") -ge "${2:-1}" ]]; }
no_window() { [[ $(windows_titled "$1") -eq 0 ]]; }
fewer_windows() { [[ $(windows_titled "$1") -lt $2 ]]; }
visible_count() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
more_visible_than() { [[ $(visible_count) -gt $1 ]]; }
has_focus() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]]; }

# find_window TITLE [SECONDS]: the visible X window of exactly that title, waiting up to
# SECONDS (60) for it.
find_window() {
  wait_until "${2:-60}" has_window "$1" || { echo "no window titled $1" >&2; return 1; }
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1
}

# focus WINDOW: gives it the keyboard and waits until it has it.
focus() {
  xdotool windowfocus "$1" 2>/dev/null || true
  wait_until 5 has_focus "$1"
}

# menu WINDOW LETTER ITEM: opens the menu of that access letter and chooses ITEM's letter once
# the menu is up.
menu() {
  focus "$1" || true
  local before
  before=$(visible_count)
  xdotool key "alt+$2"
  wait_until 5 more_visible_than "$before" || return 1
  xdotool key "$3"
}

# press_until SECONDS KEY COMMAND...: presses KEY (at WINDOW, when FOCUS is set) until COMMAND
# succeeds, giving each press a second; a key sent while a window is still taking focus can
# be lost.
press_until() {
  local seconds=$1 key=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    [[ -n "${FOCUS:-}" ]] && { xdotool windowfocus "$FOCUS" 2>/dev/null || true; }
    xdotool key "$key"
    wait_until 1 "$@" && return 0
  done
}

# wait_exit PID [SECONDS]: waits up to SECONDS (30) for a process to end and returns its exit
# status, 124 when it did not end.
running() { kill -0 "$1" 2>/dev/null; }
stopped() { ! running "$1"; }
wait_exit() {
  wait_until "${2:-30}" stopped "$1" || return 124
  local status=0
  wait "$1" || status=$?
  return $status
}

# now_ms: the time in milliseconds, for the bench.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
