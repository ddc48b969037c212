# Sourced by the test and demo scripts: a private Wine prefix with the Chinese
# locale (ANSI code page 936), CJK fonts and a virtual display of our own.
#   TARVEL_WINE_DIR  folder of the prefix and its state (default: build/wine)

TARVEL_ROOT=${TARVEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
TARVEL_WINE_DIR=${TARVEL_WINE_DIR:-$TARVEL_ROOT/build/wine}
export TARVEL_ROOT TARVEL_WINE_DIR

wine_vars() {
  export WINEPREFIX="$TARVEL_WINE_DIR/prefix" WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export LC_ALL=zh_CN.UTF-8
  if [ -f "$TARVEL_WINE_DIR/display" ]; then
    export DISPLAY=":$(cat "$TARVEL_WINE_DIR/display")"
  fi
}

wine_start_display() {
  mkdir -p "$TARVEL_WINE_DIR"
  if [ -f "$TARVEL_WINE_DIR/xvfb.pid" ] && kill -0 "$(cat "$TARVEL_WINE_DIR/xvfb.pid")" 2>/dev/null; then
    return 0
  fi
  rm -f "$TARVEL_WINE_DIR/display"
  # Not xvfb-run: Wine processes started later would lack its auth cookie.
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$TARVEL_WINE_DIR/display" \
    </dev/null >"$TARVEL_WINE_DIR/xvfb.log" 2>&1 &
  echo $! >"$TARVEL_WINE_DIR/xvfb.pid"
  for _ in $(seq 100); do
    [ -s "$TARVEL_WINE_DIR/display" ] && break
    sleep 0.1
  done
  [ -s "$TARVEL_WINE_DIR/display" ] || { echo "wine-env: Xvfb did not start" >&2; return 1; }
}

# Wine links the prefix's user folders to $HOME; tests must never write there.
wine_unlink_user_folders() {
  local d
  for d in "$WINEPREFIX"/drive_c/users/*/*; do
    if [ -L "$d" ]; then rm -f "$d"; mkdir -p "$d"; fi
  done
}

# Decorated=N: Wine draws frames itself; Managed=N: windows do not wait for a
# window manager that is not there (hiding one would take 2 s).
wine_create_prefix() {
  local reg="$TARVEL_WINE_DIR/prefix.reg"
  echo "wine-env: creating the Wine prefix (code page 936)"
  wineboot -i </dev/null >"$TARVEL_WINE_DIR/wineboot.log" 2>&1 || true
  wineserver -w
  ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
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
  wine regedit /S "$reg" </dev/null >>"$TARVEL_WINE_DIR/wineboot.log" 2>&1 || true
  wineserver -w
  wine_unlink_user_folders
  touch "$TARVEL_WINE_DIR/prefix.ready"
}

# Starts the display, makes the prefix when missing and keeps one wineserver
# alive, so later starts are fast.
wine_start() {
  wine_start_display || return 1
  # Nothing Wine starts may hold our caller's stdout: CI waits on that pipe.
  wine_start_prefix </dev/null >>"$TARVEL_WINE_DIR/start.log" 2>&1
}

wine_start_prefix() {
  wine_vars
  if [ ! -f "$TARVEL_WINE_DIR/prefix.ready" ]; then
    rm -rf "$WINEPREFIX"
    wine_create_prefix
  fi
  wine_unlink_user_folders
  # A server kept alive by an earlier start never ends by itself: end it.
  wineserver -k 2>/dev/null || true
  wineserver -w
  wineserver -p
  # Start Wine's helper processes now, with no pipe anybody waits on.
  wine wineboot </dev/null >/dev/null 2>&1 || true
}

wine_stop() {
  wine_vars
  wineserver -k 2>/dev/null || true
  if [ -f "$TARVEL_WINE_DIR/xvfb.pid" ]; then
    kill "$(cat "$TARVEL_WINE_DIR/xvfb.pid")" 2>/dev/null || true
    rm -f "$TARVEL_WINE_DIR/xvfb.pid" "$TARVEL_WINE_DIR/display"
  fi
}

# Sets the screen resolution Wine reports (96 or 144) and restarts the server.
wine_set_dpi() {
  wine_set_dpi_now "$1" </dev/null >>"$TARVEL_WINE_DIR/start.log" 2>&1
}

wine_set_dpi_now() {
  wine_vars
  local hex; hex=$(printf '%08x' "$1")
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:%s\n' "$hex" \
    >"$TARVEL_WINE_DIR/dpi.reg"
  wine regedit /S "$TARVEL_WINE_DIR/dpi.reg" </dev/null >/dev/null 2>&1 || true
  wineserver -k 2>/dev/null || true
  wineserver -w
  wineserver -p
  wine wineboot </dev/null >/dev/null 2>&1 || true
}

wine_ready() {
  [ -f "$TARVEL_WINE_DIR/prefix.ready" ] && [ -f "$TARVEL_WINE_DIR/display" ] &&
    kill -0 "$(cat "$TARVEL_WINE_DIR/xvfb.pid" 2>/dev/null)" 2>/dev/null
}

# Brings the display and the prefix up once for everybody who shares
# TARVEL_WINE_DIR, and reuses them when they are up. Nothing Wine starts may
# inherit the lock's descriptor, or the lock would stay taken for good.
wine_ensure() {
  mkdir -p "$TARVEL_WINE_DIR"
  if ! wine_ready; then
    ( flock 9; wine_ready || wine_start 9>&- ) 9>"$TARVEL_WINE_DIR/.lock"
  fi
  wine_vars
}
