#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# install_prefix_test.sh CMAKE BUILD_DIR SOURCE_DIR VERSION VIDEO_MODULE
# Installs the build into a fresh prefix (with a space in it) and runs the installed
# programs from there, the window programs the way their desktop entries start them.
# VIDEO_MODULE: the video writer's module, relative to the prefix.
set -u
cmake=$1 build=$2 source=$3 version=$4 video_module=$5
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/sotrilka prefix"
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

if ! "$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi

assets="$prefix/share/sotrilka"
for f in bin/sotrilka_project_21 bin/sotrilka_lite_21 bin/sotrilka_lab bin/sotrilka_batch; do
    [ -x "$prefix/$f" ] || fail "$f is not installed"
done
for f in share/sotrilka/prostredi1.bmp share/icons/hicolor/scalable/apps/sotrilka.svg \
    share/applications/sotrilka_project_21.desktop share/applications/sotrilka_lite_21.desktop \
    share/applications/sotrilka_lab.desktop; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
done
for f in share/doc/sotrilka/copyright share/doc/sotrilka/changelog.gz \
    share/metainfo/org.example.sotrilka.metainfo.xml \
    share/metainfo/org.example.sotrilka.lite.metainfo.xml \
    share/metainfo/org.example.sotrilka.lab.metainfo.xml; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
done
if [ -d "$build/packaging/man" ]; then
    for program in sotrilka_project_21 sotrilka_lite_21 sotrilka_lab sotrilka_batch; do
        page="$prefix/share/man/man1/$program.1.gz"
        gzip -t "$page" 2>/dev/null || fail "share/man/man1/$program.1.gz is not installed whole"
    done
fi
if [ -d "$source/assets/worlds" ]; then
    [ -d "$assets/worlds" ] || fail "share/sotrilka/worlds is not installed"
fi
# The video writer's module, a library's mode, and nothing beside the programs.
[ -f "$prefix/$video_module" ] || fail "$video_module is not installed"
[ "$(stat -c %a "$prefix/$video_module" 2>/dev/null)" = 644 ] || fail "$video_module is not 0644"
[ -z "$(find "$prefix/bin" -name '*.so')" ] || fail "a module is installed in bin"
[ $failed -eq 0 ] || exit 1

"$prefix/bin/sotrilka_batch" --world "$assets/prostredi1.bmp" --ticks 100 --out "$tmp/x.png" ||
    fail "the installed sotrilka_batch failed"
[ "$(head -c 4 "$tmp/x.png" 2>/dev/null | tail -c 3)" = "PNG" ] || fail "x.png is not a PNG picture"
# --video loads the installed module, found from the program's own folder.
"$prefix/bin/sotrilka_batch" --world "$assets/prostredi1.bmp" --ticks 10 --video "$tmp/x.gif" ||
    fail "the installed sotrilka_batch cannot write a video"
[ "$(head -c 6 "$tmp/x.gif" 2>/dev/null)" = "GIF89a" ] || fail "x.gif is not a GIF picture"

for program in sotrilka_project_21 sotrilka_lite_21 sotrilka_lab; do
    entry="$prefix/share/applications/$program.desktop"
    path=$(sed -n 's/^Path=//p' "$entry")
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    [ "$path" = "$assets" ] || fail "$program.desktop: Path=$path, not $assets"
    [ -f "$path/prostredi1.bmp" ] || fail "$program.desktop: no prostredi1.bmp in Path"
    # As a desktop does: undo the string escapes, split the quoted words, start in Path.
    words=$(printf '%s' "$exec_line" | sed 's/ %f$//; s/\\\\/\\/g')
    eval "set -- $words"
    [ $# -eq 1 ] && [ "$1" = "$prefix/bin/$program" ] || fail "$program.desktop: Exec=$exec_line"
    out=$(cd "$path" && "$@" --version) || fail "$program.desktop: the Exec line did not start"
    [ "$out" = "$program $version" ] || fail "$program.desktop: --version printed '$out'"
done

# The lab answers --help without a display, as its manual page is made from it.
(unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; "$prefix/bin/sotrilka_lab" --help) |
    grep -q '^Usage: sotrilka_lab ' || fail "sotrilka_lab --help failed without a display"

# The world named relative to Path, as the window programs load it.
(cd "$assets" && "$prefix/bin/sotrilka_batch" --world prostredi1.bmp --ticks 1) ||
    fail "sotrilka_batch cannot load prostredi1.bmp from the assets folder"

exit $failed
