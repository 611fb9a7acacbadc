#!/usr/bin/env bash
# The file types as a desktop sees them: the MIME package compiled into a
# database of its own, files typed by GIO as a file manager types them.
# A state file Vexlo wrote is Vexlo's whatever its name; a file that only
# bears the ".state" name is not; a program file is Vexlo's by its name.
# Skipped (77) without update-mime-database or gio.
#   mime_check.sh MIME_XML VEXLO_CLI
set -euo pipefail
xml=$1 cli=$2
command -v update-mime-database >/dev/null && command -v gio >/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/mime/packages" "$work/home"
cp "$xml" "$work/data/mime/packages/vexlo.xml"
XDG_DATA_HOME=$work/data update-mime-database "$work/data/mime"

# Files of every kind, made here.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work
"$cli" DEC 1 2 ENTER -o "$work/saved.state" >/dev/null
cp "$work/saved.state" "$work/no-name"
"$cli" -p "$(dirname "$0")/../../docs/examples/sum.txt" --save-program "$work/sum.vxl" >/dev/null
head -c 200 /dev/urandom >"$work/foreign.state"
printf '[Session]\nwindow=3\n' >"$work/other.state"

status=0
expect() {
    local type
    type=$(XDG_DATA_HOME=$work/data XDG_DATA_DIRS=/usr/share gio info -a standard::content-type "$work/$1" |
           sed -n 's/^ *standard::content-type: //p')
    if [[ $2 == not:* ]]; then
        [[ $type != "${2#not:}" ]] || { echo "$1: typed $type" >&2; status=1; }
    else
        [[ $type == "$2" ]] || { echo "$1: typed $type, not $2" >&2; status=1; }
    fi
}
expect saved.state application/x-vexlo-state
expect no-name application/x-vexlo-state
expect sum.vxl application/x-vexlo-program
expect foreign.state not:application/x-vexlo-state
expect other.state not:application/x-vexlo-state
exit $status
