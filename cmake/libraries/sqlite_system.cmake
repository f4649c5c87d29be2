find_package(SQLite3 REQUIRED)
add_library(hb_sqlite INTERFACE)
add_library(hb::sqlite ALIAS hb_sqlite)
target_link_libraries(hb_sqlite INTERFACE SQLite::SQLite3)
