# Checks of the distribution settings, so that a build cannot ship a value that
# fails on every machine. Included by the build, or run alone for the tests:
#   cmake -DKURULUM_DAGITIM=... -DKURULUM_URUN=... -DKURULUM_SURUM=... -DKURULUM_YAYIN=... [-DKURULUM_ESKI=...]
#         [-DKURULUM_SIRKET=...] -P ayar_denetimi.cmake
# Each failure is one line naming the variable, the value and the rule.

function(ayar_hatasi degisken kural)
  # The leading blank keeps CMake from folding the line.
  message(FATAL_ERROR " ${degisken} \"${${degisken}}\": ${kural}")
endfunction()

function(ayarlari_denetle)
# A name Windows can hold as one path element: no reserved or control character.
string(ASCII 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 kontrol)
set(yasak_karakterler "[<>:\"/\\\\|?*${kontrol}]")
set(karakter_kurali "none of < > : \" / \\ | ? * or control characters")

string(STRIP "${KURULUM_DAGITIM}" kirpilmis)
if(kirpilmis STREQUAL "")
  ayar_hatasi(KURULUM_DAGITIM "a folder name must not be empty or blank")
elseif(KURULUM_DAGITIM MATCHES "${yasak_karakterler}")
  ayar_hatasi(KURULUM_DAGITIM "a folder name may hold ${karakter_kurali}")
elseif(KURULUM_DAGITIM MATCHES "[ .]$")
  ayar_hatasi(KURULUM_DAGITIM "a folder name must not end in a blank or a dot (Windows drops them)")
else()
  string(TOUPPER "${KURULUM_DAGITIM}" buyuk)
  if(buyuk MATCHES "^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$")
    ayar_hatasi(KURULUM_DAGITIM "a folder name must not be a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9)")
  endif()
endif()

if(DEFINED Python3_EXECUTABLE)
  set(ad_kurali_python "${Python3_EXECUTABLE}")
else()
  find_program(ad_kurali_python NAMES python3 REQUIRED)
endif()

# The names the MSI package holds, in its code page (tools/msi_uret.py): a letter
# Windows-1254 lacks cannot reach Windows through it.
foreach(degisken KURULUM_SIRKET KURULUM_URUN KURULUM_DAGITIM)
  if(DEFINED ${degisken})
    execute_process(COMMAND "${ad_kurali_python}" "${CMAKE_CURRENT_LIST_DIR}/../tools/msi_uret.py" --denetle
                            "${${degisken}}"
                    OUTPUT_VARIABLE harf OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE sonuc ERROR_VARIABLE hata)
    if(sonuc EQUAL 1)
      ayar_hatasi(${degisken} "holds the letter ${harf}, which the code page of the MSI package's texts, Windows-1254, does not have")
    elseif(NOT sonuc EQUAL 0)
      message(FATAL_ERROR " tools/msi_uret.py failed: ${hata}")
    endif()
  endif()
endforeach()

# An earlier release's folder that Windows takes for the distribution folder
# (names compared as Windows compares them, through its upper-case table:
# tools/ad_kurali.py) would be the new release's own folder.
if(DEFINED KURULUM_ESKI AND NOT KURULUM_ESKI STREQUAL "")
  execute_process(COMMAND "${ad_kurali_python}" "${CMAKE_CURRENT_LIST_DIR}/../tools/ad_kurali.py"
                          same "${KURULUM_DAGITIM}" "${KURULUM_ESKI}"
                  OUTPUT_VARIABLE ayni_adlar RESULT_VARIABLE sonuc ERROR_VARIABLE hata)
  if(NOT sonuc EQUAL 0)
    message(FATAL_ERROR " tools/ad_kurali.py failed: ${hata}")
  endif()
  string(REGEX REPLACE "\n.*" "" ilk_ayni "${ayni_adlar}")
  if(NOT ayni_adlar STREQUAL "")
    ayar_hatasi(KURULUM_ESKI "\"${ilk_ayni}\" is the distribution folder \"${KURULUM_DAGITIM}\" to Windows (names compared through its upper-case table)")
  endif()
endif()

string(REPLACE " " "_" log_adi "${KURULUM_URUN}")
if(log_adi MATCHES "${yasak_karakterler}")
  ayar_hatasi(KURULUM_URUN "empty, or a name for the log file (blanks become _) with ${karakter_kurali}")
endif()

# Windows Installer's ProductVersion: major and minor to 255, the third field to
# 65535. A leading zero would make another version text, and so another ProductCode,
# of what Windows Installer reads as the same version.
set(surum_kurali "must be major.minor.patch: major and minor 0 to 255, patch 0 to 65535, without leading zeros")
if(NOT KURULUM_SURUM MATCHES "^(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)$")
  ayar_hatasi(KURULUM_SURUM "${surum_kurali}")
endif()
set(surum_parcalari "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" "${CMAKE_MATCH_3}")
set(surum_sinirlari 255 255 65535)
foreach(parca sinir IN ZIP_LISTS surum_parcalari surum_sinirlari)
  string(LENGTH "${parca}" uzunluk)
  if(uzunluk GREATER 5 OR parca GREATER sinir)
    ayar_hatasi(KURULUM_SURUM "${surum_kurali}")
  endif()
endforeach()

string(REPEAT "[0-9A-Fa-f]" 4 h4)
string(REPEAT "${h4}" 2 h8)
string(REPEAT "${h4}" 3 h12)
if(DEFINED KURULUM_MSI_YUKSELTME_KODU AND NOT KURULUM_MSI_YUKSELTME_KODU MATCHES
   "^${h8}-${h4}-${h4}-${h4}-${h12}$")
  ayar_hatasi(KURULUM_MSI_YUKSELTME_KODU "must be a GUID without braces, 8-4-4-4-12 hexadecimal digits")
endif()

set(yayin_kurali "must be a real date and time as YYYY-MM-DD HH:MM")
if(NOT KURULUM_YAYIN MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9]) ([0-9][0-9]):([0-9][0-9])$")
  ayar_hatasi(KURULUM_YAYIN "${yayin_kurali}")
endif()
set(yil "${CMAKE_MATCH_1}")
math(EXPR ay "1${CMAKE_MATCH_2} - 100")  # without the leading zero, which math reads as octal
math(EXPR gun "1${CMAKE_MATCH_3} - 100")
math(EXPR saat "1${CMAKE_MATCH_4} - 100")
math(EXPR dakika "1${CMAKE_MATCH_5} - 100")
set(ay_gunleri 31 28 31 30 31 30 31 31 30 31 30 31)
math(EXPR dort "${yil} % 4")
math(EXPR yuz "${yil} % 100")
math(EXPR dortyuz "${yil} % 400")
set(artik FALSE)
if((dort EQUAL 0 AND NOT yuz EQUAL 0) OR dortyuz EQUAL 0)
  set(artik TRUE)
endif()
set(son_gun 0)
if(ay GREATER_EQUAL 1 AND ay LESS_EQUAL 12)
  math(EXPR sira "${ay} - 1")
  list(GET ay_gunleri ${sira} son_gun)
  if(ay EQUAL 2 AND artik)
    set(son_gun 29)
  endif()
endif()
if(ay LESS 1 OR ay GREATER 12 OR gun LESS 1 OR gun GREATER son_gun OR saat GREATER 23 OR dakika GREATER 59)
  ayar_hatasi(KURULUM_YAYIN "${yayin_kurali}")
endif()
endfunction()

ayarlari_denetle()
