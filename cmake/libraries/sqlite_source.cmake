# SQLite from the amalgamation made out of Debian's source package (scripts/lib-sources.sh).
hb_source_dir(sqlite_dir sqlite3)
if(NOT EXISTS ${sqlite_dir}/amalgamation/sqlite3.c)
  message(FATAL_ERROR "${sqlite_dir}/amalgamation/sqlite3.c is missing: run scripts/lib-sources.sh")
endif()
add_library(hb_sqlite STATIC ${sqlite_dir}/amalgamation/sqlite3.c)
add_library(hb::sqlite ALIAS hb_sqlite)
target_include_directories(hb_sqlite SYSTEM PUBLIC ${sqlite_dir}/amalgamation)
# No loadable extensions (there is no dlopen to speak of in a browser).
target_compile_definitions(hb_sqlite PRIVATE SQLITE_OMIT_LOAD_EXTENSION)
if(EMSCRIPTEN)
  # The browser's file system has no shared memory for a write-ahead log's index: the
  # database keeps a rollback journal there.
  target_compile_definitions(hb_sqlite PRIVATE SQLITE_OMIT_WAL)
endif()
target_compile_options(hb_sqlite PRIVATE -w)
if(NOT EMSCRIPTEN)
  find_package(Threads REQUIRED)
  target_link_libraries(hb_sqlite PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
endif()
