# The signing settings: given on the command line or in the environment variables of
# the same names. The certificate and the key are files or pkcs11: URIs (RFC 7512) of
# objects on a token, kept whole: STRING settings, since CMake would make a path of a
# URI and split it at its semicolons. The password or PIN is never a setting: it comes
# from KURULUM_IMZA_PAROLA in the environment when the build runs.

#   imza_ayari(name FILEPATH|STRING|DOSYA_YA_DA_URI description)
function(imza_ayari ad tur aciklama)
  if(tur STREQUAL "DOSYA_YA_DA_URI")
    get_property(verilen CACHE ${ad} PROPERTY TYPE)
    if(verilen STREQUAL "UNINITIALIZED" AND NOT "$CACHE{${ad}}" MATCHES "^pkcs11:")
      # A file named by -D without a type: made absolute, as CMake does for a path.
      set(${ad} "" CACHE FILEPATH "${aciklama}")
    endif()
    set(tur STRING)
  endif()
  set(${ad} "$ENV{${ad}}" CACHE ${tur} "${aciklama}")
  set_property(CACHE ${ad} PROPERTY TYPE ${tur})
endfunction()

imza_ayari(KURULUM_IMZA_SERTIFIKA DOSYA_YA_DA_URI
  "Authenticode certificate: a file (PEM or DER, may hold the chain) or a pkcs11: URI of it on the token; empty: not signed")
imza_ayari(KURULUM_IMZA_ANAHTAR DOSYA_YA_DA_URI
  "Private key of the certificate: a file or a pkcs11: URI of it on the token; the password or PIN comes from KURULUM_IMZA_PAROLA in the environment")
imza_ayari(KURULUM_IMZA_PKCS11_MODULU FILEPATH "The token's PKCS#11 module, needed when the key is on a token")
imza_ayari(KURULUM_IMZA_ARA_SERTIFIKALAR FILEPATH
  "The CA's intermediate certificates (PEM), added to the signature; for a certificate taken from the token")
imza_ayari(KURULUM_IMZA_ZAMAN_DAMGASI STRING
  "RFC 3161 time-stamp server URLs for the signature, separated by ;, tried in order; a release should always have one")
imza_ayari(KURULUM_IMZA_KOMUTU STRING
  "An outside signer (a cloud signing service's tool): a command given the unsigned file's path, which it signs in place")
imza_ayari(KURULUM_IMZA_CA FILEPATH
  "CA certificates (PEM) that verify what the outside signer returns and its time stamps; empty: the system's")

# A password or PIN given as a setting would stay in the cache in the clear: the entry
# goes before the refusal (a configure that stops still writes the cache), and the
# error does not repeat the value.
if(DEFINED CACHE{KURULUM_IMZA_PAROLA} OR DEFINED KURULUM_IMZA_PAROLA)
  unset(KURULUM_IMZA_PAROLA CACHE)
  unset(KURULUM_IMZA_PAROLA)
  message(FATAL_ERROR " KURULUM_IMZA_PAROLA (its value not repeated): a password or PIN is never a setting, as the "
                      "cache would keep it; give it in the environment variable KURULUM_IMZA_PAROLA when building "
                      "(the entry was removed from the cache)")
endif()

# A PIN in a URI would be kept in the cache (and stand on signing's command line): the
# entry goes, and the error does not repeat the value.
foreach(ad KURULUM_IMZA_SERTIFIKA KURULUM_IMZA_ANAHTAR)
  string(TOLOWER "${${ad}}" uri)
  if(uri MATCHES "^pkcs11:" AND uri MATCHES "[;?&]pin-(value|source)=")
    unset(${ad} CACHE)
    message(FATAL_ERROR " ${ad}: a pkcs11: URI must not hold pin-value or pin-source, as the cache keeps the URI; "
                        "give the PIN in the environment variable KURULUM_IMZA_PAROLA when building "
                        "(the entry was removed from the cache)")
  endif()
endforeach()

if(NOT KURULUM_IMZA_KOMUTU STREQUAL "")
  set(imza_anahtari command)
elseif(KURULUM_IMZA_ANAHTAR MATCHES "^pkcs11:")
  set(imza_anahtari token)
elseif(KURULUM_IMZA_ANAHTAR OR KURULUM_IMZA_SERTIFIKA)
  set(imza_anahtari file)
else()
  set(imza_anahtari "")
endif()

# A release that signs: certificate and key together, and with a token its module
# there when the build starts.
function(imza_ayarlarini_denetle)
  if(imza_anahtari STREQUAL "command")
    if(NOT KURULUM_IMZA_SERTIFIKA STREQUAL "" OR NOT KURULUM_IMZA_ANAHTAR STREQUAL "")
      message(FATAL_ERROR " KURULUM_IMZA_KOMUTU \"${KURULUM_IMZA_KOMUTU}\": an outside signer signs with its own "
                          "certificate and key: KURULUM_IMZA_SERTIFIKA and KURULUM_IMZA_ANAHTAR must be empty")
    endif()
    if(NOT KURULUM_IMZA_CA STREQUAL "" AND NOT EXISTS "${KURULUM_IMZA_CA}")
      message(FATAL_ERROR " KURULUM_IMZA_CA \"${KURULUM_IMZA_CA}\": no such file (the CA certificates that verify "
                          "the outside signer's signatures)")
    endif()
    return()
  endif()
  if(imza_anahtari AND (KURULUM_IMZA_SERTIFIKA STREQUAL "" OR KURULUM_IMZA_ANAHTAR STREQUAL ""))
    message(FATAL_ERROR " KURULUM_IMZA_SERTIFIKA, KURULUM_IMZA_ANAHTAR: signing needs both, the certificate and its key")
  endif()
  if(KURULUM_IMZA_SERTIFIKA MATCHES "^pkcs11:" AND NOT imza_anahtari STREQUAL "token")
    message(FATAL_ERROR " KURULUM_IMZA_SERTIFIKA: a certificate on a token needs its key on the token: "
                        "KURULUM_IMZA_ANAHTAR must be a pkcs11: URI too")
  endif()
  if(NOT imza_anahtari STREQUAL "token")
    return()
  endif()
  if(KURULUM_IMZA_PKCS11_MODULU STREQUAL "")
    message(FATAL_ERROR " KURULUM_IMZA_PKCS11_MODULU: required when the key is on a token (KURULUM_IMZA_ANAHTAR "
                        "is a pkcs11: URI): the token's PKCS#11 module, as its maker names it")
  elseif(NOT EXISTS "${KURULUM_IMZA_PKCS11_MODULU}" OR IS_DIRECTORY "${KURULUM_IMZA_PKCS11_MODULU}")
    message(FATAL_ERROR " KURULUM_IMZA_PKCS11_MODULU \"${KURULUM_IMZA_PKCS11_MODULU}\": no such file "
                        "(the token's PKCS#11 module)")
  endif()
endfunction()
