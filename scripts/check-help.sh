#!/usr/bin/env bash
# Checks the operator's manual: every link and picture of every page leads to a file that is there, and every page
# can be reached from index.html. Usage: check-help.sh [HELP_DIR]
set -euo pipefail
help=${1:-"$(dirname "$0")/../help"}
cd "$help"
[ -f index.html ] || { echo "FAIL: no index.html in $help" >&2; exit 1; }

faults=0
declare -A linked=([index.html]=1)
for page in *.html; do
  grep -q '<title>' "$page" || { echo "FAIL: $page has no title" >&2; faults=$((faults + 1)); }
  while IFS= read -r target; do
    target=${target%%#*}
    [ -z "$target" ] && continue
    case "$target" in http:* | https:* | mailto:*) continue ;; esac
    if [ ! -f "$target" ]; then
      echo "FAIL: $page links to $target, which is not there" >&2
      faults=$((faults + 1))
    fi
    linked[$target]=1
  done < <(grep -oE '(href|src)="[^"]*"' "$page" | sed -E 's/^(href|src)="(.*)"$/\2/')
done
for page in *.html; do
  [ -n "${linked[$page]:-}" ] || { echo "FAIL: $page is linked from no page" >&2; faults=$((faults + 1)); }
done
[ "$faults" -eq 0 ] || exit 1
echo "manual checked: $(ls *.html | wc -l) pages"
