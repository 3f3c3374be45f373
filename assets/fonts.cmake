# Carlito (SIL Open Font License 1.1, see assets/FONTS.md) is compiled into the
# program from Debian's fonts-crosextra-carlito; a build without it stops here
# rather than give a program whose texts no longer fit their boxes. The Debian
# package, which depends on fonts-crosextra-carlito, leaves the copy out.
option(ONDAMAR_BUNDLE_CARLITO "Compile a copy of the Carlito fonts into the program" ON)
if(NOT ONDAMAR_BUNDLE_CARLITO)
  return()
endif()
set(_carlito_styles Regular Bold Italic BoldItalic)
find_path(ONDAMAR_CARLITO_DIR Carlito-Regular.ttf
  PATHS /usr/share/fonts/truetype/crosextra /usr/share/fonts/carlito /usr/share/fonts/google-carlito-fonts
  DOC "Folder holding Carlito-Regular.ttf and its bold and italic styles")
set(_carlito_files "")
foreach(style IN LISTS _carlito_styles)
  if(NOT ONDAMAR_CARLITO_DIR OR NOT EXISTS "${ONDAMAR_CARLITO_DIR}/Carlito-${style}.ttf")
    message(FATAL_ERROR "Carlito-${style}.ttf not found: install fonts-crosextra-carlito "
                        "or set ONDAMAR_CARLITO_DIR to the folder that holds the Carlito fonts")
  endif()
  list(APPEND _carlito_files "${ONDAMAR_CARLITO_DIR}/Carlito-${style}.ttf")
endforeach()
qt_add_resources(ondamar_app "fonts"
  PREFIX "/fonts"
  OPTIONS ${ONDAMAR_RCC_OPTIONS}
  BASE "${ONDAMAR_CARLITO_DIR}"
  FILES ${_carlito_files})
