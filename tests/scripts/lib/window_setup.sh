# Sourced by the scripts that drive the real window: the binary and the repository's root
# from the command line, a skip when no virtual display server is installed, and a
# scratch folder removed at exit.
set -u
bin=$1
root=$2
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "skipped: xvfb-run is not installed"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
