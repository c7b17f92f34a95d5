#!/usr/bin/env bash
# Runs a command inside a private desktop session: its own X server (Xvfb), a tray host, a D-Bus session bus
# with an unlocked gnome-keyring as Secret Service, and a private HOME and XDG folders. Nothing in it can reach
# the caller's real home, settings or keyring. Usage: desktop-session.sh COMMAND [ARGS...]
set -euo pipefail

if [ $# -eq 0 ]; then echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; fi

if [ -z "${QUILLORA_SESSION_INNER:-}" ]; then
  root=$(mktemp -d /tmp/quillora-session.XXXXXX)
  mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/runtime"
  chmod 700 "$root" "$root/runtime"
  cleanup() {
    if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$root"
  }
  trap cleanup EXIT

  # Xvfb picks a free display itself and tells us which.
  exec {dfd}<> <(:)
  Xvfb -displayfd "$dfd" -screen 0 1920x1080x24 -nolisten tcp +extension XInputExtension +extension XTEST \
    >"$root/xvfb.log" 2>&1 &
  xvfb_pid=$!
  display=""
  for _ in $(seq 1 100); do
    if read -r -t 0.1 -u "$dfd" display; then break; fi
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$root/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  done
  [ -n "$display" ] || { echo "Xvfb gave no display" >&2; exit 1; }

  status=0
  env -i PATH="$PATH" LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" \
    HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache" \
    XDG_RUNTIME_DIR="$root/runtime" DISPLAY=":$display" OMP_THREAD_LIMIT=1 QUILLORA_SESSION_INNER=1 \
    QUILLORA_TEST_SESSION=1 QUILLORA_SESSION_ROOT="$root" \
    dbus-run-session -- "$0" "$@" || status=$?
  exit $status
fi

# Inside the session bus.
root="$QUILLORA_SESSION_ROOT"
trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true --transparent false \
  >"$root/trayer.log" 2>&1 &
tray_pid=$!

# gnome-keyring, unlocked with an empty password, as the Secret Service of this bus.
printf 'quillora' | gnome-keyring-daemon --foreground --unlock --components=secrets >"$root/keyring.log" 2>&1 &
keyring_pid=$!
ok=""
for _ in $(seq 1 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
    ok=1; break
  fi
  sleep 0.1
done
if [ -z "$ok" ]; then cat "$root/keyring.log" >&2; echo "gnome-keyring did not reach the bus" >&2; exit 1; fi

status=0
"$@" || status=$?
kill "$tray_pid" "$keyring_pid" 2>/dev/null || true
exit $status
