#!/usr/bin/env bash
# The browser build's check (the last step of scripts/test): builds the page, takes the desktop's
# --screenshot of frame 90 with seed 7, and lets tests/web/page_check.js play the page in headless
# Chromium at 540x960 against it. Skipped, and said so, when Emscripten or Chromium cannot be installed.
# Needs the desktop release build (scripts/build release).
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! bash scripts/web --install-only; then
  echo "web check SKIPPED: Emscripten or Chromium cannot be installed on this machine"
  echo "web: 1 skipped"
  exit 0
fi
started=$(date +%s)
bash scripts/web
echo "web: page built in $(( $(date +%s) - started )) s (libraries included when they were not cached)"

[ -x build/release/trundlo ] || bash scripts/build release trundlo
out=$(mktemp -d "${TMPDIR:-/tmp}/trundlo-web-check.XXXXXX")
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The number conversions web/include adds to the browser toolchain.
em++ -std=c++20 -isystem web/include -sENVIRONMENT=node -sSINGLE_FILE=1 tests/web/charconv_check.cc \
  -o "$out/charconv_check.js"
node "$out/charconv_check.js"

data=$(mktemp -d "${TMPDIR:-/tmp}/trundlo-web-data.XXXXXX")
trap 'rm -rf "$data"' EXIT
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  build/release/trundlo --seed 7 --screenshot "$out/desktop-frame.png" --data-dir "$data" >"$out/desktop.log" 2>&1
timeout 900 node tests/web/page_check.js \
  --page build/web/index.html --desktop-shot "$out/desktop-frame.png" --out "$out" --seed 7 --frame 90
rm -rf "$out"
