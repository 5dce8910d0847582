# Fails unless PO translates every message of POT, with none fuzzy or untranslated and every
# format agreeing with its original (msgfmt --check).
get_filename_component(tools ${MSGFMT} DIRECTORY)
find_program(MSGCMP msgcmp HINTS ${tools} REQUIRED)
execute_process(COMMAND ${MSGCMP} ${PO} ${POT} RESULT_VARIABLE compared ERROR_VARIABLE compare_error)
if(NOT compared EQUAL 0)
  message(FATAL_ERROR "${PO} lacks messages of ${POT}:\n${compare_error}")
endif()
execute_process(COMMAND ${MSGFMT} --check --statistics -o /dev/null ${PO}
                RESULT_VARIABLE checked ERROR_VARIABLE statistics)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "${PO} does not compile:\n${statistics}")
endif()
if(statistics MATCHES "fuzzy|untranslated")
  message(FATAL_ERROR "${PO} is not complete: ${statistics}")
endif()
message(STATUS "${PO}: ${statistics}")
