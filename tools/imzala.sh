#!/usr/bin/env bash
# Signs an executable or an MSI package with Authenticode (osslsigncode, SHA-256),
# all or nothing.
#   imzala.sh [-t TIME_STAMP_URLS] [-s SECONDS] [-m PKCS11_MODULE] [-a INTERMEDIATE_CERTIFICATES] FILE CERTIFICATE KEY
# KEY is a key file or a pkcs11: URI (RFC 7512) of a key kept on a token, which
# then signs through the PKCS#11 module given with -m; CERTIFICATE is a file (it
# may hold the chain) or a pkcs11: URI of the certificate on the token, and -a adds
# the CA's intermediate certificates to the signature. An empty option is as if
# not given.
# The key's password or the token's PIN, if any, comes from the environment
# variable KURULUM_IMZA_PAROLA and reaches osslsigncode through a private temporary
# file: it never stands on a command line, in the build files or in a log. A token
# gets one login attempt (tokens lock after a few failures): nothing is retried,
# and no terminal is asked.
# With an RFC 3161 time-stamp server the signature stays valid after the
# certificate expires. -t takes one server or several separated by ";": the file is
# signed once (one login), then the time stamp is added (osslsigncode add), trying
# the servers in order, each given SECONDS (-s, default 30) to answer; a server that
# fails is named with its reason on a line of its own. On any failure the file is
# removed (no unsigned file stands at the output path, and the next build makes it
# again) and the cause is given in one line, the last.
set -uo pipefail
zaman="" sure=30 modul="" ara=""
while getopts "t:s:m:a:" secenek; do
  case "$secenek" in
    t) zaman="$OPTARG" ;;
    s) sure="$OPTARG" ;;
    m) modul="$OPTARG" ;;
    a) ara="$OPTARG" ;;
    *) echo "usage: imzala.sh [-t URL[;URL...]] [-s SECONDS] [-m MODULE] [-a CERTIFICATES] FILE CERTIFICATE KEY" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
dosya="$1" sertifika="$2" anahtar="$3"
gunluk="$(mktemp)" parola=""
trap 'rm -f "$gunluk" "$dosya.imzali" "$dosya.damgali" ${parola:+"$parola"}' EXIT

basarisiz() {
  rm -f "$dosya"
  echo "imzala.sh: signing failed: $1; $dosya removed" >&2
  exit 1
}

jeton() { [[ "$1" == pkcs11:* ]]; }

argumanlar=(sign)
if jeton "$anahtar"; then
  [ -n "$modul" ] || basarisiz "the key $anahtar is on a token: no PKCS#11 module given"
  [ -r "$modul" ] || basarisiz "PKCS#11 module $modul cannot be read"
  # No -pkcs11engine: osslsigncode loads OpenSSL's pkcs11 engine by its id.
  argumanlar+=(-pkcs11module "$modul")
elif jeton "$sertifika"; then
  basarisiz "the certificate $sertifika is on a token, the key $anahtar is not"
else
  [ -r "$anahtar" ] || basarisiz "key $anahtar cannot be read"
fi
if jeton "$sertifika"; then
  argumanlar+=(-pkcs11cert "$sertifika")
else
  [ -r "$sertifika" ] || basarisiz "certificate $sertifika cannot be read"
  argumanlar+=(-certs "$sertifika")
fi
if [ -n "$ara" ]; then
  [ -r "$ara" ] || basarisiz "intermediate certificates $ara cannot be read"
  argumanlar+=(-ac "$ara")
fi
argumanlar+=(-key "$anahtar" -h sha256 -n "Vornik Rudir Kurulum")
if [ -n "${KURULUM_IMZA_PAROLA:-}" ]; then
  parola="$(mktemp)"
  chmod 600 "$parola"
  printf '%s' "$KURULUM_IMZA_PAROLA" >"$parola"  # no newline: it would be part of a PIN
  argumanlar+=(-readpass "$parola")
fi
rm -f "$dosya.imzali" "$dosya.damgali"  # left by a run that was killed: osslsigncode does not overwrite
# In a session of its own, without a terminal: a token that wants a PIN it was not
# given fails instead of asking.
if ! setsid -w osslsigncode "${argumanlar[@]}" -in "$dosya" -out "$dosya.imzali" </dev/null >"$gunluk" 2>&1; then
  # OpenSSL leaves decoder errors in its queue even when a key loads: the
  # password, the token and the time stamp are asked about first.
  if grep -qE 'PIN locked' "$gunluk"; then
    basarisiz "the token's PIN is locked (too many wrong PINs); unlock it with the token's own tool"
  elif jeton "$anahtar" && grep -qE 'No PIN code was entered|UI_process' "$gunluk"; then
    basarisiz "the token asks for a PIN and KURULUM_IMZA_PAROLA is empty"
  elif grep -qE 'PIN incorrect|PIN len|Login failed|Login to token failed' "$gunluk"; then
    basarisiz "the token refused the login (wrong PIN in KURULUM_IMZA_PAROLA); not retried, as each wrong PIN brings the token closer to locking"
  elif grep -qE "load 'pkcs11' engine" "$gunluk"; then
    basarisiz "OpenSSL's pkcs11 engine could not be loaded (Debian package libengine-pkcs11-openssl)"
  elif grep -qE 'Unable to load module' "$gunluk"; then
    basarisiz "the PKCS#11 module $modul could not be loaded"
  elif grep -qE 'No matching initialized token' "$gunluk"; then
    basarisiz "the PKCS#11 module $modul sees no token that $anahtar names (is the token plugged in, and the module's own configuration, such as SOFTHSM2_CONF, in the environment?)"
  elif grep -qE 'private key was not found' "$gunluk"; then
    basarisiz "no private key on the token at $anahtar"
  elif grep -qE 'certificate was not found' "$gunluk"; then
    basarisiz "no certificate on the token at $sertifika"
  elif grep -qiE 'passphrase|password|bad decrypt' "$gunluk"; then
    basarisiz "the key could not be read (wrong or missing password in KURULUM_IMZA_PAROLA)"
  elif grep -qiE 'Failed to read private key|unable to load' "$gunluk"; then
    basarisiz "the key $anahtar could not be read"
  fi
  basarisiz "osslsigncode: $(grep -v '^[[:space:]]*$' "$gunluk" | tail -n 1)"
fi

# The time stamp: the servers in order, each within its time limit, until one answers.
if [ -n "$zaman" ]; then
  IFS=';' read -r -a sunucular <<<"$zaman"
  damgali=""
  for sunucu in "${sunucular[@]}"; do
    [ -n "$sunucu" ] || continue
    rm -f "$dosya.damgali"
    timeout -k 5 "$sure" osslsigncode add -ts "$sunucu" -in "$dosya.imzali" -out "$dosya.damgali" \
      </dev/null >"$gunluk" 2>&1
    kod=$?
    if ((kod == 0)); then
      damgali=1
      break
    fi
    if ((kod == 124 || kod == 137)); then
      neden="no answer within $sure s"
    elif grep -qi 'connection refused' "$gunluk"; then
      neden="connection refused"
    elif grep -qiE "could not resolve|getaddrinfo|Name or service not known" "$gunluk"; then
      neden="no such host"
    else
      neden="no time stamp in its answer ($(grep -E 'HTTP failure|[Tt]imestamp' "$gunluk" | head -n 1))"
    fi
    echo "imzala.sh: time-stamp server $sunucu: $neden (signing ${dosya##*/})" >&2
  done
  [ -n "$damgali" ] || basarisiz "no time stamp from ${zaman//;/, }"
  mv -f "$dosya.damgali" "$dosya.imzali" || basarisiz "the time-stamped file could not replace $dosya.imzali"
fi
mv -f "$dosya.imzali" "$dosya" || basarisiz "the signed file could not replace $dosya"
