#!/usr/bin/env bash
# Builds the browser version (scripts/web.sh, which installs what it needs) and plays it in
# headless Chromium (tests/web/web_test.py): first frame, drags, an autoplay match, a reload, a
# hidden tab. Every wait in the test has a limit of its own; the whole browser run (the browsers
# and the server with it: timeout signals its process group) is stopped
# after WEB_TEST_SECONDS (default 900) all the same. WEB_FIGURES=FILE keeps the figures
# measured (download size, first frame, frame rate).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh
limit=${WEB_TEST_SECONDS:-900}
status=0
timeout --kill-after=30 "$limit" tests/web/web_test.py build-web/site || status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "web-test: the browser tests did not end within $limit s" >&2
fi
exit "$status"
