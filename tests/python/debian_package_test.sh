#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# debian_package_test.sh CPACK BUILD
# The package python3-sotrilka that cpack makes of this build, installed and removed with
# apt-get in a mount namespace of its own, where temporary layers lie over the system's
# /usr and /var (the system itself is not touched): postinst byte-compiles the module, the
# installed module imports and runs, and after apt-get remove nothing of it is left.
set -eu
cpack=$1 build=$2
if [ "$(id -u)" -ne 0 ]; then
    echo "installing a package needs root"
    exit 77
fi
for tool in dpkg-shlibdeps file unshare; do
    command -v $tool >/dev/null 2>&1 || { echo "FAIL: $tool is not installed"; exit 1; }
done
# cpack and apt-get run without the sanitizer's runtime that a sanitizer build's module
# needs (the interpreter that imports it gets it back).
preload=${LD_PRELOAD:-}
unset LD_PRELOAD
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$cpack" -G DEB -B "$tmp/deb" --config "$build/CPackConfig.cmake" \
    -D CPACK_COMPONENTS_ALL=python >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; exit 1; }
deb=$(ls "$tmp"/deb/python3-sotrilka_*.deb)
mkdir -p "$tmp/usr/up" "$tmp/usr/work" "$tmp/var/up" "$tmp/var/work"
export tmp deb preload
unshare --mount --propagation private sh -eu <<'INSIDE'
for top in usr var; do
    mount -t overlay overlay -o "lowerdir=/$top,upperdir=$tmp/$top/up,workdir=$tmp/$top/work" "/$top"
done
unset PYTHONPATH PYTHONDONTWRITEBYTECODE
site=/usr/lib/python3/dist-packages/sotrilka
apt-get install -y -q --no-install-recommends "$deb" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log"; exit 1; }
cd "$tmp"
where=$(LD_PRELOAD=$preload PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c 'import sotrilka; print(sotrilka.__file__)')
[ "$where" = "$site/__init__.py" ] || { echo "FAIL: sotrilka imported from $where"; exit 1; }
for module in __init__ _cluster _play _raster; do
    ls "$site/__pycache__/$module".cpython-*.pyc >/dev/null 2>&1 ||
        { echo "FAIL: postinst did not byte-compile $module.py"; exit 1; }
done
apt-get remove -y -q python3-sotrilka >"$tmp/remove.log" 2>&1 || { cat "$tmp/remove.log"; exit 1; }
left=$(find "$tmp/usr/up" -type f; find "$tmp/usr/up" "$tmp/var/up/lib/dpkg/info" -name '*sotrilka*')
[ -z "$left" ] || { echo "FAIL: apt-get remove left:"; echo "$left"; exit 1; }
[ ! -e "$site" ] || { echo "FAIL: $site is still there"; exit 1; }
echo "python3-sotrilka installed, byte-compiled, imported and removed without a trace"
INSIDE
