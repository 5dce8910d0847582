# What a Windows build needs beyond the Linux one: export tables written from the version
# scripts, so that one list of names serves both systems, and the host libraries' names.

# The exports of a version script (every name between "global:" and "local:"), in a .def file for
# the DLL named dll_name. Names listed in DATA_NAMES are marked DATA (no call thunk).
function(marlet_def_from_version_script version_script def_file dll_name)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "DATA_NAMES")
  file(READ ${version_script} text)
  string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/" "" text "${text}")
  string(REGEX MATCH "global:([^}]*)local:" names "${text}")
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" names "${CMAKE_MATCH_1}")
  set(content "LIBRARY ${dll_name}\nEXPORTS\n")
  foreach(name IN LISTS names)
    if(name IN_LIST arg_DATA_NAMES)
      string(APPEND content "  ${name} DATA\n")
    else()
      string(APPEND content "  ${name}\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${def_file} CONTENT "${content}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${version_script})
endfunction()

# A DLL of the host's that holds nothing itself: each of its exports is forwarded to the same name
# in implementation_dll (the stand-in host is one library, so that its records exist once).
function(marlet_forwarding_dll target implementation_dll)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "NAMES;DATA_NAMES")
  set(content "LIBRARY ${target}.dll\nEXPORTS\n")
  foreach(name IN LISTS arg_NAMES)
    string(APPEND content "  ${name} = ${implementation_dll}.${name}\n")
  endforeach()
  foreach(name IN LISTS arg_DATA_NAMES)
    string(APPEND content "  ${name} = ${implementation_dll}.${name} DATA\n")
  endforeach()
  set(def_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
  file(CONFIGURE OUTPUT ${def_file} CONTENT "${content}" @ONLY)
  add_library(${target} SHARED ${def_file})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C PREFIX "")
  # No code, so no C runtime and no entry point.
  target_link_options(${target} PRIVATE -nostdlib -Wl,--entry=0)
endfunction()
