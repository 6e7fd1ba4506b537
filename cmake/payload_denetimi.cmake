# The installer that ships must carry an add-in project at its payload's top: one
# without would remove the installed add-in as a leftover and report success.
# Included by a release build, which checks when configuring; run by it again each
# time it embeds the payload:
#   cmake -DKURULUM_PAYLOAD=... "-DCIKTILAR=exe;msi..." -P payload_denetimi.cmake
# A refusal also removes the release's outputs built earlier (CIKTILAR: the
# installer, its MSI package), so that nothing at an output path disagrees with the
# payload.

function(payload_projesini_denetle payload ciktilar)
  if(NOT IS_DIRECTORY "${payload}")
    file(REMOVE ${ciktilar})
    message(FATAL_ERROR " KURULUM_PAYLOAD \"${payload}\": no such folder; name the folder the add-in's distribution "
                        "files are in, filled with tools/payload_hazirla.py /path/to/distribution")
  endif()
  file(GLOB projeler LIST_DIRECTORIES false "${payload}/*")
  list(FILTER projeler INCLUDE REGEX "\\.[aA][rR][bB]$")
  if(NOT projeler)
    file(REMOVE ${ciktilar})
    # The leading blank keeps CMake from folding the line.
    message(FATAL_ERROR " KURULUM_PAYLOAD \"${payload}\": holds no add-in project (*.arb) at its top; "
                        "fill it first with tools/payload_hazirla.py /path/to/distribution "
                        "(an installer without the add-in is built only by the presets windows-test and dene)")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  payload_projesini_denetle("${KURULUM_PAYLOAD}" "${CIKTILAR}")
endif()
