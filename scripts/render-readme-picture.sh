#!/usr/bin/env bash
# Renders docs/first_analysis.png, the README's picture of a first analysis:
# the program opens the reference project, runs "Grid auto search" over a centre
# grid and the main window is saved as it shows the critical circle. Run it after
# a change to how the window draws, and commit the picture.
#
#   scripts/render-readme-picture.sh [BUILD_DIR]     (default: build-test)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-test}"
cmake --build "$build" --target test_app_ui -j "${JOBS:-4}"
ORV_WRITE_DOCS=1 QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 \
  "$build/tests/app/ui/test_app_ui" \
  --gtest_filter='CalculationWindow.TheReadmePictureShowsTheCriticalCircleOfTheReferenceProject'
echo "wrote docs/first_analysis.png"
