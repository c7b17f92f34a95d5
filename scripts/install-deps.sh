#!/usr/bin/env bash
# Installs every Debian package Quillora needs to build, run and test.
# Idempotent and non-interactive; runs as root, or through sudo otherwise.
set -euo pipefail

PACKAGES=(
  # toolchain
  cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  # Qt
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-l10n-tools qt6-svg-dev libicu-dev
  # text recognition
  libtesseract-dev libleptonica-dev tesseract-ocr
  tesseract-ocr-osd tesseract-ocr-eng tesseract-ocr-kor tesseract-ocr-jpn
  tesseract-ocr-chi-sim tesseract-ocr-chi-tra tesseract-ocr-ara tesseract-ocr-hin tesseract-ocr-tha
  tesseract-ocr-script-latn tesseract-ocr-script-viet tesseract-ocr-script-cyrl
  # on-device translation
  apertium apertium-eng-spa apertium-fr-es apertium-es-pt apertium-spa-ita apertium-rus-ukr libcld2-dev
  # secret store
  libsecret-1-dev libsecret-tools gnome-keyring dbus-daemon
  # X11
  libx11-dev libxtst-dev libxi-dev libxcb1-dev libxcb-xinput-dev libxcb-keysyms1-dev libxcb-xtest0-dev libxcb-shape0-dev libxcb-xfixes0-dev libfontconfig-dev
  # private desktop session for tests
  xvfb x11-utils xdotool xclip trayer imagemagick xcompmgr sqlite3 tzdata
  # GLib's own launcher, which the autostart tests start the entry's program with
  libglib2.0-bin
  # real programs photographed by the screen-text benchmark (xterm and its default bitmap font)
  xterm xfonts-base
  # fonts for rendering test fixtures
  fonts-dejavu-core fonts-nanum fonts-noto-cjk fonts-noto-core fonts-thai-tlwg
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${#missing[@]} packages"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
