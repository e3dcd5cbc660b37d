#!/usr/bin/env python3
"""Kill soak: SIGKILLs the game at random moments while the bot plays, and checks after
every kill that the store on disk is whole and agrees with the bot's play.

Several lanes run side by side, each with a data folder of its own that lives across its
kills, as one player's phone would. A lane starts the game headless on its folder, lets the
bot (mirabu_bot.py) play, and kills the process after a random delay: a third of the kills
fall in the first 60 ms (start-up: the first-run record, the migrations), the rest anywhere
in the play (spelling, the win and its save, dialogs, ads). After each kill:

  * the store file, when there is one, is a JSON object whose "ints" and "strings" are
    objects (a killed save leaves the old file or the new one, never a mix);
  * the balance is 800 + 4 x (arcade levels won), as the bot never spends: stored
    "gold" = 800 + 4 x ("currentArcadeLevel" - 1);
  * the levels are coherent: 1 <= arcade level <= levels in the file + 1, and a random
    level, when one was drawn, lies among those reached;
  * no acknowledged progress was lost: the stored arcade level is at least the highest one
    the game reported to the bot (its `prefs` replies) before the kill;
  * the bot's own checks of the run held (balance on the top bar and in the store after
    every win, levels in order);
  * the next start continues where the store says: its first arcade win is the stored level.

Now and then a lane whose arcade levels have run out starts over with an empty folder, so
first runs keep being killed too.

    python3 tools/bot/kill_soak.py --binary build/mirabu --kills 10000 --jobs 4

Exit status: 0 every check held, 1 a check failed, 2 a bad command line.
"""

import argparse
import json
import multiprocessing
import os
import random
import shutil
import signal
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirabu_bot  # noqa: E402

FIRST_RUN_GOLD = 800
STORE = "prefs.json"


class Observed(mirabu_bot.Game):
    """The driver connection, remembering the progress the game acknowledged."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.acknowledged_level = None

    def batch(self, commands):
        replies, errors, prefs = super().batch(commands)
        level = prefs.get("currentArcadeLevel")
        if isinstance(level, int) and (self.acknowledged_level is None or level > self.acknowledged_level):
            self.acknowledged_level = level
        return replies, errors, prefs


def read_store(folder):
    """(ints, note): the store's integers, or None when there is no store file; a note
    when the file is not whole."""
    path = os.path.join(folder, STORE)
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return None, None
    try:
        doc = json.loads(data.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as e:
        return None, "the store is not whole (%s): %r" % (e, data[:120])
    if not isinstance(doc, dict) or not isinstance(doc.get("ints"), dict) or not isinstance(doc.get("strings"), dict):
        return None, "the store lacks its ints or strings: %r" % data[:120]
    return doc["ints"], None


def check_store(ints, acknowledged, level_count):
    """The faults of a store read after a kill; `ints` None means no store was written yet."""
    faults = []
    if ints is None:
        # Nothing was saved yet: the next start is a first run, which is only right when the
        # game had acknowledged nothing beyond a first run's record.
        if acknowledged is not None and acknowledged > 1:
            faults.append("the store is gone although level %d was acknowledged" % acknowledged)
        return faults
    level, gold = ints.get("currentArcadeLevel"), ints.get("gold")
    if not isinstance(level, int) or not isinstance(gold, int):
        return ["the store has no arcade level or balance: %r" % ints]
    if not 1 <= level <= level_count + 1:
        faults.append("the stored arcade level %d lies outside 1..%d" % (level, level_count + 1))
    if gold != FIRST_RUN_GOLD + mirabu_bot.ARCADE_REWARD * (level - 1):
        faults.append("stored balance %d, but %d arcade levels were won (expected %d)"
                      % (gold, level - 1, FIRST_RUN_GOLD + mirabu_bot.ARCADE_REWARD * (level - 1)))
    random_level = ints.get("currentRandomLevel", -1)
    if random_level != -1 and not 1 <= random_level <= max(1, min(level - 1, level_count)):
        faults.append("the stored random level %s is not among the %d reached" % (random_level, level - 1))
    if acknowledged is not None and level < acknowledged:
        faults.append("acknowledged progress lost: level %d was reported, the store holds %d" % (acknowledged, level))
    return faults


def lane(args):
    """One data folder, killed `kills` times. Returns its tally."""
    index, kills, binary, seed, max_delay, work, level_file, content = args
    rng = random.Random(seed * 1000003 + index)
    book = mirabu_bot.LevelBook(level_file)
    folder = os.path.join(work, "lane-%d" % index)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    tally = {"kills": 0, "starts": 0, "fresh_starts": 1, "levels_won": 0, "kills_in_start_up": 0,
             "kills_leaving_temp_file": 0, "kills_before_first_save": 0, "faults": []}
    stored_level = None  # what the store held after the last kill
    stderr_path = os.path.join(work, "lane-%d.stderr" % index)

    def fault(message):
        tally["faults"].append("lane %d, kill %d: %s" % (index, tally["kills"], message))

    while tally["kills"] < kills and len(tally["faults"]) < 5:
        if stored_level is not None and stored_level > book.count and rng.random() < 0.2:
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
            stored_level = None
            tally["fresh_starts"] += 1
        game_args = ["--headless", "--script", "-", "--seed", str(rng.randrange(1, 1 << 31)), "--data-dir", folder]
        if content:
            game_args += ["--content", content]
        game = Observed(binary, game_args, stderr_path)
        tally["starts"] += 1
        bot = mirabu_bot.Bot(game, book, 1 << 30, "no", 10, False)
        if stored_level is not None and stored_level <= book.count:
            bot.last_arcade_level = stored_level - 1  # the next win must be the stored level
        early = rng.random() < 1 / 3
        delay = rng.uniform(0.0, 0.06) if early else rng.uniform(0.06, max_delay)
        timer = threading.Timer(delay, lambda pid=game.proc.pid: os.kill(pid, signal.SIGKILL))
        timer.start()
        try:
            bot.run()
            fault("the bot stopped playing on its own")
        except mirabu_bot.GameDied:
            pass
        except mirabu_bot.BotFailure as e:
            fault("the bot failed before the kill: %s" % e)
        timer.join()
        code = game.proc.wait()
        game.stderr_file.close()
        if code != -signal.SIGKILL:
            fault("the game ended with status %s before it was killed" % code)
            with open(stderr_path, errors="replace") as f:
                tail = f.read()[-1500:].strip()
            if tail:
                fault("its stderr: " + tail)
            break
        tally["kills"] += 1
        tally["kills_in_start_up"] += early
        tally["levels_won"] += bot.played
        for f in bot.faults:
            fault("the bot's check: " + f)
        if any(name.startswith(STORE + ".tmp") for name in os.listdir(folder)):
            tally["kills_leaving_temp_file"] += 1
        ints, note = read_store(folder)
        if note:
            fault(note)
            break
        if ints is None:
            tally["kills_before_first_save"] += 1
        for f in check_store(ints, game.acknowledged_level, book.count):
            fault(f)
        stored_level = ints.get("currentArcadeLevel") if ints else None
    shutil.rmtree(folder, ignore_errors=True)
    try:
        os.unlink(stderr_path)
    except OSError:
        pass
    return tally


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--kills", type=int, default=100, help="kills in all (default 100)")
    parser.add_argument("--jobs", type=int, default=2, help="lanes side by side (default 2)")
    parser.add_argument("--binary", default=os.path.join(mirabu_bot.REPO_ROOT, "build", "mirabu"))
    parser.add_argument("--seed", type=int, default=1, help="seed of the kill moments and the games")
    parser.add_argument("--max-delay", type=float, default=0.5,
                        help="latest kill, in wall seconds after the start (default 0.5)")
    parser.add_argument("--content", default=None,
                        help="the game's content folder (default: the game's own); its Jsons/levels.json"
                             " gives the bot the answers")
    parser.add_argument("--report", default=None, help="write the figures as JSON to this file")
    args = parser.parse_args(argv)
    if args.kills < 1 or args.jobs < 1 or args.max_delay <= 0.06:
        parser.error("--kills and --jobs must be 1 or more, --max-delay more than 0.06")
    if not os.access(args.binary, os.X_OK):
        parser.error("no executable game at %s" % args.binary)

    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="mirabu-kill-soak-")
    jobs = min(args.jobs, args.kills)
    shares = [args.kills // jobs + (1 if i < args.kills % jobs else 0) for i in range(jobs)]
    level_file = os.path.join(args.content, "Jsons", "levels.json") if args.content else mirabu_bot.DEFAULT_LEVEL_FILE
    tasks = [(i, shares[i], args.binary, args.seed, args.max_delay, work, level_file, args.content)
             for i in range(jobs)]
    try:
        with multiprocessing.Pool(jobs) as pool:
            tallies = pool.map(lane, tasks, chunksize=1)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    total = {k: sum(t[k] for t in tallies) for k in tallies[0] if k != "faults"}
    total["faults"] = [f for t in tallies for f in t["faults"]]
    total["lanes"] = jobs
    total["wall_seconds"] = round(time.monotonic() - started, 1)
    text = json.dumps(total, indent=2)
    print(text)
    if args.report:
        with open(args.report, "w") as f:
            f.write(text + "\n")
    return 1 if total["faults"] or total["kills"] < args.kills else 0


if __name__ == "__main__":
    sys.exit(main())
