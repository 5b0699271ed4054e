#!/usr/bin/env bash
# Guards the layering of the code: includes must run only downward, so no two code folders may
# include each other, directly or through other folders. A folder is the directory a file sits
# in; an include "x/y/z.h" points at the folder x/y under src/.
#
#   check_layers.sh SOURCE_ROOT      (the folder that holds src/)
#
# On a failure it prints the folders of the circle and every include edge between folders.
set -euo pipefail
root=${1:?usage: check_layers.sh SOURCE_ROOT}
cd "$root/src"

folder_edges() {
  local file from included to
  find . \( -name '*.h' -o -name '*.cpp' \) -print | sort | while read -r file; do
    from=$(dirname "${file#./}")
    sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*/\1/p' "$file" |
      while read -r included; do
        to=$(dirname "$included")
        if [ "$to" = "." ]; then to=$from; fi  # a header beside the file
        if [ "$from" != "$to" ]; then echo "$from $to"; fi
      done
  done | sort -u
}

edges=$(folder_edges)
# tsort orders the folders so that each comes before the folders it includes; when no such
# order exists it names the folders of a loop on standard error.
loop=$(printf '%s\n' "$edges" | tsort 2>&1 >/dev/null || true)
if [ -n "$loop" ]; then
  echo "Folders include each other (a circle in the layering):"
  printf '%s\n' "$loop" | sed -n '1d; s/^tsort: /  /p'
  echo "Include edges between folders:"
  printf '%s\n' "$edges" | sed 's/^/  /; s/ \([^ ]*\)$/ -> \1/'
  exit 1
fi
echo "Layering: $(printf '%s\n' "$edges" | wc -l) include edges between folders, no circle"
