#!/bin/bash
# The headless driver keeps the terminal quiet: its debug log reaches the `log` command,
# and stderr only with --verbose, line for line what `log` answers.
#   verbose_log.sh MIRABU_BINARY REPO_ROOT
set -u
bin=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Start-up logs a line or more (the servers are out of reach at this address).
printf 'wait 3\nlog\n' >"$work/script"
for mode in quiet verbose; do
    flag=()
    [ $mode = verbose ] && flag=(--verbose)
    "$bin" --headless "${flag[@]}" --server http://127.0.0.1:1 --content "$root/content" \
        --script "$work/script" >"$work/$mode.out" 2>"$work/$mode.err" || fail "$mode run failed"
done
cat "$work/verbose.out" "$work/verbose.err"
[ -s "$work/quiet.err" ] && fail "the quiet run wrote to the terminal: $(cat "$work/quiet.err")"
python3 - "$work" <<'PY' || exit 1
import json, sys
work = sys.argv[1]
logs = {m: json.loads(open(f"{work}/{m}.out").read().splitlines()[-1])["log"] for m in ("quiet", "verbose")}
# What the log holds depends on when the refused connections are noticed (wall time),
# so each run is compared with itself only.
assert logs["quiet"] and logs["verbose"], logs
# The run goes on after `log` answers (a refused connection noticed later is still
# logged before the exit), so the terminal starts with what `log` answered.
err = open(f"{work}/verbose.err").read().splitlines()
assert err[:len(logs["verbose"])] == logs["verbose"], (err, logs["verbose"])
PY
echo "ok"
