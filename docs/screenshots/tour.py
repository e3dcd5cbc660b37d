#!/usr/bin/env python3
"""Plays through the game headless and photographs each state a player meets: the level,
an enlarged picture, a wrong answer, the hints dialog, a reveal, the won panel, an ad break and each dialog,
on one window size.

    tour.py MIRABU_BINARY CONTENT_DIR OUT_DIR WIDTHxHEIGHT TAG

Writes OUT_DIR/tour-TAG-<state>.png."""
import json
import os
import subprocess
import sys
import tempfile

BIN, CONTENT, OUT, SIZE, TAG = sys.argv[1:6]


class Game:
    def __init__(self, data, *extra):
        self.p = subprocess.Popen([BIN, "--headless", "--script", "-", "--data", data, "--size", SIZE,
                                   "--content", CONTENT, *extra],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def cmd(self, line, may_fail=False):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        reply = json.loads(self.p.stdout.readline())
        if "error" in reply and not may_fail:
            sys.exit(f"{TAG}: '{line}' failed: {reply['error']}")
        return reply

    def shot(self, state):
        self.cmd(f"screenshot {os.path.join(OUT, f'tour-{TAG}-{state}.png')}")

    def close(self):
        self.p.stdin.close()
        self.p.wait(timeout=60)


def levels():
    with open(os.path.join(CONTENT, "Jsons", "levels.json")) as f:
        return json.load(f)["levels"]


def main():
    os.makedirs(OUT, exist_ok=True)
    answers = [l.get("ans", "") for l in levels()]
    with tempfile.TemporaryDirectory() as data:
        g = Game(data, "--ads", "host=ready,seconds=3")
        g.cmd("frames 90")
        g.shot("menu")
        g.cmd("tap playButton")
        g.cmd("frames 60")
        g.shot("level")
        g.cmd("tap picture1")
        g.cmd("frames 30")
        g.shot("zoom")
        g.cmd("tap picture1")
        g.cmd("frames 30")
        # Level 1 is COWBOY; these are six of its spare letters.
        g.cmd("type cewsrp")
        g.cmd("frames 40")
        g.shot("wrong")
        g.cmd("tap clearButton")
        g.cmd("frames 20")
        g.cmd("tap hintsButton")
        g.cmd("frames 40")
        g.shot("dialog-boosters")
        g.cmd("tap revealButton")
        g.cmd("frames 40")
        g.shot("reveal-choose")
        g.cmd("tap confirmHintButton")
        g.cmd("wait 1.5")
        g.shot("reveal")
        g.cmd("type " + answers[1][1:].lower())
        g.cmd("wait 3")
        g.shot("won")
        g.cmd("key space press")
        g.cmd("wait 1.5")
        # The free-coins video: the ad break, then the gift dialog.
        g.cmd("tap freeCoinsButton")
        g.cmd("wait 1")
        g.shot("ad-break")
        g.cmd("wait 3")
        g.cmd("frames 40")
        g.shot("dialog-gift")
        g.cmd("tap GiftFeedbackDialog/closeButton", may_fail=True)
        g.cmd("frames 30")
        g.cmd("tap TopBar/backButton")
        g.cmd("frames 60")
        g.cmd("tap TopBar/menuButton")
        g.cmd("frames 40")
        g.shot("dialog-settings")
        g.cmd("tap SettingsDialog/closeButton")
        g.cmd("frames 30")
        # Past the last arcade level: the last-level dialog, and its reset confirmation.
        g.cmd(f"setpref int currentArcadeLevel {len(answers)}")
        g.cmd("restart")
        g.cmd("frames 90")
        g.cmd("tap playButton")
        g.cmd("frames 40")
        g.shot("dialog-last-level")
        g.cmd("tap resetButton")
        g.cmd("frames 40")
        g.shot("dialog-confirm-reset")
        g.cmd("tap ConfirmResetDialog/closeButton", may_fail=True)
        g.cmd("frames 30")
        # The rate prompt comes with Continue after level 12.
        g.cmd("setpref int currentArcadeLevel 12")
        g.cmd("setpref int rateMode 1")
        g.cmd("restart")
        g.cmd("frames 90")
        g.cmd("tap playButton")
        g.cmd("frames 60")
        g.cmd("type " + answers[12].replace(" ", "").replace("-", "").lower())
        g.cmd("wait 3")
        g.cmd("key space press")
        g.cmd("frames 40")
        g.shot("dialog-rate")
        g.cmd("tap RateDialog/noButton", may_fail=True)
        g.cmd("frames 30")
        # Random mode opens with level 31.
        g.cmd("setpref int currentArcadeLevel 31")
        g.cmd("restart")
        g.cmd("frames 90")
        g.shot("menu-random")
        g.cmd("tap randomButton")
        g.cmd("wait 3")
        g.shot("random")
        g.close()


main()
