#!/usr/bin/env bash
# The release as a user gets it: release/make_release.sh writes both archives, which unpack
# into fresh folders holding exactly the executable, vexlit.txt and the screenshot; the Linux
# binary from its archive runs with --window 640x360 --no-sound, and the Windows one under
# Wine with the same flags, each showing a 640-pixel-wide window that Escape ends with code 0.
# The Linux binary needs only the shared libraries vexlit.txt names, which every desktop
# distribution ships, and no newer glibc than it says.
# Usage: release_test.sh PREFIX_PATH_FILE BUILD_DIR WINDOWS_BUILD_DIR SEND_KEY VERSION
prefix_template=$(cat "$1")
build=$2
windows_build=$3
send_key=$4
version=$5
work=$(mktemp -d)
source "$(dirname "$0")/../wine/wine_env.sh"
start_xvfb
unset WAYLAND_DISPLAY

"$(dirname "$0")/../../release/make_release.sh" "$build" "$windows_build" "$work/dist" >"$work/release.log" 2>&1 ||
    fail "make_release.sh failed: $(cat "$work/release.log")"
windows=vexlit-$version-windows-x64
linux=vexlit-$version-linux-x86_64
[ "$(ls "$work/dist")" = "$(printf '%s\n' "$linux.tar.gz" "$windows.zip")" ] ||
    fail "dist holds: $(ls -A "$work/dist")"

mkdir "$work/win" "$work/linux"
unzip -q "$work/dist/$windows.zip" -d "$work/win" || fail "the zip does not unpack"
tar -xzf "$work/dist/$linux.tar.gz" -C "$work/linux" || fail "the tarball does not unpack"
[ "$(cd "$work/win" && find . -type f | sort | tr '\n' ' ')" = "./$windows/screenshot.png ./$windows/vexlit.exe ./$windows/vexlit.txt " ] ||
    fail "the zip holds: $(cd "$work/win" && find . | sort | tr '\n' ' ')"
[ "$(cd "$work/linux" && find . -type f | sort | tr '\n' ' ')" = "./$linux/screenshot.png ./$linux/vexlit ./$linux/vexlit.txt " ] ||
    fail "the tarball holds: $(cd "$work/linux" && find . | sort | tr '\n' ' ')"

# One info file for both, with Windows line ends in the zip; it names the version, every flag
# the binary knows and the packages to install.
info=$work/linux/$linux/vexlit.txt
cmp -s <(tr -d '\r' <"$work/win/$windows/vexlit.txt") "$info" || fail "the two vexlit.txt differ"
head -n1 "$info" | grep -q "^vexlit $version," || fail "vexlit.txt does not open with the version: $(head -n1 "$info")"
for flag in --window --fullscreen --display --aspect --no-sound --loop --help --version; do
    grep -q -- "  $flag" "$info" || fail "vexlit.txt does not explain $flag"
done
grep -q '^  sudo apt-get install .*libsdl2-2.0-0.*libgl1-mesa-dri' "$info" || fail "vexlit.txt names no packages"

# The Linux binary needs no library vexlit.txt does not name, nor one that some distribution
# lacks or names otherwise (stb, libgsm, ImGui and the C++ library are built in), nor a newer
# glibc than it says.
binary=$work/linux/$linux/vexlit
named=$(sed -n '/^Linux run-time libraries/,/^Files/p' "$info" | grep -o '[A-Za-z0-9_.+-]*\.so\.[0-9]*' | sort -u)
everywhere="ld-linux-x86-64.so.2 libSDL2-2.0.so.0 libX11.so.6 libc.so.6 libgcc_s.so.1 libm.so.6"
[ "$(echo $named)" = "$everywhere" ] || fail "vexlit.txt names the libraries $(echo $named), not $everywhere"
needed=$(readelf -d "$binary" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "readelf reads no needed libraries from $binary"
for library in $needed; do
    [[ " $everywhere " == *" $library "* ]] || fail "the Linux binary needs $library, which vexlit.txt does not name"
done
glibc=$(objdump -T "$binary" | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -uV | tail -n1)
said=$(grep -o 'glibc [0-9.]*[0-9] or newer' "$info" | grep -o '[0-9][0-9.]*')
[ -n "$said" ] || fail "vexlit.txt names no oldest glibc"
[ "$(printf '%s\n' "$glibc" "$said" | sort -V | tail -n1)" = "$said" ] ||
    fail "the Linux binary needs glibc $glibc, vexlit.txt says $said"
# The examples are typed in the unpacked folder, where the Linux show is ./vexlit.
sed -n '/^Examples/,/^$/p' "$info" | grep -q '^ *vexlit ' && fail "vexlit.txt's examples type vexlit, not ./vexlit"
size=$(identify -format '%wx%h' "$work/linux/$linux/screenshot.png") || fail "the screenshot is no image"
[ "$size" = 1280x720 ] || fail "the screenshot is $size"

title='^vexlit 2026 b220$'
# Runs the command with --window 640x360 --no-sound, waits for its window and ends it with Escape.
run_and_escape() {  # what, key sender, command...
    local what=$1 keys=$2 pid id= code
    shift 2
    "$@" --window 640x360 --no-sound >"$work/run.log" 2>&1 &
    pid=$!
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | tail -n1)
        [ -n "$id" ] && break
        kill -0 $pid 2>/dev/null || fail "$what ended before its window appeared: $(cat "$work/run.log")"
        sleep 0.05
    done
    [ -n "$id" ] || fail "$what showed no window"
    sleep 1
    id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | tail -n1)
    local geometry
    geometry=$(xdotool getwindowgeometry "$id" | sed -n 's/ *Geometry: //p')
    [ "${geometry%x*}" = 640 ] || fail "$what opened a $geometry window"
    if [ "$keys" = xdotool ]; then xdotool key --window "$id" Escape; else "$keys" "$id" Escape; fi
    for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill -0 $pid 2>/dev/null && { kill $pid; fail "$what did not end on Escape"; }
    wait $pid
    code=$?
    [ $code -eq 0 ] || fail "$what ended with code $code: $(cat "$work/run.log")"
}

run_and_escape "the Linux binary" "$send_key" "$work/linux/$linux/vexlit"
make_prefix
run_and_escape "vexlit.exe under Wine" xdotool wine "$work/win/$windows/vexlit.exe"
echo "release test: both archives of $version unpack to the executable, vexlit.txt and the screenshot;" \
    "each executable shows its 640-pixel-wide window and ends with code 0 on Escape"
