#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# desktop_entries_test.sh CMAKE BUILD_DIR
# Installs with prefix /usr under a staging DESTDIR, as the Debian package does, and
# validates the desktop entries: they name /usr, never the staging folder.
set -u
cmake=$1 build=$2
if ! command -v desktop-file-validate >/dev/null 2>&1; then
    echo "desktop-file-validate is not installed (Debian package desktop-file-utils)"
    exit 77
fi
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

if ! DESTDIR="$tmp/root" "$cmake" --install "$build" --prefix /usr >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi

for program in sotrilka_project_21 sotrilka_lite_21 sotrilka_lab; do
    entry="$tmp/root/usr/share/applications/$program.desktop"
    # Errors, warnings and hints fail: one with two main categories (Education and
    # Science) would be listed twice in some menus.
    if ! desktop-file-validate "$entry" >"$tmp/validate.log" 2>&1 ||
        [ -s "$tmp/validate.log" ]; then
        cat "$tmp/validate.log"
        fail "$program.desktop does not validate"
    fi
    grep -qx "Path=/usr/share/sotrilka" "$entry" || fail "$program.desktop: $(grep ^Path= "$entry")"
    if [ "$program" = sotrilka_lab ]; then
        # The lab takes the file it is opened with: saved runs and pictures.
        grep -qx "Exec=/usr/bin/$program %f" "$entry" || fail "$program.desktop: $(grep ^Exec= "$entry")"
        grep -qx "MimeType=application/x-sotrilka-run;image/bmp;image/png;" "$entry" ||
            fail "$program.desktop: $(grep ^MimeType= "$entry")"
    else
        grep -qx "Exec=/usr/bin/$program" "$entry" || fail "$program.desktop: $(grep ^Exec= "$entry")"
    fi
done
[ -f "$tmp/root/usr/share/mime/packages/sotrilka-run.xml" ] || fail "no MIME type of saved runs"
[ -f "$tmp/root/usr/share/sotrilka/prostredi1.bmp" ] || fail "no prostredi1.bmp in /usr/share/sotrilka"

exit $failed
