#!/usr/bin/env bash
# check_installer_repeats.sh MSI MAKE_MSI WXS VERSION DATE PROGRAM LICENCE ICON: the installer
# made again now, from the same inputs, is the very same bytes as the one the build made earlier.
set -euo pipefail
msi=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_msi=$1 wxs=$2 version=$3 date=$4 program=$5 licence=$6 icon=$7
"$make_msi" "$wxs" "$version" "$date" "$program" "$licence" "$icon" "$work/again.msi"
cmp "$msi" "$work/again.msi" || { echo "the installer made again differs" >&2; exit 1; }
echo "$(basename "$msi"): the same $(stat -c %s "$msi") bytes made again"
