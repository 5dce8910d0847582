# Manual pages: each page's header takes the project's version and release date from here, so
# that they never drift from the programs they describe; the page is installed from the build
# tree (share/man/manN, as an install lays it out) and, with the tests, formatted with warnings
# as failures.
set(MARLET_RELEASE_DATE "2026-12-24")

# marlet_man_page(SOURCE COMPONENT [ALIASES name...]): each alias is a page of the same section
# that opens SOURCE (as `man 3 utftolatin` opens marlet(3)).
function(marlet_man_page source component)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "ALIASES")
  get_filename_component(name ${source} NAME)
  string(REGEX REPLACE ".*\\." "" section ${name})
  set(folder ${PROJECT_BINARY_DIR}/share/man/man${section})
  configure_file(${source} ${folder}/${name} @ONLY)
  install(FILES ${folder}/${name} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
          COMPONENT ${component})
  foreach(alias IN LISTS arg_ALIASES)
    file(WRITE ${folder}/${alias}.${section} ".so man${section}/${name}\n")
    install(FILES ${folder}/${alias}.${section} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
            COMPONENT ${component})
  endforeach()
  if(MARLET_BUILD_TESTS)
    # Skipped where groff is not installed.
    add_test(NAME man_page_${name}_formats_cleanly
             COMMAND ${PROJECT_SOURCE_DIR}/dev/check-man-page.sh ${folder}/${name})
    set_tests_properties(man_page_${name}_formats_cleanly PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endfunction()
