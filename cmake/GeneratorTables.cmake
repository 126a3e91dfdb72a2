# The build step that writes the Helios and Selene generator tables and
# embeds them into the library (input-proofs/generator-tables/README.md).
#
# write_generator_tables is a host program built from the library's own
# field, point and Keccak code. A cross build builds it natively as a nested
# project (FCMP_ONLY_TABLE_WRITER) and runs that; FCMP_TABLE_WRITER may name
# an already built host program instead.

set(FCMP_TABLES_SOURCE_DIR ${CMAKE_SOURCE_DIR}/input-proofs/generator-tables)

# Defines the host program in the current project.
function(fcmp_add_table_writer)
  find_package(Threads REQUIRED)
  set(platform_sources ${CMAKE_SOURCE_DIR}/platform/fatal.cpp ${CMAKE_SOURCE_DIR}/platform/memory.cpp
    ${CMAKE_SOURCE_DIR}/platform/random.cpp)
  if(WIN32)
    list(APPEND platform_sources ${CMAKE_SOURCE_DIR}/platform/windows/os_windows.cpp)
  else()
    list(APPEND platform_sources ${CMAKE_SOURCE_DIR}/platform/posix/os_posix.cpp)
  endif()
  add_executable(write_generator_tables
    ${FCMP_TABLES_SOURCE_DIR}/write_generator_tables.cpp
    ${FCMP_TABLES_SOURCE_DIR}/derive_tables.cpp
    ${CMAKE_SOURCE_DIR}/crypto/ed25519/field_element.cpp
    ${CMAKE_SOURCE_DIR}/crypto/ed25519/uint_text.cpp
    ${CMAKE_SOURCE_DIR}/crypto/helioselene/field.cpp
    ${CMAKE_SOURCE_DIR}/crypto/helioselene/helios.cpp
    ${CMAKE_SOURCE_DIR}/crypto/helioselene/selene.cpp
    ${CMAKE_SOURCE_DIR}/input-proofs/generators/keccak256.cpp
    ${platform_sources})
  target_include_directories(write_generator_tables PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(write_generator_tables PRIVATE fcmp::sodium fcmp::nettle Threads::Threads)
  if(FCMP_LIMB32)
    target_compile_definitions(write_generator_tables PRIVATE FCMP_LIMB32=1)
  endif()
endfunction()

# Writes, checks and embeds the tables into the library target.
function(fcmp_embed_generator_tables library)
  set(dir ${CMAKE_BINARY_DIR}/generator-tables)
  set(FCMP_HELIOS_TABLE ${dir}/helios_generators.bin)
  set(FCMP_SELENE_TABLE ${dir}/selene_generators.bin)
  set(hashes ${FCMP_TABLES_SOURCE_DIR}/tables.sha256)

  if(FCMP_TABLE_WRITER)
    set(writer ${FCMP_TABLE_WRITER})
    set(writer_target)
  elseif(CMAKE_CROSSCOMPILING)
    include(ExternalProject)
    set(host_dir ${CMAKE_BINARY_DIR}/host-table-writer)
    set(writer ${host_dir}/write_generator_tables)
    ExternalProject_Add(host_table_writer
      SOURCE_DIR ${CMAKE_SOURCE_DIR}
      BINARY_DIR ${host_dir}
      CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DFCMP_ONLY_TABLE_WRITER=ON
      INSTALL_COMMAND ""
      BUILD_ALWAYS TRUE
      BUILD_BYPRODUCTS ${writer})
    set(writer_target host_table_writer)
  else()
    fcmp_add_table_writer()
    set(writer $<TARGET_FILE:write_generator_tables>)
    set(writer_target write_generator_tables)
  endif()

  add_custom_command(
    OUTPUT ${FCMP_HELIOS_TABLE} ${FCMP_SELENE_TABLE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${writer} ${FCMP_HELIOS_TABLE} ${FCMP_SELENE_TABLE}
    COMMAND ${CMAKE_COMMAND} -DHASHES=${hashes} -DDIR=${dir} -P ${FCMP_TABLES_SOURCE_DIR}/check_tables.cmake
    DEPENDS ${writer_target} ${writer} ${hashes} ${FCMP_TABLES_SOURCE_DIR}/check_tables.cmake
    COMMENT "Writing and checking the Helios and Selene generator tables"
    VERBATIM)

  set(assembly ${dir}/generator_tables.S)
  configure_file(${FCMP_TABLES_SOURCE_DIR}/generator_tables.S.in ${assembly} @ONLY)
  set_source_files_properties(${assembly} PROPERTIES
    OBJECT_DEPENDS "${FCMP_HELIOS_TABLE};${FCMP_SELENE_TABLE}")
  target_sources(${library} PRIVATE ${assembly})
endfunction()
