# The program's own code once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer: each floor and the program get a twin named
# ..._sanitized, from the same sources and settings. Every test of the
# program's code runs twice, against the plain build and against the twin
# (tests/CMakeLists.txt): the tests' own code is compiled once and linked
# with each, as the X harness drives either program from outside. One tree
# and one test run hold both, so that the runs of one fill the waits of the
# other.
#
# The twin is optimised a little (-O1, as the sanitizers advise: the runs
# under them take far less time than unoptimised); its precompiled headers
# are the twin's of the plain build's.
set(ONDAMAR_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

# A target's name in the twin, where it has one: NAME itself otherwise.
function(ondamar_twin_of out name)
  if(TARGET ${name}_sanitized)
    set(${out} ${name}_sanitized PARENT_SCOPE)
  else()
    set(${out} ${name} PARENT_SCOPE)
  endif()
endfunction()

# Libraries linked by a floor, with the floors among them replaced by their twins.
function(ondamar_twin_links out)
  set(links "")
  foreach(item IN LISTS ARGN)
    if(item MATCHES "^\\$<LINK_ONLY:(.+)>$")
      ondamar_twin_of(twin ${CMAKE_MATCH_1})
      list(APPEND links "$<LINK_ONLY:${twin}>")
    elseif(TARGET ${item}_sanitized)
      list(APPEND links ${item}_sanitized)
    else()
      list(APPEND links ${item})
    endif()
  endforeach()
  set(${out} ${links} PARENT_SCOPE)
endfunction()

function(ondamar_add_sanitized_twin name)
  set(twin ${name}_sanitized)
  get_target_property(type ${name} TYPE)
  get_target_property(sources ${name} SOURCES)
  if(type STREQUAL "EXECUTABLE")
    add_executable(${twin} ${sources})
    get_target_property(output_dir ${name} RUNTIME_OUTPUT_DIRECTORY)
    if(output_dir)
      set_target_properties(${twin} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${output_dir})
    endif()
  elseif(type STREQUAL "OBJECT_LIBRARY")
    add_library(${twin} OBJECT ${sources})
  else()
    add_library(${twin} STATIC ${sources})
  endif()
  foreach(property IN ITEMS INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS
                            COMPILE_OPTIONS UNITY_BUILD UNITY_BUILD_BATCH_SIZE AUTOMOC AUTORCC
                            PRECOMPILE_HEADERS)
    get_target_property(value ${name} ${property})
    if(NOT value STREQUAL "value-NOTFOUND")
      set_property(TARGET ${twin} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  foreach(property IN ITEMS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(value ${name} ${property})
    if(value)
      ondamar_twin_links(links ${value})
      set_property(TARGET ${twin} PROPERTY ${property} "${links}")
    endif()
  endforeach()
  get_target_property(dependencies ${name} MANUALLY_ADDED_DEPENDENCIES)
  if(dependencies)
    add_dependencies(${twin} ${dependencies})
  endif()
  get_target_property(precompiled_from ${name} PRECOMPILE_HEADERS_REUSE_FROM)
  if(precompiled_from)
    ondamar_twin_of(precompiled_from ${precompiled_from})
    ondamar_reuse_precompiled_headers(${twin} ${precompiled_from})
  endif()
  target_compile_options(${twin} PRIVATE ${ONDAMAR_SANITIZER_FLAGS} -O1)
  target_link_options(${twin} PUBLIC -fsanitize=address,undefined)
endfunction()
