#!/usr/bin/env bash
# Fails when an object of the game library other than the globals' own file has start-up code
# of its own (a global constructed at run time): every other global is constant-initialised
# or made on first use, so that no global depends on the order in which files start up.
# Usage: check-global-construction.sh NM LIBRARY
set -euo pipefail
nm_tool=$1 library=$2
# A sanitizer's own start-up code in every object is named without the _GLOBAL_ prefix.
symbols="$("$nm_tool" -A --defined-only "$library")"
found="$(grep ' _GLOBAL__sub_I_' <<<"$symbols" | cut -d: -f2 | sort -u | grep -vx 'Globals.cpp.o' || true)"
if [ -n "$found" ]; then
  echo "Globals constructed at run time outside src/shell/Globals.cpp (make them constinit or" \
    "function-local statics):"
  echo "$found"
  exit 1
fi
echo "Only Globals.cpp constructs globals at run time."
