#!/bin/bash
# One game per data folder, with real processes: while a game runs (across the driver's
# restart too) a second one on the same folder exits with status 2 and a message and
# leaves the folder as it was; once the first has ended, the next one plays on its store.
# A starting game removes the temp files of saves whose writer is gone, never one that a
# live writer holds; and the temporary folders of runs that were killed, never those of
# live runs.
#   one_game_per_folder.sh MIRABU_BINARY REPO_ROOT
set -u
bin=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$bin" "$root" "$work" <<'PY'
import fcntl, json, os, signal, subprocess, sys, time

BIN, ROOT, WORK = sys.argv[1:4]
CONTENT = os.path.join(ROOT, "content")
failures = []
tmp = os.path.join(WORK, "tmp")  # the system's temporary folder of every run here
os.makedirs(tmp)
env = dict(os.environ, TMPDIR=tmp)


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def game(*extra):
    p = subprocess.Popen([BIN, "--headless", "--script", "-", "--content", CONTENT, "--server", "http://127.0.0.1:1",
                          *extra], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         text=True, env=env)
    return p


def ask(p, line):
    p.stdin.write(line + "\n")
    p.stdin.flush()
    return json.loads(p.stdout.readline())


def folder(d):
    return {n: open(os.path.join(d, n), "rb").read() for n in sorted(os.listdir(d))
            if os.path.isfile(os.path.join(d, n))}


def second_game_refused(data, when):
    before = folder(data)
    r = subprocess.run([BIN, "--headless", "--script", "-", "--data-dir", data, "--content", CONTENT,
                        "--server", "http://127.0.0.1:1"], input="setpref int gold 804\nprefs\n",
                       capture_output=True, text=True, timeout=60, env=env)
    if r.returncode != 2:
        fail(f"{when}: a second game on the folder exited with {r.returncode}, not 2")
    if "already running" not in r.stderr:
        fail(f"{when}: no message for the second game: {r.stderr!r}")
    if folder(data) != before:
        fail(f"{when}: the second game changed the data folder")


# --- One game per folder -------------------------------------------------------------
data = os.path.join(WORK, "data")
a = game("--data-dir", data)
ask(a, "frames 2")
ask(a, "setpref int gold 820")
second_game_refused(data, "while the first plays")
ask(a, "restart")
second_game_refused(data, "after the first restarted")
a.stdin.close()
a.wait(timeout=60)
b = subprocess.run([BIN, "--headless", "--script", "-", "--data-dir", data, "--content", CONTENT,
                    "--server", "http://127.0.0.1:1"], input="prefs\n", capture_output=True, text=True,
                   timeout=60, env=env)
if b.returncode != 0 or json.loads(b.stdout.splitlines()[0])["prefs"].get("gold") != 820:
    fail(f"after the first game ended the next did not play on its store: {b.returncode} {b.stdout[:200]}")

# --- Temp files of saves --------------------------------------------------------------
held_path = os.path.join(data, "prefs.json.tmp-heldAB")
left_path = os.path.join(data, "prefs.json.tmp-leftCD")
open(left_path, "w").write('{"ints":{"gold":9}')
# A writer in another process, in the middle of its save: its temp file open and locked.
writer = subprocess.Popen([sys.executable, "-c", """
import fcntl, os, sys
fd = os.open(sys.argv[1], os.O_CREAT | os.O_WRONLY, 0o600)
fcntl.flock(fd, fcntl.LOCK_EX)
os.write(fd, b'{"ints":{"gold":824}}')
print("held", flush=True)
sys.stdin.readline()
os.rename(sys.argv[1], sys.argv[1] + ".done")
""", held_path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
writer.stdout.readline()
subprocess.run([BIN, "--headless", "--script", "-", "--data-dir", data, "--content", CONTENT,
                "--server", "http://127.0.0.1:1"], input="frames 2\n", capture_output=True, text=True, timeout=60, env=env)
if os.path.exists(left_path):
    fail("the temp file of a save whose writer is gone was left")
writer.stdin.write("\n")
writer.stdin.close()
if writer.wait(timeout=30) != 0:
    fail("a starting game removed the temp file of a save in progress")

# --- Temporary folders of runs ------------------------------------------------------
levels = os.path.join(WORK, "levels.json")
open(levels, "w").write(open(os.path.join(CONTENT, "Jsons", "levels.json")).read())
killed = game("--levels", levels)
ask(killed, "frames 1")
left_by_killed = sorted(os.listdir(tmp))
killed.kill()
killed.wait()
if len([n for n in left_by_killed if n.startswith(("mirabu-data-", "mirabu-content-"))]) != 2:
    fail(f"a run without --data-dir and with --levels made {left_by_killed}")
hour_ago = time.time() - 2 * 3600
for n in left_by_killed:
    os.utime(os.path.join(tmp, n), (hour_ago, hour_ago))
# A live run's folder, locked by it, and one of an older version's run just made: kept.
live = os.path.join(tmp, "mirabu-data-liveEF")
os.mkdir(live)
os.utime(live, (hour_ago, hour_ago))
live_fd = os.open(live, os.O_RDONLY)
fcntl.flock(live_fd, fcntl.LOCK_EX)
fresh = os.path.join(tmp, "mirabu-content-freshG")
os.mkdir(fresh)
later = game("--levels", levels)
ask(later, "frames 1")
now = set(os.listdir(tmp))
for n in left_by_killed:
    if n in now:
        fail(f"the folder {n} of a killed run was left")
for n in ("mirabu-data-liveEF", "mirabu-content-freshG"):
    if n not in now:
        fail(f"the folder {n} of a live run was removed")
later.stdin.close()
later.wait(timeout=60)
os.close(live_fd)

if failures:
    sys.exit(1)
print("ok: one game per data folder; only what dead runs left is removed")
PY
