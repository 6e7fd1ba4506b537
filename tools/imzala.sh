#!/usr/bin/env bash
# Signs an executable with Authenticode (osslsigncode, SHA-256), all or nothing.
#   imzala.sh EXECUTABLE CERTIFICATE KEY [TIME_STAMP_URL]
# The key's password, if it has one, comes from the environment variable
# KURULUM_IMZA_PAROLA and reaches osslsigncode through a private temporary file:
# it never stands on a command line, in the build files or in a log.
# With an RFC 3161 time-stamp server the signature stays valid after the
# certificate expires. On any failure the executable is removed (no unsigned file
# stands at the output path, and the next build links it again) and the cause is
# given in one line.
set -uo pipefail
exe="$1" sertifika="$2" anahtar="$3" zaman="${4:-}"
gunluk="$(mktemp)" parola=""
trap 'rm -f "$gunluk" "$exe.imzali" ${parola:+"$parola"}' EXIT

basarisiz() {
  rm -f "$exe"
  echo "imzala.sh: signing failed: $1; $exe removed" >&2
  exit 1
}

[ -r "$sertifika" ] || basarisiz "certificate $sertifika cannot be read"
[ -r "$anahtar" ] || basarisiz "key $anahtar cannot be read"
argumanlar=(sign -certs "$sertifika" -key "$anahtar" -h sha256 -n "Vornik Rudir Kurulum" -in "$exe" -out "$exe.imzali")
[ -z "$zaman" ] || argumanlar+=(-ts "$zaman")
if [ -n "${KURULUM_IMZA_PAROLA:-}" ]; then
  parola="$(mktemp)"
  chmod 600 "$parola"
  printf '%s' "$KURULUM_IMZA_PAROLA" >"$parola"
  argumanlar+=(-readpass "$parola")
fi
if ! osslsigncode "${argumanlar[@]}" </dev/null >"$gunluk" 2>&1; then
  # OpenSSL leaves decoder errors in its queue even when a key loads: the
  # password and the time stamp are asked about first.
  if grep -qiE 'passphrase|password|bad decrypt' "$gunluk"; then
    basarisiz "the key could not be read (wrong or missing password in KURULUM_IMZA_PAROLA)"
  elif [ -n "$zaman" ] && grep -qiE 'HTTP failure|timestamping failed' "$gunluk"; then
    basarisiz "no time stamp from $zaman"
  elif grep -qiE 'Failed to read private key|unable to load' "$gunluk"; then
    basarisiz "the key $anahtar could not be read"
  fi
  basarisiz "osslsigncode: $(grep -v '^[[:space:]]*$' "$gunluk" | tail -n 1)"
fi
mv -f "$exe.imzali" "$exe" || basarisiz "the signed file could not replace $exe"
