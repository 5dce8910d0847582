# Fails unless an installed library's dynamic exports are exactly the names that its installed
# headers mark as its interface, each under the library's version node.
#
#   cmake -DNM=nm -DLIBRARY=lib/libx.so.1 -DHEADERS=include/x -DMARKER=X_API -DNODE=X_1
#         -P check_exports.cmake
#
# A marked declaration is the marker, then everything up to the next semicolon: the name of a
# function is the word before its first parenthesis, that of a variable the last word (before
# any array bounds).

foreach(variable NM LIBRARY HEADERS MARKER NODE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_exports: ${variable} not given")
  endif()
endforeach()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE nm_output RESULT_VARIABLE nm_status)
if(NOT nm_status EQUAL 0)
  message(FATAL_ERROR "check_exports: ${NM} failed on ${LIBRARY}")
endif()

set(exported "")
set(unversioned "")
set(nodes "")
string(REPLACE "\n" ";" nm_lines "${nm_output}")
foreach(line IN LISTS nm_lines)
  if(NOT line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) ([^ ]+)$")
    continue()
  endif()
  set(kind ${CMAKE_MATCH_1})
  set(symbol ${CMAKE_MATCH_2})
  if(kind STREQUAL "A")
    # A version node (GNU nm shows "NODE", LLVM's "NODE@@NODE").
    string(REGEX REPLACE "@.*" "" node "${symbol}")
    list(APPEND nodes ${node})
  elseif(symbol MATCHES "^(.+)@@${NODE}$")
    list(APPEND exported ${CMAKE_MATCH_1})
  else()
    list(APPEND unversioned ${symbol})
  endif()
endforeach()

file(GLOB headers ${HEADERS}/*.h)
if(NOT headers)
  message(FATAL_ERROR "check_exports: no header in ${HEADERS}")
endif()
set(declared "")
foreach(header IN LISTS headers)
  file(READ ${header} text)
  # Comments and preprocessor lines (with their continuations) out, so that only declarations
  # carry the marker.
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REPLACE "\\\n" " " text "${text}")
  string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\\1" text "${text}")
  # Without the semicolon, which would split the list.
  string(REGEX MATCHALL "${MARKER}[^;]*" declarations "${text}")
  foreach(declaration IN LISTS declarations)
    if(declaration MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ \t\n]*\\(")
      list(APPEND declared ${CMAKE_MATCH_1})
    elseif(declaration MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ \t\n]*(\\[[^]]*\\])?[ \t\n]*$")
      list(APPEND declared ${CMAKE_MATCH_1})
    else()
      message(FATAL_ERROR "check_exports: cannot read a name in ${header}: ${declaration}")
    endif()
  endforeach()
endforeach()

list(SORT exported)
list(SORT declared)
set(extra ${exported})
if(declared)
  list(REMOVE_ITEM extra ${declared})
endif()
set(missing ${declared})
if(exported)
  list(REMOVE_ITEM missing ${exported})
endif()

set(problems "")
if(NOT nodes STREQUAL NODE)
  string(APPEND problems "\n  version nodes defined: '${nodes}', expected exactly ${NODE}")
endif()
if(unversioned)
  string(APPEND problems "\n  exported outside ${NODE}: ${unversioned}")
endif()
if(extra)
  string(APPEND problems "\n  exported but not declared in ${HEADERS}: ${extra}")
endif()
if(missing)
  string(APPEND problems "\n  declared but not exported: ${missing}")
endif()
if(NOT declared)
  string(APPEND problems "\n  no declaration marked ${MARKER} in ${HEADERS}")
endif()
if(problems)
  message(FATAL_ERROR "${LIBRARY}:${problems}")
endif()
list(JOIN exported " " names)
message(STATUS "${LIBRARY} exports ${NODE}: ${names}")
