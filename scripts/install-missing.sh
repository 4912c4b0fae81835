#!/usr/bin/env bash
# Installs those of the Debian packages named on the command line that are not
# installed yet: apt-get update first, then apt-get install, through sudo when
# not run as root. Nothing is done when every package is there.
#
#   scripts/install-missing.sh WHO PACKAGE...
#
# WHO names the caller in the line that says what is installed.
set -euo pipefail

who=$1
shift
missing=()
for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -gt 0 ] || exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
echo "$who: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
