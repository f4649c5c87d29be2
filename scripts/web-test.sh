#!/usr/bin/env bash
# Builds the browser version (scripts/web.sh) and plays it in headless Chromium
# (tests/web/web_test.py): first frame, drags, an autoplay match, a reload, a hidden tab.
# WEB_FIGURES=FILE keeps the figures measured (download size, first frame, frame rate).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh
exec tests/web/web_test.py build-web/site
