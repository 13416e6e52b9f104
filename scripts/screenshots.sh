#!/usr/bin/env bash
# Makes the manual's pictures (help/images/*.png, also shown by the README) from the real program: a small shop is
# written to a database of its own, the program runs from a copy of build/orvane under Xvfb with openbox, and
# xdotool works it as an operator would. Run it again after a screen changed. Needs a built tree (scripts/setup.sh).
#   scripts/screenshots.sh [OUTPUT_DIR]     (default help/images)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-help/images}")
[ -x build/orvane ] && [ -x build/orvane-initdb ] || { echo "build first: ./scripts/setup.sh" >&2; exit 1; }

packages=(xvfb openbox xdotool imagemagick sqlcipher)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

# The screen the coordinates below are measured on; the main window fills it.
width=1024
height=720

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The program runs from a folder of its own, so the pictures never touch build/data.
mkdir -p "$work/app/data" "$work/run" "$out"
chmod 700 "$work/run"
cp build/orvane "$work/app/"
build/orvane-initdb "$work/app/data/discvault.mdb" >/dev/null
# The titles' index of pieces is kept by a function only the program has: the shop is written as a file of the
# version before that index, and the program brings it up to date (pieces and all) when it opens it.
{
  echo "PRAGMA key='KWIXBRODQUAZ';"
  echo "DROP TRIGGER TCdResource_GramsInsert; DROP TRIGGER TCdResource_GramsUpdate;"
  echo "DROP TRIGGER TCdResource_GramsDelete; DROP TABLE TCdGrams; PRAGMA user_version = 5;"
  cat scripts/screenshot-shop.sql
} | sqlcipher "$work/app/data/discvault.mdb" >/dev/null

display=:$((90 + RANDOM % 100))
while [ -e "/tmp/.X11-unix/X${display#:}" ]; do display=:$((90 + RANDOM % 100)); done
Xvfb "$display" -screen 0 "${width}x${height}x24" -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config LANG=C.UTF-8
"$work/app/orvane" >"$work/orvane.log" 2>&1 &
pids+=($!)

# Waits until a window with this title shows; prints its id.
window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "no window '$1' came up" >&2
  cat "$work/orvane.log" >&2
  exit 1
}
# Saves a window (or the whole screen) small: the pictures go into the repository.
shot() {
  local name=$1 id=${2:-root}
  sleep 0.6
  if [ "$id" = root ]; then import -window root "$work/shot.png"; else import -frame -window "$id" "$work/shot.png"; fi
  convert "$work/shot.png" +dither -colors 192 -define png:compression-level=9 "PNG8:$out/$name.png"
  echo "$out/$name.png"
}
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.4; }
keys() { xdotool key --delay 80 "$@"; sleep 0.4; }
# 功能选择 menu, item n (0 the first).
module() {
  keys alt+m
  for _ in $(seq "$1"); do keys Down; done
  keys Return
  sleep 0.8
}

login=$(window "密码验证")
shot login "$login"
xdotool type --delay 40 "12345"
keys Return
shot message-wrong-password "$(window "提醒")"
keys Return
xdotool type --delay 40 "123456"
keys Return
window "Orvane---" >/dev/null
sleep 2
shot rental-desk

# The first open sheet, continued from the desk.
click 237 603
sheet=$(window "^光盘出租$")
shot rental-sheet "$sheet"
# Closing asks first; the question's default answer 取消 keeps the sheet as it is.
keys Escape
shot message-question "$(window "确认")"
keys Return
# 确定 records the sheet unchanged and closes it.
xdotool mousemove --window "$sheet" 611 127 click 1
sleep 1

module 0
shot catalogue
module 2
shot members
module 3
shot settings
module 4
shot overdue
# The statistics: the details of the last month, then the chart by disc type.
module 5
click 517 108
xdotool type --delay 30 "$(date -d '-30 days' +%F)"
click 695 108
xdotool type --delay 30 "$(date +%F)"
click 796 108
sleep 1
shot stats-details
click 316 108
keys End Return
sleep 1
shot stats-chart

keys alt+f Return
shot backup "$(window "备份")"
keys Escape
keys alt+h Down Return
shot about "$(window "关于本软件")"
keys Escape
# Closing the window asks the exit reminder; closing that by its close box ends the run without a backup.
keys alt+f Up Return
shot exit-reminder "$(window "退出提醒")"
keys Escape
for _ in $(seq 50); do kill -0 "${pids[2]}" 2>/dev/null || break; sleep 0.1; done
