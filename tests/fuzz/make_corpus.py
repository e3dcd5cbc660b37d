#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/TARGET/.

The seeds are small, valid inputs of each kind, so that the fuzzer starts from what the game
really reads. Inputs of the targets that use FuzzedDataProvider are laid out as it reads
them: byte strings from the front, numbers from the back."""
import json
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
out_root = os.path.join(here, "corpus")


def write(target, name, data):
    d = os.path.join(out_root, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


levels = json.load(open(os.path.join(root, "content", "Jsons", "levels.json")))["levels"]
small = json.dumps({"levels": levels[:9]})
fixture = open(os.path.join(root, "tests", "data", "levels", "gameplay_levels.json")).read()
gog = json.dumps({"mt": "gog", "ogs": [{"w": 2, "id_amz": "com.mirabu.amazon.a", "id_ggp": "com.mirabu.a"},
                                         {"w": "1", "id_amz": "com.mirabu.amazon.b", "id_ggp": "com.mirabu.b"},
                                         {"w": 0, "id_ggp": "com.mirabu.c"}]})
lf = json.dumps({"mt": "lf", "id": 77, "fbUid": "1234567", "s": "s3cr3t", "g": "250", "cal": 12, "casl": 1,
                 "cabc": 2, "carc": 5, "crl": 4, "crsl": 2, "crbc": 1, "crrc": 3, "rm": 0, "score": "11"})
store = json.dumps({"ints": {"gold": 880, "currentArcadeLevel": 21, "rateMode": 0},
                    "strings": {"dbMode": "mobile", "freeGoldRegenCounter": "1704067260000"}})

# JSON reader: replies, a store, a level file.
for name, text in [("gog", gog), ("lf", lf), ("store", store), ("levels", small),
                   ("mixed", '[1,-2.5e3,"\\u00e9t\\u00e9",true,null,{"a":[[]]}]')]:
    write("json_fuzz", name, text)

# Level catalogue and checker.
write("levels_fuzz", "content", small)
write("levels_fuzz", "fixture", fixture)
write("levels_fuzz", "faults", json.dumps({"levels": [{}, {"ans": "ab", "avc": "AB", "words": ["A"]},
                                                      {"ans": "", "avc": "", "words": ["", ""]}, 7]}))

# Store reader: the backup (up to a "\\n"), then the store; the last byte says whether the
# backup is written at all (odd: yes).
older = store.replace("880", "876").replace("21", "20")
write("prefs_fuzz", "store", store + "\x00")
write("prefs_fuzz", "empty", '{"ints":{},"strings":{}}' + "\x00")
write("prefs_fuzz", "wrong-type", older + "\\n" + '{"ints":{"gold":"880"},"strings":{"dbMode":"mobile"}}' + "\x01")
write("prefs_fuzz", "cut-short", older + "\\n" + store[:70] + "\x01")

# Sibling promotion: reply, then the draw (4 bytes) and the variant (last byte, odd = Amazon).
write("promotion_fuzz", "google", gog.encode() + b"\x00\x00\x00\x05" + b"\x00")
write("promotion_fuzz", "amazon", gog.encode() + b"\x00\x00\x01\x00" + b"\x01")

# Server replies: last byte picks the handler (0 login sync, 1 friends, 2 level file); each
# answer's kind is read from the back before it (0 failed, 1 status 500, 2 or 3 status 200).
OK, E500 = b"\x02", b"\x01"
write("replies_fuzz", "login", lf.encode() + OK + b"\x00")
write("replies_fuzz", "login-500", lf.encode() + E500 + b"\x00")
friends = json.dumps({"data": [{"id": "10", "name": "Ann"}, {"id": "20", "name": "Bo"}]})
scores = json.dumps({"mt": "gfsswg", "fss": {"10": 5, "20": "7"}})
write("replies_fuzz", "friends", json.dumps({"name": "Me"}) + "\\n" + friends + "\\n" + scores + "\x02" + "\x01")
flv = json.dumps({"mt": "flv", "ver": "37"})
write("replies_fuzz", "level-file", (flv + "\\n" + small).encode() + OK + OK + b"\x02")

# A board: the level file in the middle; at the back the script's length in actions, then the
# level (1 + byte % 8). Each action is a kind byte and a pick byte, read from the back.
KINDS = {"button": 0, "slot": 1, "answer": 2, "char": 3, "delete": 4, "space": 5, "shuffle": 6, "clear": 7,
         "continue": 8, "hints": 9, "frames": 10, "wait": 11}


def board(actions, level, text):
    script = b""
    for kind, pick in reversed(actions):
        script += bytes([KINDS[kind], pick])
    return script + text.encode() + bytes([len(actions), level - 1])


write("board_fuzz", "win", board([("frames", 30), ("answer", 0), ("wait", 200), ("continue", 0), ("frames", 30)],
                                 1, small))
write("board_fuzz", "fumble", board([("button", 3), ("button", 1), ("slot", 0), ("delete", 1), ("shuffle", 0),
                                     ("hints", 0), ("frames", 40), ("button", 2), ("clear", 0), ("char", 65)], 3, small))
write("board_fuzz", "fixture", board([("answer", 0), ("wait", 250), ("space", 1), ("frames", 59)], 2, fixture))
