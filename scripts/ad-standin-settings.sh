#!/bin/sh
# Writes services.json for the desktop ad stand-in into a data directory (default: the user's
# hotbone data directory), readable by the user only. The identifiers are made up on the spot:
# the stand-in only checks their form. Usage: scripts/ad-standin-settings.sh [DATA_DIR]
set -eu
dir=${1:-${XDG_DATA_HOME:-$HOME/.local/share}/hotbone}
mkdir -p "$dir"
hex() { od -An -N"$1" -tx1 /dev/urandom | tr -d ' \n'; }
key=$(od -An -N64 -tx1 /dev/urandom | tr -d ' \n' | cut -c1-86)
umask 077
cat > "$dir/services.json" <<JSON
{"ads": {"sdkKey": "$key", "interstitialUnit": "$(hex 8)", "rewardedUnit": "$(hex 8)",
         "bannerUnit": "$(hex 8)", "fill": 1, "loadDelay": 2},
 "attribution": {"appToken": "$(hex 6)"}}
JSON
chmod 600 "$dir/services.json"
echo "wrote $dir/services.json"
