#!/usr/bin/env bash
# Starts the game and reads what its window tells the compositor about itself, for the desktop to
# find the game's menu entry by: on Wayland the app_id (in the protocol that WAYLAND_DEBUG prints,
# objects named "xdg_toplevel@7" before libwayland 1.23 and "xdg_toplevel#7" since),
# which must be the entry's id; on X11 the class of WM_CLASS, which must be the entry's
# StartupWMClass. Either way the window's caption stays empty, so that Qt names the window by the
# program, its title "morvik"; and the entry asks for startup notification. Run under
# under_weston.sh or under_x11.sh, which choose the platform.
#   desktop_identity.sh GAME ENTRY
set -euo pipefail
game=$1
entry=$2
id=$(basename "$entry" .desktop)
program=$(basename "$game")
work=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
faults=0
differ() {  # differ WHAT EXPECTED FOUND
  if [[ $2 != "$3" ]]; then
    printf 'FAIL: %s\n  expected: %s\n  found:    %s\n' "$1" "$2" "$3"
    faults=$((faults + 1))
  else
    printf 'ok: %s: %s\n' "$1" "$3"
  fi
}
key() { sed -n "s/^$1=//p" "$entry"; }

differ "the entry's StartupNotify" true "$(key StartupNotify)"
cd "$work"
case $QT_QPA_PLATFORM in
wayland)
  WAYLAND_DEBUG=client "$game" 2>"$work/protocol" &
  pid=$!
  for _ in $(seq 100); do
    grep -q 'xdg_surface[@#][0-9]*\.ack_configure' "$work/protocol" && break
    sleep 0.1
  done
  differ "the window's app_id" "$id" \
    "$(sed -n 's/.*xdg_toplevel[@#][0-9]*\.set_app_id("\(.*\)").*/\1/p' "$work/protocol" | tail -n1)"
  differ "the window's title" "$program" \
    "$(sed -n 's/.*xdg_toplevel[@#][0-9]*\.set_title("\(.*\)").*/\1/p' "$work/protocol" | tail -n1)"
  ;;
xcb)
  "$game" 2>"$work/errors" &
  pid=$!
  # WM_CLASS and the title, as instance;class;title, of the game's mapped top-level window.
  found=$(PID=$pid /usr/bin/python3 - <<'PY'
import os, time
from Xlib import X, display
d = display.Display()
pid_atom, name_atom = d.intern_atom('_NET_WM_PID'), d.intern_atom('_NET_WM_NAME')
utf8 = d.intern_atom('UTF8_STRING')
def windows(w):
    for child in w.query_tree().children:
        yield child
        yield from windows(child)
for _ in range(100):
    for w in windows(d.screen().root):
        pid = w.get_full_property(pid_atom, X.AnyPropertyType)
        if pid and pid.value[0] == int(os.environ['PID']) and w.get_attributes().map_state == X.IsViewable:
            instance, wm_class = w.get_wm_class()
            title = w.get_full_property(name_atom, utf8)
            print(f"{instance};{wm_class};{title.value.decode() if title else w.get_wm_name() or ''}")
            raise SystemExit
    time.sleep(0.1)
PY
)
  differ "the window's WM_CLASS class" "$(key StartupWMClass)" "$(cut -d';' -f2 <<<"$found")"
  differ "the window's WM_CLASS instance" "$(key StartupWMClass)" "$(cut -d';' -f1 <<<"$found")"
  differ "the window's title" "$program" "$(cut -d';' -f3- <<<"$found")"
  ;;
*)
  echo "FAIL: run under under_weston.sh or under_x11.sh"
  exit 1
  ;;
esac
((faults == 0)) || exit 1
echo "PASS: the window names $id to the desktop"
