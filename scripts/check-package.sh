#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it as a user would meet it:
#   scripts/check-package.sh BUILD_DIR
# - every file of a desktop program is in it, its version is the project's, its dependencies
#   were computed;
# - lintian finds no error; the menu entry and the AppStream metadata pass their validators;
# - unpacked into a throwaway root and started offscreen with a throwaway HOME, the program
#   prints its version, refuses a wrong option with exit code 2, and makes its tables in that
#   HOME's data folder (or in the folder --data-dir names), never beside the installed program.
# Exits 77 (skipped) when a Debian packaging tool is missing (scripts/deps.sh installs them).
set -uo pipefail
build=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)

for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
echo "== building the package of version $version"
if ! (cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
deb=$(ls "$work"/out/vendrix_*.deb)
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"

echo "== contents"
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
expected=(
  /usr/bin/vendrix
  /usr/lib/vendrix/plugins/libvendrix_sound.so
  /usr/share/vendrix/help/index.html
  /usr/share/applications/vendrix.desktop
  /usr/share/metainfo/org.example.vendrix.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/vendrix.svg
  /usr/share/man/man1/vendrix.1.gz
  /usr/share/man/ru/man1/vendrix.1.gz
  /usr/share/doc/vendrix/copyright
  /usr/share/doc/vendrix/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/vendrix.png")
done
for file in "${expected[@]}"; do
  grep -qx "$file" "$work/contents" || fail "the package lacks $file"
done

echo "== control fields"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), not $version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for dep in libqt6core6 libqt6widgets6 libsodium23 libsqlite3-0 libqt6sql6-sqlite libqt6sql6-psql; do
  [[ "$depends" == *"$dep"* ]] || fail "Depends lacks $dep"
done

echo "== lintian"
lintian --fail-on error "$deb" 2>&1 | grep -v "running with root privileges" | tee "$work/lintian.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian reports errors"

echo "== validators"
dpkg -x "$deb" "$work/root" || fail "dpkg -x"
desktop="$work/root/usr/share/applications/vendrix.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
for line in '^Name\[ru\]=' '^Comment\[ru\]=' '^Categories=Education;$' '^Keywords=.*typing.*клавиатура' \
            '^Keywords\[ru\]=.*клавиатура.*typing' '^Icon=vendrix$' '^Exec=vendrix$'; do
  grep -q "$line" "$desktop" || fail "the menu entry has no line matching $line"
done
metainfo="$work/root/usr/share/metainfo/org.example.vendrix.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q '<summary xml:lang="ru">' "$metainfo" || fail "no Russian summary in the AppStream metadata"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the AppStream metadata does not name version $version"
for shot in "$root"/docs/screenshot-*.png; do
  grep -q "/$(basename "$shot")</image>" "$metainfo" || fail "the AppStream metadata lacks $(basename "$shot")"
done

echo "== the unpacked program"
program="$work/root/usr/bin/vendrix"
mkdir -m 700 "$work/home" "$work/run"
# The installed program in a clean environment. exec_program replaces the shell that runs it, so
# that started in the background its $! is the program itself, which the kill below then stops.
exec_program() {
  exec env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run" LC_ALL=C.UTF-8 \
    QT_QPA_PLATFORM=offscreen "$program" "$@"
}
run() { (exec_program "$@"); }
out=$(run --version) || fail "--version exits with $?"
echo "$out"
[[ "$out" == *"$version"* ]] || fail "--version does not print $version"
run --no-such-option 2>"$work/err"
code=$?
cat "$work/err"
[ "$code" -eq 2 ] || fail "a wrong option exits with $code, not 2"

# The window runs until it is closed: it is stopped once its tables are made.
tables_made() {
  for table in user.db uprtekst.db bukva.db bukva2.db StatDate.db confusion.db pairs.db; do
    [ -s "$1/$table" ] || return 1
  done
}
start_and_wait() {
  local folder=$1
  shift
  exec_program "$@" >"$work/run.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 300); do
    tables_made "$folder" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep 0.5
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid" 2>/dev/null
  else
    wait "$pid"
    fail "the program ended by itself (exit code $?): $(cat "$work/run.log")"
  fi
  pid=
  tables_made "$folder" || fail "no tables in $folder: $(ls -A "$folder" 2>&1)"
}
data="$work/home/.local/share/Vendrix/vendrix"
start_and_wait "$data"
ls "$data"
ls "$work/root/usr/bin" | grep -q '\.db' && fail "tables were made beside the installed program"
start_and_wait "$work/elsewhere" --data-dir "$work/elsewhere"
ls "$work/elsewhere"

if [ "$status" -eq 0 ]; then
  echo "The package passed every check."
fi
exit $status
