# What `cmake --install` lays out: the libraries (runtime files in the component "runtime", the
# development symlinks in "development"), the headers, the vorel program, a CMake package exporting
# marlet::marlet and a pkg-config file. Every path in the package and the pkg-config file is
# relative to the file itself, so that the tree can be installed into, or moved to, any prefix.

include(CMakePackageConfigHelpers)

set(MARLET_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/marlet)

# Installs one of the shipped libraries, and its headers when given (the folder that holds them).
# With LINKED_WITH, the development file libX.so is a linker script naming the library's SONAME
# file and theirs (as glibc's and ncurses' are), so that -lX alone links what a caller of X needs.
function(marlet_install_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINKED_WITH")
  if(WIN32)
    # A DLL in bin/, its import library in lib/: a linker script has no meaning there.
    install(TARGETS ${target} RUNTIME COMPONENT runtime ARCHIVE COMPONENT development)
  elseif(arg_LINKED_WITH)
    install(TARGETS ${target} EXPORT marlet-targets LIBRARY COMPONENT runtime NAMELINK_SKIP)
    set(names "$<TARGET_SONAME_FILE_NAME:${target}>")
    foreach(other IN LISTS arg_LINKED_WITH)
      string(APPEND names " $<TARGET_SONAME_FILE_NAME:${other}>")
    endforeach()
    set(script ${PROJECT_BINARY_DIR}/linker_scripts/$<TARGET_LINKER_FILE_NAME:${target}>)
    file(GENERATE OUTPUT ${script} CONTENT "/* GNU ld script: -l${target} links these. */\nINPUT(${names})\n")
    install(FILES ${script} TYPE LIB COMPONENT development)
  else()
    install(TARGETS ${target} EXPORT marlet-targets
            LIBRARY COMPONENT runtime NAMELINK_COMPONENT development)
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    install(DIRECTORY ${arg_UNPARSED_ARGUMENTS}/ TYPE INCLUDE COMPONENT development)
  endif()
endfunction()

# The CMake package and the pkg-config file; call once every library has been installed.
function(marlet_install_package)
  install(EXPORT marlet-targets NAMESPACE marlet:: FILE marlet-targets.cmake
          DESTINATION ${MARLET_PACKAGE_DIR} COMPONENT development)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/marlet-config.cmake.in
                                ${PROJECT_BINARY_DIR}/marlet-config.cmake
                                INSTALL_DESTINATION ${MARLET_PACKAGE_DIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/marlet-config-version.cmake
                                   COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/marlet-config.cmake
                ${PROJECT_BINARY_DIR}/marlet-config-version.cmake
          DESTINATION ${MARLET_PACKAGE_DIR} COMPONENT development)

  file(RELATIVE_PATH MARLET_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig
       ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" MARLET_PC_TO_PREFIX "${MARLET_PC_TO_PREFIX}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/marlet.pc.in ${PROJECT_BINARY_DIR}/marlet.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/marlet.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
          COMPONENT development)
endfunction()
