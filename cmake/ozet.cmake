# Prints where the installer was built and the SHA-256 of each add-in project it
# carries: the value that tells whether a machine has this release.
#   cmake -DPROGRAM=... -DPAYLOAD=... -P ozet.cmake
file(GLOB projeler LIST_DIRECTORIES false "${PAYLOAD}/*.arb")
message("Installer: ${PROGRAM}")
foreach(proje IN LISTS projeler)
  file(SHA256 "${proje}" ozet)
  get_filename_component(ad "${proje}" NAME)
  message("  SHA-256 of ${ad}: ${ozet}")
endforeach()
