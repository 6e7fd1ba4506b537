#!/usr/bin/env bash
# Signs an executable with Authenticode (osslsigncode).
#   imzala.sh EXECUTABLE CERTIFICATE KEY
# The key's password, if it has one, comes from the environment variable
# KURULUM_IMZA_PAROLA and reaches osslsigncode through a private temporary file:
# it never stands on a command line, in the build files or in a log.
set -euo pipefail
exe="$1" sertifika="$2" anahtar="$3"
argumanlar=(sign -certs "$sertifika" -key "$anahtar" -h sha256 -n "Vornik Rudir Kurulum" -in "$exe" -out "$exe.imzali")
if [ -n "${KURULUM_IMZA_PAROLA:-}" ]; then
  parola="$(mktemp)"
  trap 'rm -f "$parola"' EXIT
  chmod 600 "$parola"
  printf '%s' "$KURULUM_IMZA_PAROLA" >"$parola"
  argumanlar+=(-readpass "$parola")
fi
osslsigncode "${argumanlar[@]}" >/dev/null
mv -f "$exe.imzali" "$exe"
