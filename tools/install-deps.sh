#!/bin/sh
# Installs the Debian packages listed in $1 that the machine lacks. Quiet
# when everything is there; runs `apt-get update` only when needed.
set -eu
list="$1"
packages=$(grep -v '^[[:space:]]*#' "$list" | tr -s ' \t' '\n\n' | grep -v '^$' || true)
# One query for the whole list (one per package took seconds at every
# `make`); packages dpkg does not know are simply not printed.
installed=" $(dpkg-query -W -f='${Package} ${Status}\n' $packages 2>/dev/null |
  awk '$2 == "install" && $3 == "ok" && $4 == "installed" { printf "%s ", $1 }') "
missing=""
for pkg in $packages; do
  case "$installed" in
    *" $pkg "*) ;;
    *) missing="$missing $pkg" ;;
  esac
done
[ -z "$missing" ] && exit 0
echo "Installing missing packages:$missing"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "Need root (or sudo) to install:$missing" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing
