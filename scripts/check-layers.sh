#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a higher layer. The layers, bottom up:
#   platform <- store <- lesson, students, stats <- trainer <- ui <- app
# A layer may include its own headers and those of the layers below it; lesson, students and
# stats share a rank. Headers are included by their path from src/ ("store/Table.h") or, within
# one folder, by their bare name; a path that climbs out of its folder ("../") is refused.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/src"

rank() {
    case "$1" in
    platform) echo 0 ;;
    store) echo 1 ;;
    lesson | students | stats) echo 2 ;;
    trainer) echo 3 ;;
    ui) echo 4 ;;
    app) echo 5 ;;
    *) echo "" ;;
    esac
}

status=0
while IFS= read -r -d '' file; do
    layer=${file%%/*}
    own=$(rank "$layer")
    if [[ -z $own ]]; then
        echo "$file: folder '$layer' is no layer" >&2
        status=1
        continue
    fi
    while IFS= read -r line; do
        number=${line%%:*}
        target=$(sed -E 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$line")
        if [[ $target == *../* ]]; then
            echo "$file:$number: includes \"$target\" by a path out of its folder" >&2
            status=1
            continue
        fi
        [[ $target == */* ]] || continue
        used=$(rank "${target%%/*}")
        [[ -n $used ]] || continue
        if ((used > own)); then
            echo "$file:$number: $layer includes \"$target\" from a higher layer" >&2
            status=1
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find . \( -name '*.cpp' -o -name '*.h' \) -print0 | sed -z 's|^\./||')

if ((status == 0)); then
    echo "Layers: no include runs from a lower layer to a higher one."
fi
exit $status
