#!/usr/bin/env bash
# Writes the release archives into OUT_DIR from a Linux build and a Windows cross build:
#   vexlit-<version>-windows-x64.zip       vexlit.exe, vexlit.txt, screenshot.png
#   vexlit-<version>-linux-x86_64.tar.gz   vexlit, vexlit.txt, screenshot.png
# each holding one folder of the archive's name. With "video", also
#   vexlit-<version>-1920x1080-60fps.mp4   the whole show with its soundtrack.
# The version is the one the Linux binary reports; an archive is written whole or not at all.
# Usage: release/make_release.sh BUILD_DIR WINDOWS_BUILD_DIR OUT_DIR [video]
set -euo pipefail

die() {
    echo "release: $*" >&2
    exit 1
}

[ $# -ge 3 ] && [ $# -le 4 ] || die "usage: release/make_release.sh BUILD_DIR WINDOWS_BUILD_DIR OUT_DIR [video]"
build=$1
windows_build=$2
out=$3
video=${4:-}
[ -z "$video" ] || [ "$video" = video ] || die "unknown request '$video' (only 'video')"
here=$(cd "$(dirname "$0")" && pwd)
binary=$build/src/app/vexlit
exe=$windows_build/src/app/vexlit.exe
capture=$build/tools/vexlit-capture/vexlit-capture
for file in "$binary" "$exe" "$capture"; do [ -f "$file" ] || die "no $file (build it first)"; done

version_line=$("$binary" --version) || die "$binary --version failed"
version=${version_line#vexlit }
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || die "$binary reports no version: '$version_line'"
grep -aqx "$version_line" <(strings "$exe") || die "$exe is not version $version: rebuild it"

mkdir -p "$out"
stage=$(mktemp -d "$out/.release.XXXXXX")
trap 'rm -rf "$stage"' EXIT

# Every file in the archives carries the time of the source's last commit, so that the same
# source gives the same archives.
stamp=$(git -C "$here" log -1 --format=%ct 2>/dev/null || date +%s)

# The Debian packages of the shared libraries the binary names, and the GL library and drivers
# SDL loads when it opens the window.
packages=$(
    readelf -d "$binary" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | while read -r library; do
        path=$(ldconfig -p | awk -v l="$library" '$1 == l && /x86-64/ { print $NF; exit }')
        [ -n "$path" ] || die "no $library on this machine"
        # dpkg knows a library by one of its names: the linker's, or the file it resolves to.
        owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null) ||
            die "no Debian package holds $path"
        echo "${owner%%:*}"
    done | sort -u | tr '\n' ' '
)
[ -n "$packages" ] || die "cannot tell the Debian packages $binary needs"
packages="${packages}libgl1 libgl1-mesa-dri"

echo "release: vexlit $version: screenshot"
"$capture" --time 116.5 --size 1280x720 --out "$stage/screenshot.png" >/dev/null

echo "release: vexlit.txt"
"$binary" --help | sed 's/^/  /' >"$stage/usage.txt"
awk -v version="$version" -v packages="$packages" -v usage="$stage/usage.txt" '
    /@USAGE@/ { while ((getline line < usage) > 0) print line; next }
    { gsub(/@VERSION@/, version); gsub(/@PACKAGES@/, packages); print }
' "$here/vexlit.txt.in" >"$stage/vexlit.txt"
# Windows readers get Windows line ends.
sed 's/$/\r/' "$stage/vexlit.txt" >"$stage/vexlit-crlf.txt"

windows=vexlit-$version-windows-x64
linux=vexlit-$version-linux-x86_64
mkdir "$stage/$windows" "$stage/$linux"
cp "$exe" "$stage/$windows/vexlit.exe"
cp "$stage/vexlit-crlf.txt" "$stage/$windows/vexlit.txt"
strip -o "$stage/$linux/vexlit" "$binary"
cp "$stage/vexlit.txt" "$stage/$linux/vexlit.txt"
cp "$stage/screenshot.png" "$stage/$windows/screenshot.png"
cp "$stage/screenshot.png" "$stage/$linux/screenshot.png"
find "$stage/$windows" "$stage/$linux" -exec touch -h -d "@$stamp" {} +

echo "release: $out/$windows.zip"
(cd "$stage" && TZ=UTC zip -q -X -r "$windows.zip" "$windows")
echo "release: $out/$linux.tar.gz"
tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" -cf - "$linux" |
    gzip -n -9 >"$stage/$linux.tar.gz"
mv "$stage/$windows.zip" "$out/$windows.zip"
mv "$stage/$linux.tar.gz" "$out/$linux.tar.gz"

if [ -n "$video" ]; then
    name=vexlit-$version-1920x1080-60fps.mp4
    echo "release: $out/$name (the whole show, offscreen, with its soundtrack)"
    # The capture tool shows its own progress and moves the finished file into place.
    "$capture" --size 1920x1080 --from 0 --to 154 --fps 60 --out "$out/$name"
fi
ls -l "$out" | sed -n 's/^.* \(vexlit-.*\)$/release: wrote \1/p'
