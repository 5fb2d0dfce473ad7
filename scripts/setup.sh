#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the suite needs.
# Safe to run again; works as root or through sudo on a fresh Debian 12 machine.
set -euo pipefail

PACKAGES=(
    # toolchain (lld: the linker the build takes when it is there)
    build-essential cmake ninja-build ccache pkg-config git lld
    # clang with libFuzzer and the sanitizers' runtimes: the fuzz targets;
    # clang-tools: clang-check, which reads each source alone in the tests
    clang libclang-rt-dev clang-tools
    # Qt 6 and its SQL drivers; libqt6svg6 holds the SVG image and icon plugins
    # that draw the tracker's icons (nothing links Qt Svg)
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6svg6
    qt6-image-formats-plugins libqt6sql6-sqlite libqt6sql6-psql libgl-dev
    # libraries behind the platform layer
    libzip-dev libsodium-dev libsqlite3-dev
    # X11 client library: whether a compositing manager shows window opacity
    libxcb1-dev
    # database server for the shared-site backend and its tests
    postgresql postgresql-contrib postgresql-common
    # tools the tests use as real peers and oracles
    socat zint zbar-tools poppler-utils xvfb xauth trayer
    # window manager the window check runs under as well as bare
    openbox
    # reader of the nursery product's Access files
    mdbtools
    # desktop integration and fonts for rendering
    shared-mime-info desktop-file-utils fonts-dejavu-core fonts-liberation2
    # the condensed face the windows are drawn in
    fonts-dejavu-extra
    # the synchroniser server makes its self-signed TLS certificate with it
    openssl
    # headless word processor: report letters printed to PDF
    libreoffice-writer-nogui
    # lp: report letters sent to the printer
    cups-client
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: run as root or install sudo" >&2; exit 1; }
    SUDO="sudo"
fi

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present"
    exit 0
fi

echo "setup: installing ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
