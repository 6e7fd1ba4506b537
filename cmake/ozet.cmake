# The build's closing summary, printed on every build of the installer, also one
# that relinks nothing: what a publisher checks before handing the file on. The
# signature is read from the file itself, not from the settings.
#   cmake -DPROGRAM=... -DPAYLOAD=... -DSURUM=... -DYAYIN=... -DYAYIN_DERLEMESI=TRUE|FALSE
#         [-DANAHTAR=file|token] -P ozet.cmake
# ANAHTAR: the kind of key the settings sign with (a key file, or a key on a token).

# An unsigned little-endian integer of `uzunluk` bytes at `konum` in the file.
function(sayi_oku konum uzunluk sonuc)
  file(READ "${PROGRAM}" hex OFFSET ${konum} LIMIT ${uzunluk} HEX)
  set(ters "")
  string(LENGTH "${hex}" n)
  while(n GREATER 0)
    math(EXPR n "${n} - 2")
    string(SUBSTRING "${hex}" ${n} 2 bayt)
    string(APPEND ters "${bayt}")
  endwhile()
  math(EXPR deger "0x0${ters}")
  set(${sonuc} ${deger} PARENT_SCOPE)
endfunction()

# 1234567 -> 1,234,567
function(basamakli sayi sonuc)
  set(m "${sayi}")
  while(m MATCHES "^([0-9]+)([0-9][0-9][0-9])(.*)$")
    set(m "${CMAKE_MATCH_1},${CMAKE_MATCH_2}${CMAKE_MATCH_3}")
  endwhile()
  set(${sonuc} "${m}" PARENT_SCOPE)
endfunction()

# Authenticode: the certificate table of the PE header's data directory (entry 4)
# holds the PKCS #7 signature; a time stamp is an unsigned attribute in it, RFC 3161
# (1.3.6.1.4.1.311.3.3.1) or a countersignature (1.2.840.113549.1.9.6).
set(imzali no)
set(damgali no)
sayi_oku(60 4 pe)
math(EXPR konum "${pe} + 24")
sayi_oku(${konum} 2 sihir)
if(sihir EQUAL 523)  # 0x20b: PE32+
  math(EXPR konum "${pe} + 24 + 112 + 4 * 8")
else()
  math(EXPR konum "${pe} + 24 + 96 + 4 * 8")
endif()
sayi_oku(${konum} 4 tablo)
math(EXPR konum "${konum} + 4")
sayi_oku(${konum} 4 tablo_boyu)
if(tablo_boyu GREATER 0)
  set(imzali yes)
  file(READ "${PROGRAM}" imza OFFSET ${tablo} LIMIT ${tablo_boyu} HEX)
  foreach(oid "060a2b060104018237030301" "06092a864886f70d010906")
    string(FIND "${imza}" "${oid}" yer)
    math(EXPR tek "${yer} % 2")
    if(yer GREATER_EQUAL 0 AND tek EQUAL 0)
      set(damgali yes)
    endif()
  endforeach()
endif()

# What the installer installs: every file but the placeholders.
file(GLOB_RECURSE dosyalar LIST_DIRECTORIES false "${PAYLOAD}/*")
list(FILTER dosyalar EXCLUDE REGEX "/\\.gitkeep$")
list(LENGTH dosyalar sayi)
set(baytlar 0)
foreach(dosya IN LISTS dosyalar)
  file(SIZE "${dosya}" boyut)
  math(EXPR baytlar "${baytlar} + ${boyut}")
endforeach()
basamakli(${baytlar} baytlar)
basamakli(${sayi} sayi)

if(NOT YAYIN_DERLEMESI)
  message("Test build, not for release:")
endif()
message("Installer: ${PROGRAM}")
message("  Version:      ${SURUM}")
message("  Release date: ${YAYIN}")
message("  Payload:      ${sayi} files, ${baytlar} bytes from ${PAYLOAD}")
file(GLOB projeler LIST_DIRECTORIES false "${PAYLOAD}/*")
list(FILTER projeler INCLUDE REGEX "\\.[aA][rR][bB]$")
foreach(proje IN LISTS projeler)
  file(SHA256 "${proje}" ozet)
  get_filename_component(ad "${proje}" NAME)
  message("  SHA-256 of ${ad}: ${ozet}")
endforeach()
message("  Signed:       ${imzali}")
if(imzali AND ANAHTAR)
  message("  Signing key:  ${ANAHTAR}")
endif()
message("  Time-stamped: ${damgali}")
if(imzali AND NOT damgali)
  message("WARNING: signed without a time stamp: the signature stops validating when the certificate "
          "expires; set KURULUM_IMZA_ZAMAN_DAMGASI to your CA's RFC 3161 server")
endif()

# The MSI package of a release build: an Authenticode signature is a stream named
# "\x05DigitalSignature" in its compound file, whose directory holds names in UTF-16.
if(DEFINED MSI)
  file(SHA256 "${MSI}" msi_ozeti)
  file(READ "${MSI}" msi_hex HEX)
  # "DigitalSignature" in UTF-16LE
  string(FIND "${msi_hex}" "4400690067006900740061006c005300690067006e0061007400750072006500" yer)
  set(msi_imzali no)
  if(yer GREATER_EQUAL 0)
    set(msi_imzali yes)
  endif()
  message("MSI package: ${MSI}")
  message("  ProductCode:  {${URUN_KODU}}")
  message("  UpgradeCode:  {${YUKSELTME_KODU}}")
  message("  SHA-256:      ${msi_ozeti}")
  message("  Signed:       ${msi_imzali}")
endif()
