#!/usr/bin/env bash
# desktop-entry.sh BUILD: installs the build into a folder of its own and checks what the desktop
# reads of it: the launcher entry names one main category and an icon that the hicolor theme finds
# as an SVG and at its raster sizes, and the AppStream metadata is valid and launches that entry.
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
entry=$share/applications/kavelworklog.desktop
[ -f "$entry" ] || { echo "FAIL: no launcher entry at $entry" >&2; exit 1; }

# The desktop's registered main categories; an entry belongs to exactly one of them.
categories=$(sed -n 's/^Categories=//p' "$entry")
main=0
IFS=';' read -r -a named <<<"$categories"
for category in "${named[@]}"; do
    case $category in
        AudioVideo | Audio | Video | Development | Education | Game | Graphics | Network | Office | Science | \
            Settings | System | Utility) main=$((main + 1)) ;;
    esac
done
[ "$main" -eq 1 ] || fail "the entry names $main main categories: $categories"

icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon named $icon"
for side in 16 22 24 32 48 64 128 256 512; do
    png=$share/icons/hicolor/${side}x${side}/apps/$icon.png
    if [ ! -f "$png" ]; then
        fail "no ${side}x${side} icon named $icon"
        continue
    fi
    size=$(identify -format '%wx%h' "$png")
    [ "$size" = "${side}x${side}" ] || fail "$png is $size"
done

metainfo=("$share"/metainfo/*.metainfo.xml)
if [ ! -f "${metainfo[0]}" ]; then
    fail "no AppStream metadata in $share/metainfo"
else
    appstreamcli validate --no-net "${metainfo[@]}" || fail "the AppStream metadata does not validate"
    launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "${metainfo[0]}")
    [ "$launchable" = "$(basename "$entry")" ] || fail "the metadata launches '$launchable'"
fi

[ "$failures" -eq 0 ] || exit 1
echo "desktop entry: one main category, the icon at every size, valid metadata"
