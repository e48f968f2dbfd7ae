#!/usr/bin/env bash
# Takes the pictures of the sample's web page that the README and
# docs/outputs.md show, with headless Chromium: the page on a desktop, and on
# a phone with "Show only the new files" ticked.
#
# usage: tools/page_screenshots.sh   (lists the sample first when needed)
set -euo pipefail
cd "$(dirname "$0")/.."
page=build/release/sample-web/FILES.HTML
[ -f "$page" ] || cmake --workflow --preset sample-web >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed 's/id="new-only" class="filter"/id="new-only" class="filter" checked/' "$page" >"$work/new.html"

shot() {  # shot WIDTH,HEIGHT PAGE PICTURE
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size="$1" \
    --screenshot="$3" "file://$(realpath "$2")" 2>/dev/null
}
shot 1280,1240 "$page" docs/sample-page.png
shot 375,1500 "$work/new.html" docs/sample-page-phone.png
