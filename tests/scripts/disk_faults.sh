#!/bin/bash
# The built game on bad disks and bad stores: a full disk (a small tmpfs where one can be
# mounted, else a file-size limit), a read-only folder, a file-size limit, the store as a
# folder, a pipe or a device, damaged and huge stores. In every case the game starts and
# goes on (no crash, no hang), the last good progress is kept, and the player is told.
# Prints the table of cases and what happened.
#   disk_faults.sh MIRABU_BINARY REPO_ROOT
set -u
bin=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$bin" "$root" "$work" <<'PY'
import json, os, resource, shutil, subprocess, sys

BIN, ROOT, WORK = sys.argv[1:4]
RESTORED = "Your progress was restored from a backup."
PARTLY = "Some of your progress could not be read."
LOST = "Your progress could not be read; starting fresh."
CANNOT_SAVE = "Progress can't be saved right now: check the disk."

# A store of a level-21 player at 880 coins. Without the ads-counter marker, so that the
# game's set-up writes the store at once (its one-time migration): the first save.
GOOD = '{"ints":{"currentArcadeLevel":21,"gold":880,"score":20},"strings":{"dbMode":"mobile","gold800":"received"}}\n'

# Two frames end the start-up; the toast is read, then again once it has gone.
SCRIPT = "frames 2\ndump Toast\nprefs\nwait 4\ndump Toast\nprefs\n"


def can_mount():
    probe = os.path.join(WORK, "probe")
    os.makedirs(probe, exist_ok=True)
    r = subprocess.run(["unshare", "-m", "sh", "-c",
                        f"mount --make-rprivate / && mount -t tmpfs -o size=64k tmpfs {probe}"],
                       capture_output=True)
    return r.returncode == 0


MOUNT = shutil.which("unshare") is not None and can_mount()


def run(data, *, shell_prefix=None, fsize=None):
    """One run of the game on `data`; its replies, or the reason it failed."""
    args = [BIN, "--headless", "--script", "-", "--data-dir", data, "--content", os.path.join(ROOT, "content"),
            "--server", "http://127.0.0.1:1"]
    if shell_prefix:
        # The game runs in a mount namespace of its own; what it left on disk is copied out
        # to DATA.after, since the mount goes with the namespace.
        args = ["unshare", "-m", "sh", "-c",
                shell_prefix + f' && {{ "$@"; rc=$?; cp {data}/prefs.json {data}.after; exit $rc; }}', "sh"] + args

    def limit():
        if fsize is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (fsize, resource.RLIM_INFINITY))

    try:
        p = subprocess.run(args, input=SCRIPT, capture_output=True, text=True, timeout=60, preexec_fn=limit)
    except subprocess.TimeoutExpired:
        return None, "hung"
    if p.returncode < 0 or (shell_prefix and p.returncode > 128):
        return None, f"killed by signal {-p.returncode if p.returncode < 0 else p.returncode - 128}"
    replies = [json.loads(l) for l in p.stdout.splitlines() if l.strip()]
    if len(replies) != 6:
        return None, f"{len(replies)} replies, exit {p.returncode}: {p.stderr[-300:]}"
    return replies, None


def case_dir(name):
    d = os.path.join(WORK, f"case{len(os.listdir(WORK))}")
    os.makedirs(d)
    return d


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


rows, failures = [], []


def check(name, replies, err, *, told, gold, level, on_disk=None, data=None):
    if err:
        failures.append(f"{name}: {err}")
        rows.append((name, err))
        return
    first, prefs, later, prefs_later = replies[1]["dump"], replies[2]["prefs"], replies[4]["dump"], replies[5]["prefs"]

    def text_of(node):
        if node["name"] == "toastText":
            return node.get("text")
        for c in node.get("children", []):
            t = text_of(c)
            if t is not None:
                return t
        return None

    seen = text_of(first) if first["shown"] else None
    problems = []
    if seen != told:
        problems.append(f"told {seen!r}, expected {told!r}")
    if later["shown"]:
        problems.append("the message stays")
    if prefs.get("gold") != gold or prefs.get("currentArcadeLevel") != level:
        problems.append(f"progress {prefs.get('gold')} coins, level {prefs.get('currentArcadeLevel')}")
    # Whatever the damage, the game plays a record that some save held: every won level
    # paid its 4 coins.
    if prefs.get("gold") != 800 + 4 * (prefs.get("currentArcadeLevel", 1) - 1):
        problems.append(f"{prefs.get('gold')} coins at level {prefs.get('currentArcadeLevel')}: no save held that")
    if prefs_later != prefs:
        problems.append("the game lost its state")
    if on_disk is not None:
        after = data + ".after"
        with open(after if os.path.exists(after) else os.path.join(data, "prefs.json")) as f:
            if f.read() != on_disk:
                problems.append("the store on disk changed")
    if problems:
        failures.append(f"{name}: " + "; ".join(problems))
    rows.append((name, (f"tells \"{seen}\"" if seen else "tells nothing") +
                 f"; plays on with {prefs.get('gold')} coins at level {prefs.get('currentArcadeLevel')}" +
                 ("; the store on disk is kept as it was" if on_disk is not None and not problems else "") +
                 (" (FAULT: " + "; ".join(problems) + ")" if problems else "")))


# --- Saves that the disk refuses: the store on disk stays the last good one ------------
def refused(name, prepare_shell, fsize=None):
    stage = case_dir(name)
    write(os.path.join(stage, "prefs.json"), GOOD)
    replies, err = run(stage, shell_prefix=prepare_shell(stage) if prepare_shell else None, fsize=fsize)
    # The tmpfs cases run on a copy inside their own mount; the stage is the copy's source.
    check(name, replies, err, told=CANNOT_SAVE, gold=880, level=21, on_disk=GOOD, data=stage)


def tmpfs(extra):
    def prefix(stage):
        # The stage is copied aside, the tmpfs mounted over it, the store copied back in.
        return (f"cp -a {stage} {stage}.src && mount --make-rprivate / && "
                f"mount -t tmpfs -o size=64k tmpfs {stage} && cp {stage}.src/prefs.json {stage}/ && " + extra(stage))
    return prefix


if MOUNT:
    refused("full disk (64 KiB tmpfs, filled)",
            tmpfs(lambda d: f"{{ dd if=/dev/zero of={d}/filler bs=4k 2>/dev/null; true; }}"))
    refused("read-only folder (tmpfs remounted read-only)", tmpfs(lambda d: f"mount -o remount,ro {d}"))
else:
    rows.append(("full disk", "no tmpfs can be mounted here: the file-size limit below stands in"))
    if os.geteuid() != 0:
        stage = case_dir("read-only folder (chmod 555)")
        write(os.path.join(stage, "prefs.json"), GOOD)
        os.chmod(stage, 0o555)
        replies, err = run(stage)
        os.chmod(stage, 0o755)
        check("read-only folder (chmod 555)", replies, err, told=CANNOT_SAVE, gold=880, level=21,
              on_disk=GOOD, data=stage)
    else:
        rows.append(("read-only folder", "root without mount rights: cannot be made here"))
refused("file-size limit (RLIMIT_FSIZE 16 bytes)", None, fsize=16)

# --- What stands in the store's place ------------------------------------------------
# The save before GOOD: one level less, 4 coins less.
BACKUP_ONLY = GOOD.replace('"gold":880', '"gold":876').replace('"currentArcadeLevel":21', '"currentArcadeLevel":20') \
                  .replace('"score":20', '"score":19')


def in_place(name, make, *, backup, told, gold, level):
    d = case_dir(name)
    if backup:
        write(os.path.join(d, "prefs.json.bak"), BACKUP_ONLY)
    make(os.path.join(d, "prefs.json"))
    replies, err = run(d)
    check(name, replies, err, told=told, gold=gold, level=level)


def huge(path):
    with open(path, "w") as f:
        f.truncate(4 << 30)  # sparse


in_place("store is a folder, backup kept", os.mkdir, backup=True, told=RESTORED, gold=876, level=20)
in_place("store is a folder, no backup", os.mkdir, backup=False, told=LOST, gold=800, level=1)
in_place("store is a pipe (FIFO), no backup", os.mkfifo, backup=False, told=LOST, gold=800, level=1)
in_place("store is a device (/dev/zero), backup kept", lambda p: os.symlink("/dev/zero", p), backup=True,
         told=RESTORED, gold=876, level=20)
in_place("huge store (4 GiB), backup kept", huge, backup=True, told=RESTORED, gold=876, level=20)
in_place("one wrong-typed value, backup kept",
         lambda p: write(p, GOOD.replace('"gold":880', '"gold":"880"').replace('"currentArcadeLevel":21', '"currentArcadeLevel":22')),
         backup=True, told=RESTORED, gold=876, level=20)
in_place("cut short mid-file, backup kept", lambda p: write(p, GOOD[:40]), backup=True, told=RESTORED,
         gold=876, level=20)
in_place("cut short just after the level and its comma, backup kept",
         lambda p: write(p, GOOD[:GOOD.index('"currentArcadeLevel":21,') + len('"currentArcadeLevel":21,')]),
         backup=True, told=RESTORED, gold=876, level=20)
in_place("cut short (its last bytes lost), no backup", lambda p: write(p, GOOD[:-3]), backup=False, told=PARTLY,
         gold=880, level=21)
in_place("garbage, no backup", lambda p: write(p, "\x00\xff not a store"), backup=False, told=LOST, gold=800, level=1)

print("| case | what happens |\n|---|---|")
for name, what in rows:
    print(f"| {name} | {what} |")
if failures:
    print("\nFAIL:\n" + "\n".join(failures))
    sys.exit(1)
print("ok")
PY
