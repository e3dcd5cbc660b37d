#!/bin/bash
# The page in a real browser: builds build-web/ (./web.sh --build-only), installs Debian's
# chromium and the pinned puppeteer-core (tests/web/package-lock.json) when missing, and
# runs tests/web/*.test.mjs with node's test runner. Screenshots go to build-web/shots/
# (or MIRABU_WEB_SHOTS).
set -euo pipefail
cd "$(dirname "$0")/../.."
./web.sh --build-only
tools/setup.sh chromium nodejs
command -v npm >/dev/null 2>&1 || tools/setup.sh npm
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node --test tests/web/
