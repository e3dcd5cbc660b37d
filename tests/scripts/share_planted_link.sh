#!/bin/bash
# The picture for friends with links planted in the data folder: a link at the picture's
# temporary name or at its own name is replaced by a new regular file and what it points
# at stays as it was; a shares/ that is a link is not written through, and the player is
# told that the picture could not be saved.
#   share_planted_link.sh MIRABU_BINARY REPO_ROOT
set -u
bin=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$bin" "$root" "$work" <<'PY'
import json, os, subprocess, sys

BIN, ROOT, WORK = sys.argv[1:4]
SCRIPT = ("frames 2\ntap MainMenuScene/playButton\nwait 1\ntap GamePlayScene/askFriendsButton\nframes 1\n"
          "dump Toast\n")
failures = []


def toast(node):
    if node.get("name") == "toastText":
        return node.get("text")
    for c in node.get("children", []):
        t = toast(c)
        if t is not None:
            return t
    return None


def share(name, plant, told, check):
    case = os.path.join(WORK, name.replace(" ", "-"))
    data, outside = os.path.join(case, "data"), os.path.join(case, "outside")
    os.makedirs(data)
    os.makedirs(outside)
    victim = os.path.join(outside, "victim")
    open(victim, "w").write("the player's own file\n")
    plant(data, outside, victim)
    r = subprocess.run([BIN, "--headless", "--script", "-", "--data-dir", data, "--content",
                        os.path.join(ROOT, "content"), "--server", "http://127.0.0.1:1"], input=SCRIPT,
                       capture_output=True, text=True, timeout=60)
    replies = [json.loads(l) for l in r.stdout.splitlines() if l.strip()]
    seen = toast(replies[-1]["dump"]) if replies and "dump" in replies[-1] else None
    problems = []
    if seen is None or not seen.startswith(told):
        problems.append(f"told {seen!r}")
    if open(victim, "rb").read() != b"the player's own file\n" or sorted(os.listdir(outside)) != ["victim"]:
        problems.append("wrote outside the data folder")
    problems += check(data)
    print(f"{name}: {'ok' if not problems else 'FAIL: ' + '; '.join(problems)}")
    if problems:
        failures.append(name)


def picture_in_place(data):
    pic = os.path.join(data, "shares", "level-1.png")
    if os.path.islink(pic) or not os.path.isfile(pic) or open(pic, "rb").read(8) != b"\x89PNG\r\n\x1a\n":
        return ["no new picture in shares/"]
    if os.path.lexists(pic + ".part"):
        return ["the temporary file stays"]
    return []


def plant_part(data, outside, victim):
    os.makedirs(os.path.join(data, "shares"))
    os.symlink(victim, os.path.join(data, "shares", "level-1.png.part"))


def plant_final(data, outside, victim):
    os.makedirs(os.path.join(data, "shares"))
    os.symlink(victim, os.path.join(data, "shares", "level-1.png"))


def plant_folder(data, outside, victim):
    os.symlink(outside, os.path.join(data, "shares"))


share("link at the temporary name", plant_part, "Picture for your friends: ", picture_in_place)
share("link at the picture's name", plant_final, "Picture for your friends: ", picture_in_place)
share("shares is a link", plant_folder, "The picture could not be saved",
      lambda data: [] if os.path.islink(os.path.join(data, "shares")) else ["shares/ was replaced"])
sys.exit(1 if failures else 0)
PY
