# Third-party libraries come from the system (or, for cross builds, from the
# prefix the toolchain file points at); none is vendored.
find_path(SODIUM_INCLUDE_DIR sodium.h REQUIRED)
find_library(SODIUM_LIBRARY NAMES sodium libsodium REQUIRED)
add_library(fcmp::sodium UNKNOWN IMPORTED)
set_target_properties(fcmp::sodium PROPERTIES
  IMPORTED_LOCATION ${SODIUM_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${SODIUM_INCLUDE_DIR})
if(WIN32)
  # The cross prefix holds a static libsodium: its headers must not ask for
  # DLL imports, and it draws its randomness from advapi32.
  set_target_properties(fcmp::sodium PROPERTIES
    INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC
    INTERFACE_LINK_LIBRARIES advapi32)
endif()
