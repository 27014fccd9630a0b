#!/bin/sh
# Every option that `vendrix --help` names, in Russian and in English, is described in each of the
# manual pages given.
#   scripts/check-man.sh PROGRAM PAGE...
set -eu
program=$1
shift
help=$( (LC_ALL=C.UTF-8 "$program" --help; LC_ALL=en_US.UTF-8 LANGUAGE=en "$program" --help) 2>&1)
options=$(printf '%s\n' "$help" | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | sed 's/^[ ,]*//' | sort -u)
if [ -z "$options" ]; then
    echo "check-man: no options found in the output of $program --help" >&2
    exit 1
fi
missing=0
for page in "$@"; do
    # The page's text with roff's escaped hyphens as plain ones.
    text=$(sed 's/\\-/-/g' "$page")
    for option in $options; do
        if ! printf '%s\n' "$text" | grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)"; then
            echo "check-man: $page does not describe $option" >&2
            missing=1
        fi
    done
done
if [ "$missing" -ne 0 ]; then
    exit 1
fi
echo "check-man: $(printf '%s\n' "$options" | wc -l) options described in $# pages"
