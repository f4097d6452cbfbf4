#!/usr/bin/env bash
# bench/x11/run.sh with the desktop's accessibility on, as for a screen reader's user: a private
# session bus, AT-SPI's bus launcher with accessibility enabled, and the registry it starts, so
# velmora joins the accessibility bus after its first frame. Same usage and figures as run.sh.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
exec dbus-run-session -- bash -c '
  GSETTINGS_BACKEND=memory /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 \
    >/dev/null 2>&1 &
  launcher=$!
  trap "kill $launcher 2>/dev/null" EXIT
  # The launcher is ready once it owns its name on the session bus.
  for ((tries = 0; tries < 200; tries++)); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true && break
    sleep 0.05
  done
  "$0" "$@"
' "$here/run.sh" "$@" 2> >(grep -v "fd limit" >&2)
