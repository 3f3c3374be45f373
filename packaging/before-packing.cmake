# Run by CPack on the staged files, before it packs them
# (CPACK_PRE_BUILD_SCRIPTS): the program is stripped as Debian strips its
# own (dh_strip), which also drops the compilers' names (.comment).
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/games/ondamar")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_ONDAMAR_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
if(NOT programs)
  message(FATAL_ERROR "no program to strip under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
