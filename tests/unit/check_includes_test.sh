#!/usr/bin/env bash
# scripts/check-includes on a copy of the tree: the copy as it is passes, and
# each kind of include against the layering, planted one at a time, fails the
# check with the planted line named.
set -euo pipefail
root=$(cd "${1:?source tree}" && pwd)
check="$root/scripts/check-includes"
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT

if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$root" ls-files -z --cached --others --exclude-standard \
    | (cd "$root" && tar --null -cf - -T - 2>/dev/null) | tar -xf - -C "$copy"
else
  (cd "$root" && tar --exclude='./build*' --exclude='./.*' -cf - .) | tar -xf - -C "$copy"
fi
"$check" "$copy" || { echo "the unchanged copy fails the check" >&2; exit 1; }

failures=0
plant() { # file line: appends the line, expects the check to name it, takes it out
  local file="$copy/$1" line="$2" saved="" out
  if [ -e "$file" ]; then saved=$(mktemp) && cp "$file" "$saved"; else mkdir -p "$(dirname "$file")"; fi
  printf '%s\n' "$line" >>"$file"
  if out=$("$check" "$copy" 2>&1); then
    echo "not caught: $1: $line" >&2
    failures=$((failures + 1))
  elif ! grep -qF "$1" <<<"$out"; then
    echo "caught without naming $1: $out" >&2
    failures=$((failures + 1))
  fi
  if [ -n "$saved" ]; then mv "$saved" "$file"; else rm "$file"; fi
}
plant admin/users.h '#include "register/main.h"'            # subsystem -> subsystem
plant reports/chart.cpp '#include "admin/users.h"'          # subsystem -> subsystem
plant exchange/planted.cpp '#include "breeding/planted.h"'  # folders still to come
plant register/main.cpp '#include "app/program.h"'          # anything -> app/
plant data/query.cpp '#include "session/session.h"'         # data/ -> above it
plant data/query.cpp '#include "ui/ui.h"'
plant ui/ui.cpp '#include "reports/output.h"'               # below -> subsystem
plant session/session.cpp '#include "app/program.h"'
plant picture/photo.cpp '#include "register/individual.h"'
plant pedigree/planted.cpp '#include "breeding/planted.h"'
plant elsewhere/planted.cpp '#include "data/query.h"'       # a folder without a place

# What stays allowed: tests may include anything, app/ includes subsystems.
plant_ok() {
  local file="$copy/$1"
  printf '%s\n' "$2" >>"$file"
  "$check" "$copy" || { echo "wrongly refused: $1: $2" >&2; failures=$((failures + 1)); }
}
plant_ok tests/gui/main_test.cpp '#include "app/program.h"'
plant_ok app/program.cpp '#include "admin/users.h"'
plant_ok register/main.cpp '#include "ui/ui.h"'
exit $((failures > 0))
