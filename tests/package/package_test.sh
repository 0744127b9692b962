#!/usr/bin/env bash
# package_test.sh — builds the Debian package with cpack, checks it with lintian, unpacks it with dpkg -x
# into a scratch root (as an installation, away from the build folder, so that the programs must find their
# data through ../share/tannix) and runs both programs from there: a contact sheet and frames from
# tannix-render, a short windowed run of tannix on a private X server. It does not install the package into
# the system: that would need root and would change the machine. What the manual pages say is checked by
# man_pages_test.py.
# usage: package_test.sh CPACK_CONFIG SCRATCH_DIR
set -euo pipefail

config=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The width of a PNG, from its IHDR chunk (bytes 16 to 19, big-endian).
png_width() {
    od -An -tu1 -j16 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'
}

cpack --config "$config" -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack could not build the package"; }
debs=("$scratch"/package/tannix_*.deb)
[ -f "${debs[0]}" ] || fail "no tannix_*.deb in $scratch/package"
deb=${debs[0]}

# The package's name and dependencies: the programs' libraries, found by dpkg-shlibdeps, and the programs
# and fonts they run or read.
[ "$(dpkg-deb -f "$deb" Package)" = tannix ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in ffmpeg fonts-liberation libgl1 libsdl2 libavformat59 libavcodec59 libswresample4 libpulse0; do
    [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

# Debian's own check of the package finds no errors; its warnings and notes, if any, go to the log.
lintian --allow-root --display-info "$deb" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log"; fail "lintian finds errors in the package"; }
[ ! -s "$scratch/lintian.log" ] || cat "$scratch/lintian.log"

# Exactly the programs, the GStreamer element, their data and their documentation, nothing of the tests, benchmarks or the asset
# generator.
dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sort >"$scratch/files"
{
    echo ./usr/bin/tannix
    echo ./usr/bin/tannix-render
    echo ./usr/lib/x86_64-linux-gnu/gstreamer-1.0/libgsttannix.so
    echo ./usr/share/applications/tannix.desktop
    echo ./usr/share/doc/tannix/changelog.gz
    echo ./usr/share/doc/tannix/copyright
    echo ./usr/share/icons/hicolor/scalable/apps/tannix.svg
    echo ./usr/share/man/man1/tannix-render.1.gz
    echo ./usr/share/man/man1/tannix.1.gz
    for n in $(seq 1 23); do echo "./usr/share/tannix/Pelagor/Pelagor$n.jpg"; done
    echo ./usr/share/tannix/Pelagor/face.3ds
    echo ./usr/share/tannix/plugin.ini
} | sort >"$scratch/expected"
diff -u "$scratch/expected" "$scratch/files" || fail "the package holds other files than expected"

root=$scratch/root
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/tannix.desktop" || fail "desktop entry"

# The documentation compressed as Debian's gzip -9n does: the header names no file and no time, and says
# the best compression (byte 3 the flags, 4 to 7 the time, 8 the compression).
doc=$root/usr/share/doc/tannix
for gz in "$doc/changelog.gz" "$root"/usr/share/man/man1/*.gz; do
    [ "$(od -An -tx1 -j3 -N6 "$gz" | tr -d ' \n')" = 000000000002 ] ||
        fail "$gz is not compressed with gzip -9n"
done
# The changelog's first entry is this version, signed by the package's maintainer, who is also the
# copyright file's contact.
zcat "$doc/changelog.gz" >"$scratch/changelog"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ $maintainer == *' <'*@*'>' ]] || fail "the maintainer has no address: $maintainer"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$(dpkg-deb -f "$deb" Version)" ] ||
    fail "the changelog's first entry is not the package's version"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Maintainer)" = "$maintainer" ] ||
    fail "the changelog is not signed by the package's maintainer"
grep -qx "Upstream-Contact: $maintainer" "$doc/copyright" || fail "the copyright file's contact"

bin=$root/usr/bin
[ ! -e "$bin/Pelagor" ] || fail "the pictures must not sit beside the programs here"
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME"

for program in tannix tannix-render; do
    "$bin/$program" --help >"$scratch/help" || fail "$program --help"
    grep -q 'share/tannix' "$scratch/help" || fail "$program --help does not name share/tannix"
    grep -q 'tannix/plugin.ini' "$scratch/help" || fail "$program --help does not name the user's settings"
done

# The GStreamer element draws from the package's own pictures, found from its plugin folder.
GST_PLUGIN_PATH=$root/usr/lib/x86_64-linux-gnu/gstreamer-1.0 GST_REGISTRY=$scratch/registry.bin \
    gst-launch-1.0 -q audiotestsrc num-buffers=3 ! tannix ! video/x-raw,width=64,height=48 ! fakesink \
    >"$scratch/gst.log" 2>&1 || { cat "$scratch/gst.log"; fail "the GStreamer element"; }

# The contact sheet: every scene with its pictures, read from ../share/tannix.
"$bin/tannix-render" --signal beat --contact-sheet "$scratch/sheet.png" --size 640x480 --duration 0.1 --fps 10 \
    --quiet 2>"$scratch/render.err" || { cat "$scratch/render.err"; fail "contact sheet"; }
[ ! -s "$scratch/render.err" ] || { cat "$scratch/render.err"; fail "the renderer complained"; }
[ "$(head -c 8 "$scratch/sheet.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "not a PNG"
[ "$(stat -c %s "$scratch/sheet.png")" -gt 100000 ] || fail "the contact sheet is nearly empty"

# The shipped settings file is the one in share/tannix (made 640 wide here to tell it from the built-in
# 1024), and a user's own plugin.ini in the XDG config folder is read instead of it.
sed -i 's/^width=.*/width=640/; s/^height=.*/height=480/' "$root/usr/share/tannix/plugin.ini"
frame_width() {
    rm -rf "$scratch/frames"
    "$bin/tannix-render" --signal beat --frames "$scratch/frames" --duration 0.1 --fps 10 --quiet >/dev/null ||
        fail "frames"
    png_width "$scratch/frames/frame_00001.png"
}
[ "$(frame_width)" = 640 ] || fail "the shipped plugin.ini was not read"
mkdir -p "$XDG_CONFIG_HOME/tannix"
printf '[Vellumbra Tannix 2.0b]\nwidth=800\nheight=600\n' >"$XDG_CONFIG_HOME/tannix/plugin.ini"
[ "$(frame_width)" = 800 ] || fail "the user's plugin.ini was not read"
rm "$XDG_CONFIG_HOME/tannix/plugin.ini"

# The player, windowed on a private X server, with the synthetic beat and no sound device.
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    "$bin/tannix" --windowed --signal beat --frames 30 --size 640x480 >"$scratch/player.out" 2>&1 ||
    { cat "$scratch/player.out"; fail "the player"; }
grep -q 'rendered 30 frames' "$scratch/player.out" || { cat "$scratch/player.out"; fail "the player's frames"; }
echo "package test passed: $deb"
