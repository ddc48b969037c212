# Sourced by the scripts that run Wine: a private Wine prefix with the Chinese
# locale (ANSI code page 936), CJK fonts and a virtual display of our own.
#   TARVEL_WINE_DIR  folder of the prefix and its state (default: build/wine;
#                    tools/demo and tools/bench keep folders of their own)
# wine_ensure brings the display, the prefix and a lasting wineserver up, and
# reuses whatever of them already runs for the folder; wine_stop ends only
# what this shell's wine_ensure started, never what it reused.

TARVEL_ROOT=${TARVEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
TARVEL_WINE_DIR=${TARVEL_WINE_DIR:-$TARVEL_ROOT/build/wine}
# Wine takes no relative prefix: a relative folder is one below the current folder.
case $TARVEL_WINE_DIR in
  /*) ;;
  *) TARVEL_WINE_DIR=$PWD/$TARVEL_WINE_DIR ;;
esac
export TARVEL_ROOT TARVEL_WINE_DIR
# What this shell started: "xvfb", "server". Not exported: a script started
# from here owns nothing of it.
wine_started=

wine_vars() {
  export WINEPREFIX="$TARVEL_WINE_DIR/prefix" WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export LC_ALL=zh_CN.UTF-8
  if [ -f "$TARVEL_WINE_DIR/display" ]; then
    export DISPLAY=":$(cat "$TARVEL_WINE_DIR/display")"
  fi
}

wine_display_alive() {
  [ -s "$TARVEL_WINE_DIR/display" ] && kill -0 "$(cat "$TARVEL_WINE_DIR/xvfb.pid" 2>/dev/null)" 2>/dev/null
}

# The prefix was booted to the end, with the 32-bit part that the program we
# ship and adb.exe need (a prefix made before wine32 was installed lacks it).
wine_prefix_ready() {
  [ -f "$TARVEL_WINE_DIR/prefix.ready" ] &&
    [ -f "$TARVEL_WINE_DIR/prefix/drive_c/windows/syswow64/kernel32.dll" ]
}

wine_start_display() {
  rm -f "$TARVEL_WINE_DIR/display"
  # Not xvfb-run: Wine processes started later would lack its auth cookie.
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$TARVEL_WINE_DIR/display" \
    </dev/null >"$TARVEL_WINE_DIR/xvfb.log" 2>&1 &
  echo $! >"$TARVEL_WINE_DIR/xvfb.pid"
  for _ in $(seq 100); do
    [ -s "$TARVEL_WINE_DIR/display" ] && return 0
    sleep 0.1
  done
  echo "wine-env: Xvfb did not start" >&2
  return 1
}

# Wine links the prefix's user folders to $HOME; tests must never write there.
wine_unlink_user_folders() {
  local d
  for d in "$WINEPREFIX"/drive_c/users/*/*; do
    if [ -L "$d" ]; then rm -f "$d"; mkdir -p "$d"; fi
  done
}

# Decorated=N: Wine draws frames itself; Managed=N: windows do not wait for a
# window manager that is not there (hiding one would take 2 s). The prefix is
# marked ready only when every step of its making succeeded.
wine_create_prefix() {
  local reg="$TARVEL_WINE_DIR/prefix.reg" log="$TARVEL_WINE_DIR/wineboot.log"
  echo "wine-env: creating the Wine prefix (code page 936)"
  rm -f "$TARVEL_WINE_DIR/prefix.ready"
  rm -rf "$WINEPREFIX"
  wineboot -i </dev/null >"$log" 2>&1 || { echo "wine-env: wineboot -i failed (see $log)" >&2; return 1; }
  wineserver -w
  [ -f "$WINEPREFIX/system.reg" ] && [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ] ||
    { echo "wine-env: the prefix has no 32-bit part; is wine32:i386 installed? (see $log)" >&2; return 1; }
  ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" || return 1
  cat >"$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Decorated"="N"
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"SimSun"="WenQuanYi Micro Hei"
"NSimSun"="WenQuanYi Micro Hei"
"SimHei"="WenQuanYi Micro Hei"
"Microsoft YaHei"="WenQuanYi Micro Hei"
"Microsoft YaHei UI"="WenQuanYi Micro Hei"

[HKEY_CURRENT_USER\Control Panel\Desktop]
"LogPixels"=dword:00000060

[HKEY_CLASSES_ROOT\.txt]
@="txtfile"
REG
  wine regedit /S "$reg" </dev/null >>"$log" 2>&1 || { echo "wine-env: regedit failed (see $log)" >&2; return 1; }
  wineserver -w
  wine_unlink_user_folders
  touch "$TARVEL_WINE_DIR/prefix.ready"
}

# Ends the folder's wineserver and starts a lasting one with Wine's helper
# processes, so later starts are fast and no pipe anybody waits on holds them.
wine_restart_server() {
  wineserver -k 2>/dev/null || true
  wineserver -w
  wineserver -p
  wine wineboot </dev/null >/dev/null 2>&1 || true
}

wine_ensure_now() {
  local new_display=
  if ! wine_display_alive; then
    wine_start_display || return 1
    wine_started="$wine_started xvfb"
    new_display=1
  fi
  wine_vars
  if ! wine_prefix_ready; then
    # A server in an unfinished prefix cannot serve anybody.
    wineserver -k 2>/dev/null || true
    wineserver -w
    wine_create_prefix || return 1
  fi
  wine_unlink_user_folders
  if [ -n "$new_display" ] && wineserver -k0 2>/dev/null; then
    # A server left by a run that ended without wine_stop: its display is gone.
    wine_restart_server
    wine_started="$wine_started server"
  else
    # 0: no server was running and this one lasts; 2: one runs, reuse it.
    local rc=0
    wineserver -p || rc=$?
    case $rc in
      0) wine wineboot </dev/null >/dev/null 2>&1 || true; wine_started="$wine_started server" ;;
      2) ;;
      *) return 1 ;;
    esac
  fi
}

# Brings Wine up for everybody who shares TARVEL_WINE_DIR, one at a time, and
# reuses what is up. Nothing Wine starts may hold our caller's stdout (CI waits
# on that pipe) or the lock's descriptor (the lock would stay taken for good).
wine_ensure() {
  mkdir -p "$TARVEL_WINE_DIR"
  wine_vars
  if wine_display_alive && wine_prefix_ready && wineserver -k0 2>/dev/null; then
    return 0
  fi
  local lock rc=0
  exec {lock}>"$TARVEL_WINE_DIR/.lock"
  flock "$lock"
  wine_ensure_now {lock}>&- </dev/null >>"$TARVEL_WINE_DIR/start.log" 2>&1 || rc=$?
  exec {lock}>&-
  wine_vars
  [ $rc -eq 0 ] || echo "wine-env: Wine did not come up (see $TARVEL_WINE_DIR/start.log)" >&2
  return $rc
}

wine_owns() { [[ " $wine_started " == *" $1 "* ]]; }

# Ends the wineserver and the display if this shell started them.
wine_stop() {
  wine_vars
  if wine_owns server; then
    wineserver -k 2>/dev/null || true
  fi
  if wine_owns xvfb && [ -f "$TARVEL_WINE_DIR/xvfb.pid" ]; then
    kill "$(cat "$TARVEL_WINE_DIR/xvfb.pid")" 2>/dev/null || true
    rm -f "$TARVEL_WINE_DIR/xvfb.pid" "$TARVEL_WINE_DIR/display"
  fi
  wine_started=
}

# Sets the screen resolution Wine reports (96 or 144); the server restarts to
# take it, which ends every Wine program of the folder.
wine_set_dpi() {
  wine_set_dpi_now "$1" </dev/null >>"$TARVEL_WINE_DIR/start.log" 2>&1
}

wine_set_dpi_now() {
  wine_vars
  local hex; hex=$(printf '%08x' "$1")
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:%s\n' "$hex" \
    >"$TARVEL_WINE_DIR/dpi.reg"
  wine regedit /S "$TARVEL_WINE_DIR/dpi.reg" </dev/null >/dev/null 2>&1 || true
  wine_restart_server
}
