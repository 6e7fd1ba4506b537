# The installer that ships must carry an add-in project at its payload's top: one
# without would remove the installed add-in as a leftover and report success.
# Included by a release build, which checks when configuring; run by it again each
# time it embeds the payload:
#   cmake -DKURULUM_PAYLOAD=... -DPROGRAM=... -P payload_denetimi.cmake
# A refusal also removes the installer built earlier at PROGRAM, so that nothing
# at the output path disagrees with the payload.

function(payload_projesini_denetle payload program)
  file(GLOB projeler LIST_DIRECTORIES false "${payload}/*")
  list(FILTER projeler INCLUDE REGEX "\\.[aA][rR][bB]$")
  if(NOT projeler)
    file(REMOVE "${program}")
    # The leading blank keeps CMake from folding the line.
    message(FATAL_ERROR " KURULUM_PAYLOAD \"${payload}\": holds no add-in project (*.arb) at its top; "
                        "fill it first with tools/payload_hazirla.py /path/to/distribution "
                        "(an installer without the add-in is built only by the presets windows-test and dene)")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  payload_projesini_denetle("${KURULUM_PAYLOAD}" "${PROGRAM}")
endif()
