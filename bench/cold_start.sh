#!/bin/bash
# Cold start and peak memory of the game's window against a bare SDL2 program, in one run
# under one virtual display, with the same environment for both.
#   bench/cold_start.sh BUILD_DIR [RUNS]      (RUNS defaults to 15; needs Xvfb, python3, strace)
# Each run spawns the program and waits for it: time to first frame = from the spawn to the
# monotonic stamp the program writes after its first present (MIRABU_FIRST_FRAME_FILE);
# peak memory = the child's maximum resident set size (wait4's ru_maxrss). The two programs
# alternate, so drift of the machine hits both alike; medians are reported.
# The game runs a one-line script "quit": it draws and presents its first frame, then ends.
# Assets loaded by the game (counted once, in an extra traced run):
#   textures: what the renderer holds at the first frame, 4 bytes per pixel at the drawn
#             size (pictures, UI art, shapes, text rasters; reported by the game), plus the
#             window icon (128 x 128 x 4);
#   files:    the bytes of the font, template, level and sound files it opened (strace).
# Environment passed to both: SDL_AUDIODRIVER (default dummy), SDL_RENDER_DRIVER and
# SDL_VIDEODRIVER if set, and the display.
set -eu
build=${1:?usage: cold_start.sh BUILD_DIR [RUNS]}
runs=${2:-15}
root=$(cd "$(dirname "$0")/.." && pwd)
game=$build/mirabu
bare=$build/bench/bare_sdl
[ -x "$game" ] && [ -x "$bare" ] || { echo "build the mirabu and bare_sdl targets in $build first" >&2; exit 2; }
work=$(mktemp -d)
xvfb_pid=
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

display=:$(( 90 + RANDOM % 400 ))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

export DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
echo quit >"$work/script"

python3 - "$game" "$bare" "$root" "$work" "$runs" <<'PY'
import os, re, statistics, subprocess, sys, time

game, bare, root, work, runs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
stamp = os.path.join(work, "stamp")
data = os.path.join(work, "data")
size = "540x960"
env = dict(os.environ, MIRABU_FIRST_FRAME_FILE=stamp, MIRABU_DESKTOP_SCRIPT=os.path.join(work, "script"),
           BARE_SDL_SIZE=size)
game_argv = [game, "--size", size, "--data-dir", data, "--content", os.path.join(root, "content")]

quiet = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0), (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]

def once(argv):
    if os.path.exists(stamp):
        os.remove(stamp)
    start = time.monotonic_ns()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=quiet)
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{argv[0]} failed with status {status}")
    lines = open(stamp).read().split()
    return (int(lines[0]) - start) / 1e6, usage.ru_maxrss * 1024, int(lines[1]) if len(lines) > 1 else 0

once(game_argv)  # a first start fills the data folder and the system's caches for both
once([bare])
bare_t, bare_m, game_t, game_m, textures = [], [], [], [], 0
for _ in range(runs):
    t, m, _ = once([bare]); bare_t.append(t); bare_m.append(m)
    t, m, textures = once(game_argv); game_t.append(t); game_m.append(m)

# The files the game opened, from one traced run.
trace = os.path.join(work, "trace")
subprocess.run(["strace", "-f", "-qq", "-e", "trace=openat", "-o", trace] + game_argv, env=env,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
content = os.path.realpath(os.path.join(root, "content"))
opened = set()
for line in open(trace):
    m = re.search(r'openat\([^"]*"([^"]+)"', line)
    if m and " = -1 " not in line:
        p = os.path.realpath(m.group(1))
        if p.startswith(content + "/") and re.search(r"\.(ttf|otf|json|wav|ogg)$", p):
            opened.add(p)
files = sum(os.path.getsize(p) for p in opened)
icon = 128 * 128 * 4
assets = textures + icon + files

mb = lambda b: b / 2**20
bt, gt = statistics.median(bare_t), statistics.median(game_t)
bm, gm = statistics.median(bare_m), statistics.median(game_m)
print(f"runs: {runs} each, alternating, window {size}, SDL_AUDIODRIVER={os.environ.get('SDL_AUDIODRIVER')}"
      f", SDL_RENDER_DRIVER={os.environ.get('SDL_RENDER_DRIVER', '(default)')}")
print(f"time to first frame, median: bare {bt:.1f} ms, game {gt:.1f} ms, ratio {gt / bt:.2f} (target <= 1.30)")
print(f"  bare min/max {min(bare_t):.1f}/{max(bare_t):.1f} ms, game min/max {min(game_t):.1f}/{max(game_t):.1f} ms")
print(f"assets loaded: {mb(assets):.2f} MB = textures as drawn {mb(textures):.2f} MB + icon {mb(icon):.2f} MB"
      f" + files {mb(files):.2f} MB ({len(opened)}: " + ", ".join(sorted(os.path.relpath(p, content) for p in opened)) + ")")
limit = 1.3 * bm + assets
print(f"peak memory, median: bare {mb(bm):.1f} MB, game {mb(gm):.1f} MB; limit 1.3 x bare + assets = {mb(limit):.1f} MB;"
      f" game / limit {gm / limit:.2f} (target <= 1.00); game / bare {gm / bm:.2f}")
PY
