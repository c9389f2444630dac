#!/usr/bin/env bash
# Builds the Debian package in build/ and checks it as Debian and the
# freedesktop specifications do: lintian on the package (no error, no
# warning and no missing hardening feature; other informational tags are
# shown but pass), hardening-check on its programs, desktop-file-validate on
# the menu entry and appstreamcli validate, offline, on the AppStream
# metadata, both as the package installs them. Exits non-zero on any finding.
#   scripts/package.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

chirolux_install_packages
chirolux_build

log="$CHIROLUX_BUILD/cpack.log"
if ! (cd "$CHIROLUX_BUILD" && cpack -G DEB) >"$log" 2>&1; then
  cat "$log" >&2
  echo "package: cpack FAILED (log: $log)" >&2
  exit 1
fi
deb="$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$log")"
if [ ! -f "$deb" ]; then
  cat "$log" >&2
  echo "package: cpack named no package (log: $log)" >&2
  exit 1
fi

failed=0
fail() {
  echo "package: $1 FAILED" >&2
  failed=1
}

# Lintian tells a missing hardening feature only as information; the build
# is meant to have them all.
lintian_log="$CHIROLUX_BUILD/lintian.log"
lintian_status=0
lintian --fail-on error,warning --display-info "$deb" >"$lintian_log" 2>&1 || lintian_status=$?
cat "$lintian_log"
if [ "$lintian_status" -ne 0 ] || grep -q ' hardening-' "$lintian_log"; then
  fail lintian
fi

contents="$(mktemp -d)"
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"

# Each program as Debian's hardening flags make it: stack protector,
# fortified functions, full RELRO with immediate binding, position
# independent. Control flow protection is not among this release's flags.
for program in chirolux chirolux-sim; do
  hardening-check --nocfprotection "$contents/usr/bin/$program" || fail "hardening-check $program"
done

# desktop-file-validate exits 0 on hints as well; any message counts here.
desktop="$contents/usr/share/applications/chirolux.desktop"
findings="$(desktop-file-validate "$desktop" 2>&1)" || true
[ -z "$findings" ] || { printf '%s\n' "$findings"; fail desktop-file-validate; }

# The metadata alone, then with the menu entry and icons it refers to.
appstreamcli validate --no-net "$contents/usr/share/metainfo/example.velmar.chirolux.metainfo.xml" \
  || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$contents" || fail "appstreamcli validate-tree"

[ "$failed" -eq 0 ] || exit 1
echo "package: ${deb#"$CHIROLUX_ROOT/"} passes lintian, hardening-check, desktop-file-validate and appstreamcli validate"
