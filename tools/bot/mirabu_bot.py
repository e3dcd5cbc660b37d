#!/usr/bin/env python3
"""Plays Mirabu end to end through the headless automation driver, as a player would.

The bot starts `mirabu --headless --script -` as a child process and talks to it over
pipes, one command per line, one JSON reply per reporting command. Everything it does
goes through the screen: it reads the board from `dump` (the answer slots under
answerSlotLayer, the letter buttons under characterTray, the level title and the coin
balance on the top bar) and acts by `tap`ping elements by path. It plays the arcade levels
in order, answers the dialogs that come up (rate prompt, last-level dialog, ads), and when
the arcade levels run out it takes the last-level dialog's offer of random mode and keeps
playing.

Knowing the answer: a player reads the pictures; the bot cannot, so it reads the level
file for the answer words only (`--level-file`, the built-in file by default). It finds
the level on the board by the title ("Level N") and checks that the answer fits the
board (one slot per letter, its letters in the tray); it never reads the board's state
from the file.

After every win it checks the balance shown on the top bar (coinText) and the one stored
in the preferences: both must equal the balance at the start plus 4 coins per arcade level
won in this run. It also checks that arcade mode goes through the levels in order and
stores the next one, and that random mode plays only levels reached in arcade mode.

Exit status: 0 when every level was played and every check held, 1 when a check failed or
the game got stuck, 2 for a bad command line, 3 when the game process died.
"""

import argparse
import json
import os
import re
import select
import subprocess
import sys
import tempfile
import time

REPO_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEFAULT_LEVEL_FILE = os.path.join(REPO_ROOT, "content", "Jsons", "levels.json")

ARCADE_REWARD = 4        # coins for each arcade level won
FPS = 60                 # the headless host's fixed frame rate
WIN_SEQUENCE_SECONDS = 2.9  # correct answer to the Continue button at full size (2.8 s) and a margin
STUCK_SECONDS = 120.0    # virtual seconds without progress before the bot gives up
REPLY_TIMEOUT = 120.0    # wall seconds to wait for one reply before calling the game hung
RSS_SAMPLE_EVERY = 100   # levels between memory samples
DIALOG_MOVE_IN_SECONDS = 0.45  # a dialog slides in for 0.4 s with the input gate closed
# The host keeps what the game sent outwards until it is read; reading it after every
# level keeps the host's lists from growing, so the memory figures are the game's own.
DRAIN_COMMANDS = ["sounds", "events", "log", "ads", "links", "requests", "activity"]


class GameDied(Exception):
    pass


class BotFailure(Exception):
    pass


# --- The driver connection ------------------------------------------------------------

class Game:
    """The game process and its command pipe.

    Commands that report nothing may or may not answer with an {"ok":true} line, so the
    connection never counts replies of those: every batch ends with a reporting command
    (`prefs`, which always answers) as its sync point, and the lines before it are either
    replies of the batch's own reporting commands or errors."""

    def __init__(self, binary, args, stderr_path):
        self.stderr_file = open(stderr_path, "w+b")
        self.proc = subprocess.Popen([binary] + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self.stderr_file, bufsize=0)
        self._buffer = b""
        self.frames = 0          # virtual frames the bot asked for
        self.errors = []         # error replies, as {"error":..., "line":...}

    def _write(self, lines):
        data = "".join(line + "\n" for line in lines).encode()
        try:
            self.proc.stdin.write(data)
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise GameDied(self._death_note())

    def _read_line(self):
        deadline = time.monotonic() + REPLY_TIMEOUT
        while b"\n" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise GameDied("no reply for %d s" % REPLY_TIMEOUT)
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if not ready:
                continue
            chunk = os.read(self.proc.stdout.fileno(), 1 << 20)
            if not chunk:
                raise GameDied(self._death_note())
            self._buffer += chunk
        line, self._buffer = self._buffer.split(b"\n", 1)
        return line.decode("utf-8", "replace")

    def _death_note(self):
        try:
            code = self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            code = None
        self.stderr_file.seek(0)
        tail = self.stderr_file.read().decode("utf-8", "replace")[-2000:]
        return "the game process ended (exit status %s)%s" % (code, (": " + tail.strip()) if tail.strip() else "")

    def batch(self, commands):
        """Sends the commands and a sync point; returns (replies of the reporting commands
        in order, errors, prefs at the sync point). A game fault reply ends the run."""
        for c in commands:
            verb = c.split()[0]
            if verb == "wait":
                self.frames += round(float(c.split()[1]) * FPS)
            elif verb == "frames":
                self.frames += int(c.split()[1])
            elif verb == "tap":
                self.frames += 2
        self._write(list(commands) + ["prefs"])
        replies, errors = [], []
        while True:
            line = self._read_line()
            if not line.strip():
                continue
            try:
                reply = json.loads(line)
            except ValueError:
                raise BotFailure("the game answered with something that is not JSON: " + line[:200])
            if "prefs" in reply and isinstance(reply["prefs"], dict):
                return replies, errors, reply["prefs"]
            if reply.get("ok") is True:
                continue
            if "error" in reply:
                errors.append(reply)
                self.errors.append(reply)
                if str(reply["error"]).startswith("game fault"):
                    raise GameDied(reply["error"])
                replies.append(reply)  # stands in for the reply of a failed dump
                continue
            replies.append(reply)

    def dump(self, path=""):
        replies, errors, prefs = self.batch(["dump " + path if path else "dump"])
        if not replies or "dump" not in replies[0]:
            raise BotFailure("dump %s: %s" % (path or "(root)", errors[0]["error"] if errors else "no reply"))
        return replies[0]["dump"], prefs

    def memory_kib(self):
        """(VmRSS, VmHWM) of the game process in KiB, from /proc."""
        rss = hwm = None
        try:
            with open("/proc/%d/status" % self.proc.pid) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        rss = int(line.split()[1])
                    elif line.startswith("VmHWM:"):
                        hwm = int(line.split()[1])
        except OSError:
            pass
        return rss, hwm

    def cpu_seconds(self):
        """User plus system CPU time of the game process so far, from /proc."""
        try:
            with open("/proc/%d/stat" % self.proc.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except (OSError, ValueError, IndexError):
            return None

    def close(self):
        """Ends the script (end of input) and returns the game's exit status."""
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            code = self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            code = self.proc.wait()
        self.stderr_file.close()
        return code


# --- Reading the tree -----------------------------------------------------------------

def descendants(node):
    """Depth-first, parents before children: the driver's search order for paths."""
    for child in node.get("children", []):
        yield child
        yield from descendants(child)


def find_nth(under, name, k=0):
    for n in descendants(under):
        if n["name"] == name:
            if k == 0:
                return n
            k -= 1
    return None


def find_path(root, path):
    """The node that the driver's path would name, or None."""
    at = root
    for part in [p for p in path.split("/") if p]:
        m = re.fullmatch(r"(.*)\[(\d+)\]", part)
        name, k = (m.group(1), int(m.group(2))) if m else (part, 0)
        at = find_nth(at, name, k)
        if at is None:
            return None
    return at


def path_in(anchor_path, anchor, node):
    """A driver path to `node`: the anchor's path, then the node's name with its index
    among the anchor's descendants of that name."""
    k = 0
    for n in descendants(anchor):
        if n is node:
            return "%s/%s[%d]" % (anchor_path, node["name"], k)
        if n["name"] == node["name"]:
            k += 1
    raise BotFailure("%s is not under %s" % (node["name"], anchor_path))


def shown(node):
    return node is not None and node.get("shown", False)


def text_of(node, child=None):
    if node is None:
        return None
    if child:
        node = find_nth(node, child)
        if node is None:
            return None
    return node.get("text")


def full_size(node):
    scale = node.get("scale", [1, 1, 1])
    return node.get("size", [0, 0])[0] > 0 and abs(scale[0]) > 0.05 and abs(scale[1]) > 0.05


# --- The player -----------------------------------------------------------------------

class LevelBook:
    """The answer words of the level file, and nothing else the bot relies on."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            records = json.load(f)["levels"]
        # Record 0 is a placeholder; levels are numbered from 1. The answer is spelled
        # without its blanks, hyphens and vertical bars, one slot per letter.
        self.levels = {}
        for number, record in enumerate(records):
            if number == 0 or not isinstance(record, dict) or "ans" not in record:
                continue
            self.levels[number] = re.sub(r"[ |\-]", "", record["ans"])
        self.count = len(records) - 1

    def answer(self, number):
        return self.levels.get(number)

    def fitting(self, slot_count, letters):
        """Levels whose answer has one letter per slot and can be spelled from `letters`."""
        return [number for number, answer in self.levels.items()
                if len(answer) == slot_count and spellable(answer, letters)]


def spellable(answer, letters):
    pool = list(letters)
    for c in answer:
        if c not in pool:
            return False
        pool.remove(c)
    return True


class Bot:
    def __init__(self, game, book, levels, rate_answer, fumble_every, log):
        self.game = game
        self.book = book
        self.target = levels
        self.rate_answer = rate_answer
        self.fumble_every = fumble_every
        self.fumbles = 0                # wrong letters entered and taken back
        self.spell_retries = 0
        self.log = log
        self.arcade_won = 0
        self.random_won = 0
        self.start_gold = None
        self.faults = []                # checks that failed, one line each
        self.last_arcade_level = None   # the arcade level won last
        self.arcade_over = False        # the last-level dialog came up
        self.rss_samples = []
        self.ads_seen = 0               # ad overlays the bot waited for
        self.ads_shown = 0              # ads the ad services report as shown
        self.in_ad = False
        self.dialogs_answered = {}
        self.last_progress_frame = 0
        self.accounted_board = None     # the board whose win was counted
        self.solved_board = None        # the board the bot spelled last
        self.board_counter = 0

    @property
    def played(self):
        return self.arcade_won + self.random_won

    def note(self, message):
        if self.log:
            print("bot: " + message, file=sys.stderr, flush=True)

    def progress(self):
        self.last_progress_frame = self.game.frames

    def check_stuck(self, what):
        if (self.game.frames - self.last_progress_frame) / FPS > STUCK_SECONDS:
            raise BotFailure("no progress for %d virtual seconds: %s" % (STUCK_SECONDS, what))

    # One look at the screen, one action. The game decides what comes next; the bot reacts.
    def run(self):
        tree, prefs = self.game.dump()
        while self.played < self.target:
            self.step(tree, prefs)
            tree, prefs = self.game.dump()
        return tree, prefs

    def step(self, tree, prefs):
        overlay = find_nth(tree, "AdOverlay")
        if shown(overlay):
            if not self.in_ad:
                self.ads_seen += 1
                self.in_ad = True
            self.check_stuck("an ad stays on screen")
            self.game.batch(["wait 0.5"])
            return
        self.in_ad = False
        loading = find_nth(tree, "LoadingScene")
        if shown(loading):
            self.check_stuck("the loading overlay stays up: %r" % text_of(loading, "loadingText"))
            self.game.batch(["wait 0.5"])
            return
        if self.start_gold is None:
            # Loading is over: the player record holds the balance the run starts with.
            self.start_gold = prefs.get("gold")
        dialog = self.open_dialog(tree)
        if dialog is not None:
            self.answer_dialog(tree, dialog)
            return
        screen = find_nth(tree, "GamePlayScene")
        if shown(screen):
            self.play_board(tree, screen, prefs)
            return
        menu = find_nth(tree, "MainMenuScene")
        if shown(menu):
            self.use_menu(tree, menu)
            return
        self.check_stuck("no screen the bot knows is shown")
        self.game.batch(["wait 0.5"])

    # --- Dialogs ---

    def open_dialog(self, tree):
        """The topmost dialog on screen: a shown node named like a dialog class."""
        found = None
        for n in descendants(tree):
            if n["name"].endswith("Dialog") and n["name"][:1].isupper() and shown(n):
                found = n
        return found

    def dialog_button(self, dialog, names, labels):
        """The first shown button among `names`, else a shown button whose label has one
        of the words of `labels`."""
        for name in names:
            b = find_nth(dialog, name)
            if shown(b):
                return b
        for n in descendants(dialog):
            if "interactable" in n and shown(n):
                label = " ".join([text_of(n) or ""] + [text_of(c) or "" for c in descendants(n)])
                if any(re.search(r"\b%s\b" % re.escape(word), label, re.IGNORECASE) for word in labels):
                    return n
        return None

    def answer_dialog(self, tree, dialog):
        name = dialog["name"]
        self.check_stuck("the dialog %s does not go away" % name)
        button = None
        if name == "LastLevelDialog":
            # Arcade mode has run out: take the dialog's offer of random mode. Should the
            # dialog offer none, closing it leaves the main menu, whose random button does
            # the same.
            self.arcade_over = True
            button = self.dialog_button(dialog, ["randomButton"], ["random"])
        elif name == "RateDialog":
            names = {"no": ["noButton"], "remind": ["remindButton", "laterButton"], "rate": ["rateButton"]}
            labels = {"no": ["no", "never"], "remind": ["later", "remind"], "rate": ["rate now"]}
            button = self.dialog_button(dialog, names[self.rate_answer], labels[self.rate_answer])
        elif name == "SkipWatchAdsDialog":
            button = self.dialog_button(dialog, ["noButton"], ["no"])
        if button is None:
            # Anything else (a gift notice, a dialog the bot does not know) it closes.
            button = self.dialog_button(dialog, ["closeButton", "noButton", "okButton"], ["close", "no", "ok"])
        if button is None:
            raise BotFailure("the dialog %s has no button the bot can answer with" % name)
        if find_nth(tree, name) is not dialog:
            raise BotFailure("cannot address the dialog %s: another node has its name" % name)
        # A dialog slides in with the input gate closed: a tap before it is in place does
        # nothing, so the bot waits, taps, lets the slide-out run and looks again.
        self.game.batch(["wait %.2f" % DIALOG_MOVE_IN_SECONDS, "tap " + path_in(name, dialog, button), "wait 0.1"])
        key = "%s.%s" % (name, button["name"])
        self.dialogs_answered[key] = self.dialogs_answered.get(key, 0) + 1

    # --- Main menu ---

    def use_menu(self, tree, menu):
        random_button = find_nth(menu, "randomButton")
        self.check_stuck("the main menu does not lead to a level" +
                         (" (arcade mode is over and the random button is hidden)"
                          if self.arcade_over and not shown(random_button) else ""))
        if self.arcade_over and shown(random_button):
            button = "MainMenuScene/randomButton"
        else:
            # After the arcade levels the play button brings up the last-level dialog,
            # which offers random mode.
            button = "MainMenuScene/playButton"
        # The buttons pop in when the menu is entered; tap them once they have grown.
        self.game.batch(["wait 0.7", "tap " + button, "wait 0.2"])

    # --- The board ---

    def play_board(self, tree, screen, prefs):
        end = find_nth(screen, "endGameElement")
        if shown(end):
            self.on_won_screen(tree, screen, end, prefs)
            return
        layer = find_nth(screen, "answerSlotLayer")
        tray = find_nth(screen, "characterTray")
        slots = [n for n in layer.get("children", []) if n["name"] == "AnswerSlot"] if layer else []
        buttons = [n for n in descendants(tray) if n["name"] == "CharacterButton"] if tray else []
        if not slots or not buttons:
            self.check_stuck("the gameplay screen shows no board")
            self.game.batch(["wait 0.2"])
            return
        level = self.level_on_board(tree, slots, buttons)
        answer = self.book.answer(level)
        board_key = (level, self.board_counter)
        if self.solved_board == board_key:
            # Spelled and not won. A player whose taps went astray tries again; twice is
            # enough to tell a lost tap from a board that refuses the right answer.
            self.spell_retries += 1
            if self.spell_retries > 2:
                typed = "".join(text_of(s, "characterText") or "" for s in slots)
                raise BotFailure("level %d: spelled %s, the board shows %r and is not won" % (level, answer, typed))
        else:
            self.spell_retries = 0
            if self.fumble_every and (self.played + 1) % self.fumble_every == 0:
                self.solved_board = board_key
                if self.fumble(screen, slots, buttons, answer, level):
                    return  # look at the board again before spelling it
        self.solved_board = board_key
        self.spell(screen, slots, buttons, answer)
        # The win sequence runs on its own; Continue is ready 2.8 s after the last letter.
        self.game.batch(["wait %.2f" % WIN_SEQUENCE_SECONDS])

    def fumble(self, screen, slots, buttons, answer, level):
        """Plays the board the way a hesitant player does: shuffles the tray, puts a wrong
        letter into the first free slot, sees it there, and takes it back by tapping the
        slot. False when the board has no letter to get wrong."""
        k = next((i for i, slot in enumerate(slots) if not text_of(slot, "characterText")), None)
        tray = find_nth(screen, "characterTray")
        wrong = None
        if k is not None:
            wrong = next((b for b in buttons if shown(find_nth(b, "background"))
                          and text_of(b, "characterText") != answer[k]), None)
        if wrong is None:
            return False
        letter = text_of(wrong, "characterText")
        slot_path = "GamePlayScene/answerSlotLayer/AnswerSlot[%d]" % k
        # After a shuffle the tiles glide to their new places; like a player, the bot
        # looks at the tray again once they stand still before it aims at one.
        commands = ["tap GamePlayScene/shuffleButton", "wait 0.25"] if shown(find_nth(screen, "shuffleButton")) else []
        commands += ["tap " + path_in("GamePlayScene/characterTray", tray, wrong), "dump " + slot_path,
                     "tap " + slot_path, "dump " + slot_path]
        replies, errors, _ = self.game.batch(commands)
        dumps = [r["dump"] for r in replies if "dump" in r]
        if errors or len(dumps) != 2:
            raise BotFailure("level %d, a wrong letter and back: %s" % (level, errors[0]["error"] if errors else "no slot"))
        entered, taken_back = text_of(dumps[0], "characterText"), text_of(dumps[1], "characterText")
        if entered != letter or taken_back:
            raise BotFailure("level %d: a tap on %s put %r into slot %d, and a tap on the slot left %r"
                             % (level, letter, entered, k, taken_back))
        self.fumbles += 1
        return True

    def level_on_board(self, tree, slots, buttons):
        letters = "".join(text_of(b, "characterText") or "" for b in buttons)
        title = text_of(find_path(tree, "TopBar/gameNameText"), "label") or ""
        m = re.fullmatch(r"Level (\d+)", title.strip())
        if m:
            level = int(m.group(1))
            answer = self.book.answer(level)
            if answer is not None and len(answer) == len(slots) and spellable(answer, letters):
                return level
        # The title does not name a level whose answer fits the board: look for the one
        # answer that does.
        fits = self.book.fitting(len(slots), letters)
        if len(fits) == 1:
            return fits[0]
        raise BotFailure("cannot tell the level: title %r, %d slots, letters %s, fitting levels %s"
                         % (title, len(slots), letters, fits))

    def spell(self, screen, slots, buttons, answer):
        taps = []
        # A wrong letter already in a slot goes back first (a tap on a filled slot takes it
        # back); revealed letters and right letters stay.
        for i, slot in enumerate(slots):
            have = text_of(slot, "characterText") or ""
            if have and have != answer[i]:
                taps.append("tap " + path_in("GamePlayScene/answerSlotLayer", find_nth(screen, "answerSlotLayer"), slot))
        # Free buttons: those whose face is shown (a used or removed one shows its empty look).
        free = []
        for b in buttons:
            face = find_nth(b, "background")
            if shown(face):
                free.append(b)
        tray = find_nth(screen, "characterTray")
        for i, slot in enumerate(slots):
            have = text_of(slot, "characterText") or ""
            if have == answer[i]:
                continue
            pick = next((b for b in free if text_of(b, "characterText") == answer[i]), None)
            if pick is None:
                raise BotFailure("no free letter %s for %s" % (answer[i], answer))
            free.remove(pick)
            taps.append("tap " + path_in("GamePlayScene/characterTray", tray, pick))
        _, errors, _ = self.game.batch(taps)
        if errors:
            raise BotFailure("tapping the letters of %s: %s" % (answer, errors[0]["error"]))

    def on_won_screen(self, tree, screen, end, prefs):
        board_key = self.solved_board
        if board_key is not None and self.accounted_board != board_key:
            self.account_win(tree, screen, prefs, board_key[0])
            self.accounted_board = board_key
        cont = find_nth(end, "continueButton")
        retry = find_nth(end, "retrySyncButton")
        # The button grows to full size (scale 1) and only then opens the input gate.
        if shown(cont) and full_size(cont) and cont.get("scale", [0])[0] >= 0.99:
            self.check_stuck("Continue does not lead on")
            replies, _, _ = self.game.batch(["tap GamePlayScene/continueButton", "frames 2"] + DRAIN_COMMANDS)
            for r in replies:
                self.ads_shown += sum(1 for a in r.get("ads", []) if ".show" in a)
            self.board_counter += 1
            return
        if shown(retry):
            self.check_stuck("the won screen shows Connection Lost")
            self.game.batch(["tap GamePlayScene/retrySyncButton", "wait 1"])
            return
        self.check_stuck("the Continue button does not appear")
        self.game.batch(["wait 0.3"])

    def account_win(self, tree, screen, prefs, level):
        cleared = text_of(find_nth(screen, "clearedText")) or ""
        # The won text names the mode: arcade starts with "Cleared!", random ends with it.
        if cleared.startswith("Cleared!"):
            self.arcade_won += 1
            kind = "arcade"
            # Arcade plays the levels in order, and a win stores the next one.
            if self.last_arcade_level is not None and level != self.last_arcade_level + 1:
                self.faults.append("arcade level %d won after arcade level %d" % (level, self.last_arcade_level))
            if prefs.get("currentArcadeLevel") != level + 1:
                self.faults.append("arcade level %d won, the stored arcade level is %s"
                                   % (level, prefs.get("currentArcadeLevel")))
            self.last_arcade_level = level
        elif cleared.endswith("Cleared!"):
            self.random_won += 1
            kind = "random"
            # Random mode draws among the levels reached in arcade mode.
            reached = min(prefs.get("currentArcadeLevel") or 0, self.book.count)
            if not 1 <= level <= max(reached, 1):
                self.faults.append("random level %d won with arcade level %s reached"
                                   % (level, prefs.get("currentArcadeLevel")))
        else:
            raise BotFailure("level %d: the won panel says %r" % (level, cleared))
        expected = self.start_gold + ARCADE_REWARD * self.arcade_won
        shown_text = text_of(find_path(tree, "TopBar/coinText")) or ""
        try:
            shown_gold = int(shown_text)
        except ValueError:
            shown_gold = None
        stored_gold = prefs.get("gold")
        if shown_gold != expected or stored_gold != expected:
            self.faults.append("after %s level %d (win %d): expected %d coins, top bar shows %r, stored %r"
                                       % (kind, level, self.played, expected, shown_text, stored_gold))
        self.progress()
        if self.played % RSS_SAMPLE_EVERY == 0:
            rss, hwm = self.game.memory_kib()
            self.rss_samples.append({"levels": self.played, "rss_kib": rss, "hwm_kib": hwm,
                                     "virtual_seconds": round(self.game.frames / FPS, 1)})
            self.note("%d levels (%d arcade, %d random), balance %s, RSS %s KiB"
                      % (self.played, self.arcade_won, self.random_won, stored_gold, rss))


def main(argv=None):
    parser = argparse.ArgumentParser(
        formatter_class=argparse.RawDescriptionHelpFormatter,
        description="Plays Mirabu end to end through the headless automation driver, as a "
                    "player would:\nit reads the board with dump and spells each answer by "
                    "tapping the letter buttons.",
        epilog="The bot reads the level file only to know the answer words (a player reads "
               "them off the pictures);\nthe board, the level on it, the balance and every "
               "tap come from the running game.\n\nExit status: 0 all levels played and every "
               "check held, 1 a check failed or the game got\nstuck, 2 a bad command line, "
               "3 the game process died.")
    parser.add_argument("--levels", type=int, default=10, help="how many levels to play (wins)")
    parser.add_argument("--binary", default=None, help="the mirabu executable (default: ./build/mirabu)")
    parser.add_argument("--data-dir", default=None, help="the game's data folder (default: a fresh one)")
    parser.add_argument("--seed", type=int, default=1, help="the game's random seed")
    parser.add_argument("--report", default=None, help="write a JSON summary to this file")
    parser.add_argument("--level-file", default=None,
                        help="the level file to take the answer words from (default: the built-in "
                             "one); also given to the game so both play the same levels")
    parser.add_argument("--content", default=None, help="the game's content folder, when not the built-in one")
    parser.add_argument("--rate", choices=["no", "remind", "rate"], default="no",
                        help="what the bot answers the rate prompt (default: no)")
    parser.add_argument("--fumble-every", type=int, default=10, metavar="N",
                        help="on every N-th level, shuffle, enter a wrong letter and take it back "
                             "before spelling (default: 10; 0: never)")
    parser.add_argument("--quiet", action="store_true", help="no progress lines on standard error")
    args = parser.parse_args(argv)
    if args.levels < 0:
        parser.error("--levels must be 0 or more")

    binary = args.binary or os.path.join(REPO_ROOT, "build", "mirabu")
    if not os.access(binary, os.X_OK):
        parser.error("no executable game at %s (give one with --binary)" % binary)
    try:
        book = LevelBook(args.level_file or DEFAULT_LEVEL_FILE)
    except (OSError, ValueError, KeyError, TypeError) as e:
        parser.error("cannot read the level file: %s" % e)

    game_args = ["--headless", "--script", "-", "--seed", str(args.seed)]
    if args.data_dir:
        os.makedirs(args.data_dir, exist_ok=True)
        game_args += ["--data-dir", args.data_dir]
    if args.level_file:
        game_args += ["--levels", args.level_file]
    if args.content:
        game_args += ["--content", args.content]

    started = time.monotonic()
    stderr_file = tempfile.NamedTemporaryFile(prefix="mirabu-bot-", suffix=".log", delete=False)
    stderr_file.close()
    game = Game(binary, game_args, stderr_file.name)
    bot = Bot(game, book, args.levels, args.rate, args.fumble_every, not args.quiet)
    failure = None
    died = False
    final_gold = None
    final_shown = None
    try:
        tree, prefs = bot.run()
        final_gold = prefs.get("gold")
        final_shown = text_of(find_path(tree, "TopBar/coinText"))
    except GameDied as e:
        failure, died = str(e), True
    except BotFailure as e:
        failure = str(e)
    rss_end, hwm = game.memory_kib()
    game_cpu = game.cpu_seconds()
    exit_status = None if died else game.close()
    if died:
        game.stderr_file.close()
    try:
        os.unlink(stderr_file.name)
    except OSError:
        pass
    wall = time.monotonic() - started

    expected = None if bot.start_gold is None else bot.start_gold + ARCADE_REWARD * bot.arcade_won
    report = {
        "levels_played": bot.played,
        "arcade_levels_won": bot.arcade_won,
        "random_levels_won": bot.random_won,
        "arcade_levels_available": book.count,
        "start_balance": bot.start_gold,
        "final_balance": final_gold,
        "final_balance_shown": final_shown,
        "expected_balance": expected,
        "faults": bot.faults,
        "wall_seconds": round(wall, 2),
        "wall_ms_per_level": round(1000.0 * wall / bot.played, 2) if bot.played else None,
        "game_cpu_seconds": None if game_cpu is None else round(game_cpu, 2),
        "virtual_seconds": round(game.frames / FPS, 1),
        "frames_per_level": round(game.frames / bot.played, 1) if bot.played else None,
        "peak_rss_kib": hwm,
        "final_rss_kib": rss_end,
        "rss_samples": bot.rss_samples,
        "wrong_letters_taken_back": bot.fumbles,
        "ads_seen": bot.ads_seen,
        "ads_shown": bot.ads_shown,
        "dialogs_answered": bot.dialogs_answered,
        "driver_errors": [e["error"] for e in game.errors][:20],
        "game_exit_status": exit_status,
        "failure": failure,
    }
    if args.report:
        with open(args.report, "w") as f:
            json.dump(report, f, indent=2)
            f.write("\n")
    if not args.quiet:
        print(json.dumps({k: report[k] for k in ("levels_played", "arcade_levels_won", "random_levels_won",
                                                  "final_balance", "wall_seconds", "peak_rss_kib", "failure")}),
              file=sys.stderr)
    if died:
        return 3
    if failure or bot.faults or (expected is not None and final_gold != expected):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
