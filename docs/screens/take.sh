#!/usr/bin/env bash
# Takes the screenshots of docs/screens with the release build in a 1280x720 window (under
# xvfb-run when there is no display) and puts the five showroom cars into one picture.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
sed "s|OUT|$out|g" docs/screens/take.tarmac > "$out/take.tarmac"
run=(build/release/tarmac --prefs "$out/progress.db" --window 1280x720 --script "$out/take.tarmac")
if [ -z "${DISPLAY:-}" ]; then run=(xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"); fi
"${run[@]}" > "$out/log.txt" 2>&1
python3 docs/screens/montage.py "$out"/showroom_{0,1,2,3,4}.png docs/screens/showroom_cars.png
for shot in main_menu level_1_start level_1_slide level_2_dusk level_6_night; do
  python3 docs/screens/montage.py --copy "$out/$shot.png" "docs/screens/$shot.png"
done
