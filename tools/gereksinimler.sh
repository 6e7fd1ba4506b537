#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, where missing.
set -euo pipefail

paketler=(
  cmake ninja-build g++ googletest libgtest-dev python3 python3-pytest unicode-data
  clang libclang-rt-dev
  g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64
  wine wine64 xvfb xdotool imagemagick
  python3-pefile osslsigncode openssl hyperfine
  # Windows' upper-case table for names: mkntfs writes it into a scratch volume, ntfscat reads it.
  ntfs-3g
  wixl msitools python3-olefile
  # Checking the signing certificate's dates and usage.
  python3-cryptography
  # Signing with a key on a token: OpenSSL's pkcs11 engine; opensc's pkcs11-tool (reads a certificate
  # from the token for its check) and the tests' software token.
  libengine-pkcs11-openssl softhsm2 opensc
)
eksik=()
for p in "${paketler[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || eksik+=("$p")
done
if ((${#eksik[@]})); then
  echo "Installing: ${eksik[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${eksik[@]}" >/dev/null
fi
