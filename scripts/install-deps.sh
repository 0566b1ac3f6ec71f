#!/usr/bin/env bash
# Installs the Debian packages durora needs, only those that are missing.
# Usage: scripts/install-deps.sh [build|test|run]
set -euo pipefail
mode="${1:-build}"
pkgs=(cmake g++ make qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libsodium-dev libpq-dev pkg-config fonts-noto-cjk libxlsxwriter-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n libzint-dev)
case "$mode" in
  test) pkgs+=(postgresql xvfb xauth python3-openpyxl zbar-tools) ;;
  run)  pkgs+=(xvfb xauth) ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
