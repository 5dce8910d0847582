# Highway, the kernels' vector library, as the static library hwy::hwy (global: the fuzz targets'
# copy of the kernels is made in their own folder).
#
# On Linux it is Highway 1.0.3 built from Debian's source package by dev/build-highway.sh, static
# and position-independent, in MARLET_HIGHWAY_PREFIX: Debian's own libhwy.so.1 runs a constructor
# when it is loaded, which every process that loaded libmarlet would pay for. Linked statically,
# only the objects the kernels call (the target detection and dispatch) enter a library. On
# Windows the toolchain file's MARLET_WINDOWS_DEPS holds the one dev/build-windows-deps.sh built.

if(WIN32)
  find_package(hwy 1.0.3 EXACT REQUIRED CONFIG GLOBAL)
else()
  set(marlet_highway_default ${PROJECT_SOURCE_DIR}/build/deps/highway/${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
  set(MARLET_HIGHWAY_PREFIX ${marlet_highway_default} CACHE PATH
      "Prefix of the static Highway that dev/build-highway.sh builds")
  # That prefix alone: never the system's shared libhwy, nor one that the cross build's root holds.
  find_package(hwy 1.0.3 EXACT CONFIG GLOBAL PATHS ${MARLET_HIGHWAY_PREFIX} NO_DEFAULT_PATH
               NO_CMAKE_FIND_ROOT_PATH)
  if(NOT hwy_FOUND)
    message(FATAL_ERROR "No static Highway 1.0.3 in ${MARLET_HIGHWAY_PREFIX}: build it with "
                        "dev/build-highway.sh ${CMAKE_SYSTEM_PROCESSOR} (or set MARLET_HIGHWAY_PREFIX).")
  endif()
endif()
get_target_property(marlet_highway_type hwy::hwy TYPE)
if(NOT marlet_highway_type STREQUAL "STATIC_LIBRARY")
  message(FATAL_ERROR "Highway in ${hwy_DIR} is a ${marlet_highway_type}; the libraries need the static one")
endif()
