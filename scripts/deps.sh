#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
          libpolyclipping-dev libpng-dev libx11-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
          xvfb xauth xdotool x11-utils locales
          qt6-base-dev qt6-svg-dev qt6-translations-l10n libegl-dev
          libegl-mesa0 chromium
          python3-dogtail python3-pyatspi at-spi2-core dbus-x11
          clang libclang-rt-14-dev)
# The desktop's MIME database and gio, for the tests that open a project as a double click does.
packages+=(shared-mime-info desktop-file-utils libglib2.0-bin)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Number I/O must not follow a German desktop locale; the tests check that under de_DE.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "de_DE.UTF-8 locale not available; its test will skip"
fi
