#!/bin/bash
# The page in a real browser: builds build-web/ (./web.sh --build-only), installs Debian's
# chromium and the pinned puppeteer-core (tests/web/package-lock.json) when missing, and
# runs tests/web/*.test.mjs with node's test runner. Screenshots go to build-web/shots/
# (or MIRABU_WEB_SHOTS). Two editions' pages are built beside it into build-web-editions/:
# "named" (an edition's own name) and "broken" (a config.json the game cannot use).
set -euo pipefail
cd "$(dirname "$0")/../.."
./web.sh --build-only
editions=build-web-editions
for edition in named broken; do
    rm -rf "$editions/$edition-content"
    mkdir -p "$editions"
    cp -a content "$editions/$edition-content"
done
echo '{"GameName": "Wordy Pics", "GameId": 77}' >"$editions/named-content/config.json"
echo '{"GameName": "Wordy Pics", "GameId": "fourteen"}' >"$editions/broken-content/config.json"
for edition in named broken; do
    ./web.sh --build-only --content "$editions/$edition-content" --build-dir "$editions/$edition" >/dev/null
done
tools/setup.sh chromium nodejs
command -v npm >/dev/null 2>&1 || tools/setup.sh npm
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node --test tests/web/
