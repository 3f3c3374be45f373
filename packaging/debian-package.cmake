# `make package`: a Debian package of what `cmake --install` lays out.
# Included from the top-level CMakeLists.txt, where CPack must run.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ondamar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${ONDAMAR_VENDOR}")
# Also the changelog's signature.
set(ONDAMAR_MAINTAINER "${ONDAMAR_VENDOR} <${ONDAMAR_VENDOR_EMAIL}>")
set(CPACK_PACKAGE_CONTACT "${ONDAMAR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "paper for a pencil-and-paper naval battle game")
# CPack puts the summary first and indents the lines below it.
set(CPACK_PACKAGE_DESCRIPTION
"Ondamar keeps both boards of the classic naval battle game that a player
plays against a person elsewhere: his own fleet, on which he marks the
opponent's shots, and the opponent's waters, on which he marks the result of
his own shots, with a list of both fleets to tick off sunk ships.
The program is in Spanish.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(ONDAMAR_HELP_HOST_TRIMMED)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ONDAMAR_HELP_HOST_TRIMMED}")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Qt libraries come from dpkg-shlibdeps; what Qt loads at run time or
# only uses when present is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program uses the system's Carlito when there is one (its own copy is
# only a fallback for builds run elsewhere), so the package asks for it.
# The standard buttons' Spanish texts are Qt's own translation.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-crosextra-carlito, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# Stripped as Debian strips its programs; every time in the package is
# SOURCE_DATE_EPOCH (tools/build-deb sets it), which CPack honours.
set(CPACK_STRIP_FILES OFF)
set(CPACK_ONDAMAR_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/before-packing.cmake")
include(CPack)
