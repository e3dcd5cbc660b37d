#!/usr/bin/env bash
# Plays arcade levels 1 to 3 of the built-in level file through taps only, reading the
# board from the driver's dump (the letter tiles, the slot count and the picture words),
# checks the balance after each win, then starts the program again on the same data
# folder and finds level 4 with the same balance.
#
# Usage: play_levels.sh MIRABU_BINARY REPO_ROOT
set -euo pipefail

BIN="$1"
DATA="$(mktemp -d)"
trap 'rm -rf "$DATA"' EXIT

python3 - "$BIN" "$DATA" <<'PY'
import json
import subprocess
import sys

BIN, DATA = sys.argv[1], sys.argv[2]
CORRECT = [2, 181, 154]  # slot letter colour of a solved board


class Game:
    """One headless run, driven a command at a time (one JSON reply per command)."""

    def __init__(self):
        self.p = subprocess.Popen([BIN, "--headless", "--script", "-", "--data", DATA, "--size", "1080x1920"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def cmd(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        out = self.p.stdout.readline()
        if not out:
            sys.exit(f"the game ended at '{line}'")
        reply = json.loads(out)
        if "error" in reply:
            sys.exit(f"'{line}' failed: {reply['error']}")
        return reply

    def dump(self, path):
        return self.cmd("dump " + path)["dump"]

    def close(self):
        self.p.stdin.close()
        status = self.p.wait(timeout=60)
        if status != 0:
            sys.exit(f"the game exited with {status}")


def find(node, name):
    if node["name"] == name:
        return node
    for c in node["children"]:
        hit = find(c, name)
        if hit:
            return hit
    return None


def board(game):
    screen = game.dump("GamePlayScene")
    slots = [c for c in find(screen, "answerSlotLayer")["children"] if c["name"] == "AnswerSlot"]
    tiles = []
    for c in find(screen, "characterTray")["children"]:
        if c["name"] == "CharacterButton":
            tiles.append({"letter": find(c, "characterText")["text"], "free": find(c, "background")["active"]})
    words = [find(screen, "wordText1")["text"], find(screen, "wordText2")["text"]]
    return slots, tiles, words


def solved(game):
    slots, _, _ = board(game)
    return all(find(s, "characterText")["color"][:3] == CORRECT for s in slots)


def candidates(words, length):
    """The picture words joined, then with one letter left out, then two (puns)."""
    joined = "".join(words).upper()
    seen, out = set(), []
    frontier = [joined]
    while frontier:
        word = frontier.pop(0)
        if word in seen or len(word) < length:
            continue
        seen.add(word)
        if len(word) == length:
            out.append(word)
        else:
            frontier += [word[:i] + word[i + 1:] for i in range(len(word))]
    return out


def spell(game, tiles, word):
    free = [t["free"] for t in tiles]
    picks = []
    for ch in word:
        k = next((i for i, t in enumerate(tiles) if free[i] and t["letter"].upper() == ch), None)
        if k is None:
            return False
        free[k] = False
        picks.append(k)
    for k in picks:
        game.cmd(f"tap GamePlayScene/characterTray/CharacterButton[{k}]/background")
    return True


def coins(game):
    return int(game.cmd("prefs")["prefs"]["gold"]), game.dump("TopBar/coinText")["text"]


def enter_arcade(game):
    game.cmd("frames 10")
    game.cmd("tap MainMenuScene/playButton")
    game.cmd("wait 1")


game = Game()
enter_arcade(game)
start_gold, _ = coins(game)
for level in (1, 2, 3):
    title = game.dump("TopBar/gameNameText")
    slots, tiles, words = board(game)
    won = False
    for word in candidates(words, len(slots)):
        if not spell(game, tiles, word):
            continue
        game.cmd("frames 2")
        if solved(game):
            won = True
            break
        game.cmd("tap GamePlayScene/clearButton")
        slots, tiles, words = board(game)
    if not won:
        sys.exit(f"level {level}: no answer found from the board")
    game.cmd("wait 3")
    gold, shown = coins(game)
    if gold != start_gold + 4 * level:
        sys.exit(f"level {level}: {gold} coins stored, expected {start_gold + 4 * level}")
    game.cmd("tap GamePlayScene/endGameElement/continueButton")
    game.cmd("wait 2")
    gold, shown = coins(game)
    if shown != str(gold):
        sys.exit(f"level {level}: the top bar shows {shown}, the record holds {gold}")
    print(f"level {level} solved, {gold} coins")
game.close()

game = Game()
enter_arcade(game)
title = game.dump("TopBar/gameNameText")
label = title.get("text") or find(title, "label").get("text", "")
gold, shown = coins(game)
if "Level 4" not in label:
    sys.exit(f"after the restart the title reads '{label}', expected Level 4")
if gold != start_gold + 12 or shown != str(gold):
    sys.exit(f"after the restart {gold} coins ({shown} shown), expected {start_gold + 12}")
print(f"restarted on level 4 with {gold} coins")
game.close()
PY
