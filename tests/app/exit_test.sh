#!/usr/bin/env bash
# Runs the real program under Xvfb and openbox and checks that every way out
# ends with exit status 0: screens that outlive QApplication crash on exit
# under a real X server, which offscreen window tests never see.
#
# usage: exit_test.sh KALVENOR KALVENOR_SETUP SOURCE_DIR
# KALVENOR_EXIT_SCREENSHOT=FILE keeps a picture of the screen with the main window.
set -uo pipefail

[ $# -eq 3 ] || { echo "usage: exit_test.sh KALVENOR KALVENOR_SETUP SOURCE_DIR" >&2; exit 2; }
kalvenor=$1
setup=$2
source_dir=$3

for tool in Xvfb openbox xdotool wmctrl xprop mariadb; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps installs it)" >&2; exit 1; }
done

# Short, because the server's socket path is limited to about 100 bytes.
work=$(mktemp -d /tmp/kxe.XXXXXX)
xvfb_pid=
wm_pid=
app_pid=
failed=0

main_shell=$BASHPID
cleanup() {
  # Only the script itself cleans up, never one of its subshells.
  [ "$BASHPID" = "$main_shell" ] || return 0
  # The program, the window manager and the display are ended by their own ids.
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  "$source_dir/scripts/db-stop" "$work/db" >/dev/null 2>&1
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*"
  failed=1
}

ulimit -c 0 # a crash is reported by its status, not by a core file

# --- display and window manager -------------------------------------------------
# Xvfb picks a free display number itself and writes it once it accepts clients.
# Without -noreset it resets whenever its last client leaves, and a client that
# connects meanwhile (openbox, right after a probe) is turned away.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
unset WAYLAND_DISPLAY
# The program must draw on the X server, whatever the test run sets.
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 100); do
  wmctrl -m >/dev/null 2>&1 && break
  kill -0 "$wm_pid" 2>/dev/null || break
  sleep 0.1
done
wmctrl -m >/dev/null 2>&1 || { cat "$work/openbox.log"; echo "FAIL: openbox did not start"; exit 1; }

# --- database and settings ------------------------------------------------------
# A server deletes every "#sql*" file in its temporary folder when it starts, so a
# shared /tmp breaks another run's mariadb-install-db: this server gets its own.
mkdir -p "$work/tmp"
TMPDIR="$work/tmp" "$source_dir/scripts/db-start" "$work/db" || { echo "FAIL: the database server did not start"; exit 1; }
mkdir -p "$work/reachable" "$work/data"
XDG_CONFIG_HOME="$work/reachable" QT_QPA_PLATFORM=offscreen \
  "$setup" --socket "$work/db/sock" --port "$(cat "$work/db/port")" --data "$work/data" \
  >"$work/setup.log" 2>&1 || { cat "$work/setup.log"; echo "FAIL: kalvenor-setup failed"; exit 1; }
user=$(sed -n 's/^Meno: //p' "$work/data/first-user.txt")
password=$(sed -n 's/^Heslo: //p' "$work/data/first-user.txt")

# Nothing listens on port 1, so the connection is refused at once.
mkdir -p "$work/unreachable/Kalvenor"
printf '[General]\nserver=127.0.0.1:1\ndatabaza=kalvenor\nmeno=\nheslo=\ncp=0\n' \
  >"$work/unreachable/Kalvenor/settings.conf"

logins() {
  mariadb --no-defaults -S "$work/db/sock" -N -B kalvenor -e 'select count(*) from log'
}

# --- helpers --------------------------------------------------------------------
# Each case gets this long, so a hang fails well within the CTest timeout.
case_seconds=45
case_deadline=0

start_case() { # NAME CONFIG_DIR
  echo "--- $1"
  case_deadline=$((SECONDS + case_seconds))
  XDG_CONFIG_HOME="$2" "$kalvenor" >"$work/app.log" 2>&1 &
  app_pid=$!
}

# Prints the id (hex, as wmctrl -i wants it) of a visible window with exactly this
# title. For "Kalvenor" only a window that belongs to no other counts: a message
# box carries the program's name too.
find_window() { # TITLE
  local w
  for w in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    if [ "$1" = Kalvenor ] && ! xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'not found'; then
      continue
    fi
    printf '0x%x\n' "$w"
    return 0
  done
  return 1
}

wait_window() { # TITLE
  local w
  while [ $SECONDS -lt $case_deadline ]; do
    kill -0 "$app_pid" 2>/dev/null || return 1
    w=$(find_window "$1") && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}

# Gives the window the keyboard the way a click on it would.
focus() { # WINDOW
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  xdotool windowfocus --sync "$1" >/dev/null 2>&1 || true
}

# Waits for the program to end by itself and checks its status.
# A window with the title in FORBIDDEN appearing meanwhile is a failure.
expect_exit() { # [FORBIDDEN]
  local forbidden=${1:-} status w
  while kill -0 "$app_pid" 2>/dev/null; do
    if [ -n "$forbidden" ] && w=$(find_window "$forbidden"); then
      fail "the window \"$forbidden\" appeared"
      forbidden=
      focus "$w"
      xdotool key --clearmodifiers Escape # out of the way, so the case ends soon
    fi
    if [ $SECONDS -ge $case_deadline ]; then
      fail "the program did not end within $case_seconds s; open windows:"
      wmctrl -l
      kill -9 "$app_pid" 2>/dev/null
      wait "$app_pid" 2>/dev/null
      app_pid=
      return
    fi
    sleep 0.1
  done
  wait "$app_pid"
  status=$?
  app_pid=
  if [ "$status" -eq 0 ]; then
    echo "exit status 0"
  elif [ "$status" -eq 139 ]; then
    fail "the program ended with a segmentation fault (exit status 139)"
  elif [ "$status" -gt 128 ]; then
    fail "the program was ended by signal $((status - 128)) (exit status $status)"
  else
    fail "the program ended with exit status $status"
  fi
}

# Gives up on the case: says what is on screen, or how the program ended early.
abandon() { # MESSAGE
  local status
  if kill -0 "$app_pid" 2>/dev/null; then
    fail "$1; open windows:"
    wmctrl -l
    kill -9 "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
  else
    wait "$app_pid"
    status=$?
    fail "$1: the program ended early with exit status $status"
  fi
  app_pid=
  sed 's/^/  program: /' "$work/app.log"
  : >"$work/app.log" # shown once
}

# --- 1. unreachable server: login closed, then the settings cancelled -------------
start_case "unreachable server: close the login, cancel the settings" "$work/unreachable"
if ! login=$(wait_window Prihlásenie); then
  abandon "the login \"Prihlásenie\" did not appear"
else
  # The login has no cancel button and ignores Escape: only its close box closes it.
  wmctrl -i -c "$login"
  if ! settings=$(wait_window Databáza); then
    abandon "the settings \"Databáza\" did not appear after the failed connection"
  else
    focus "$settings"
    xdotool key --clearmodifiers Escape # presses "Zrušiť"
    expect_exit
  fi
fi

# --- 2. reachable server: login closed --------------------------------------------
start_case "reachable server: close the login" "$work/reachable"
if ! login=$(wait_window Prihlásenie); then
  abandon "the login \"Prihlásenie\" did not appear"
else
  wmctrl -i -c "$login"
  expect_exit Databáza
fi

# --- 3 and 4. login, then out through the close box and through "Koniec" ----------
# Logs in as the first user and leaves the main window's id in main_window.
log_in() {
  local login before
  before=$(logins)
  login=$(wait_window Prihlásenie) || { abandon "the login \"Prihlásenie\" did not appear"; return 1; }
  focus "$login"
  # Enter in the name moves to the password; Enter in the password presses "OK".
  xdotool type --delay 15 -- "$user"
  xdotool key Return
  xdotool type --delay 15 -- "$password"
  xdotool key Return
  main_window=$(wait_window Kalvenor) || { abandon "the main window \"Kalvenor\" did not appear"; return 1; }
  if find_window Prihlásenie >/dev/null; then
    abandon "the login is still open next to the main window"
    return 1
  fi
  [ "$(logins)" -gt "$before" ] || { abandon "the login was not recorded in the audit log"; return 1; }
  focus "$main_window"
  sleep 1 # the list loads when the window is first activated
}

start_case "login, then close the main window's close box" "$work/reachable"
if log_in; then
  [ -n "${KALVENOR_EXIT_SCREENSHOT:-}" ] && import -window root "$KALVENOR_EXIT_SCREENSHOT"
  wmctrl -i -c "$main_window"
  expect_exit
fi

start_case "login, then the menu \"Koniec\"" "$work/reachable"
if log_in; then
  xdotool key --clearmodifiers alt+k
  expect_exit
fi

if [ "$failed" -ne 0 ]; then
  if [ -s "$work/app.log" ]; then
    echo "program output of the last case:"
    sed 's/^/  /' "$work/app.log"
  fi
  exit 1
fi
echo "all ways out ended with exit status 0"
