# A shared library of ours: versioned, warnings on, and only what is marked exported is visible.
function(marlet_shared_library target)
  if(WIN32)
    # A DLL is known by its bare name (marlet.dll), and PE has no -z defs: --no-undefined is all.
    set_target_properties(${target} PROPERTIES PREFIX "" VERSION ${PROJECT_VERSION})
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
    marlet_warnings(${target})
    return()
  endif()
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    INSTALL_RPATH "$ORIGIN")
  # clang links its sanitizer runtimes into programs only, so a sanitized library leaves their
  # symbols to the program that loads it.
  if(NOT (MARLET_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,-z,defs)
  endif()
  marlet_warnings(${target})
endfunction()

# Limits a deliverable's dynamic symbols to those the version script names, whatever the compiler
# emits out of line. On Windows the same names make the DLL's export table (DATA_NAMES: those
# that are records, not functions).
function(marlet_export_only target version_script)
  if(WIN32)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "DATA_NAMES")
    set(def_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
    marlet_def_from_version_script(${version_script} ${def_file} ${target}.dll
                                   DATA_NAMES ${arg_DATA_NAMES})
    target_sources(${target} PRIVATE ${def_file})
    return()
  endif()
  target_link_options(${target} PRIVATE "-Wl,--version-script=${version_script}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${version_script})
endfunction()
