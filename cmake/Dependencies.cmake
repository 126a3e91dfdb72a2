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

# nettle: only its Keccak-f[1600] permutation is used.
find_path(NETTLE_INCLUDE_DIR nettle/sha3.h REQUIRED)
find_library(NETTLE_LIBRARY NAMES nettle libnettle REQUIRED)
add_library(fcmp::nettle UNKNOWN IMPORTED)
set_target_properties(fcmp::nettle PROPERTIES
  IMPORTED_LOCATION ${NETTLE_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${NETTLE_INCLUDE_DIR})
