# Where each outside library comes from. The desktop links Debian's packages; the browser and
# the phone have none, so there the C libraries are built from their source (the Debian source
# packages that scripts/lib-sources.sh unpacks, and Recast/Detour from third_party/). Every
# library is reached through one target, hb::<name>, whichever way it was found:
#   hb::bullet hb::recast hb::sqlite hb::sdl2 hb::sdl2_ttf hb::gl hb::json hb::cli11 hb::stb
#   hb::libm (glibc's float functions, for the same trace as the desktop's)
set(HB_SOURCE_LIBS bullet recast sqlite sdl2 libm)
if(EMSCRIPTEN OR ANDROID)
  set(hb_from_source_default all)
else()
  set(hb_from_source_default "")
endif()
set(HOTBONE_FROM_SOURCE "${hb_from_source_default}" CACHE STRING
    "C libraries built from source instead of the system's: a list of bullet, recast, sqlite, sdl2 (with SDL2_ttf and FreeType), libm (glibc's float functions), or all")
set(HOTBONE_LIBS_SOURCE_DIR "${PROJECT_SOURCE_DIR}/build-web/src" CACHE PATH
    "Folder of the unpacked library sources (scripts/lib-sources.sh)")
set(hb_from_source ${HOTBONE_FROM_SOURCE})
if(hb_from_source STREQUAL "all")
  set(hb_from_source ${HB_SOURCE_LIBS})
endif()
foreach(lib ${hb_from_source})
  if(NOT lib IN_LIST HB_SOURCE_LIBS)
    message(FATAL_ERROR "HOTBONE_FROM_SOURCE: unknown library '${lib}' (known: ${HB_SOURCE_LIBS}, all)")
  endif()
endforeach()

# The folder of an unpacked Debian source package, by its package name.
function(hb_source_dir out package)
  file(GLOB found LIST_DIRECTORIES true "${HOTBONE_LIBS_SOURCE_DIR}/${package}-[0-9]*")
  if(NOT found)
    message(FATAL_ERROR "No source of ${package} in ${HOTBONE_LIBS_SOURCE_DIR}: run scripts/lib-sources.sh ${HOTBONE_LIBS_SOURCE_DIR}")
  endif()
  list(GET found 0 dir)
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

if(hb_from_source)
  enable_language(C)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/libraries/HostHeaders.cmake)
foreach(lib ${HB_SOURCE_LIBS})
  if(lib IN_LIST hb_from_source)
    include(${CMAKE_CURRENT_LIST_DIR}/libraries/${lib}_source.cmake)
  else()
    include(${CMAKE_CURRENT_LIST_DIR}/libraries/${lib}_system.cmake)
  endif()
endforeach()

# OpenGL: libepoxy on the desktop; the browser and the phone have OpenGL ES 3.0 headers and
# libraries of their own.
add_library(hb_gl INTERFACE)
add_library(hb::gl ALIAS hb_gl)
if(EMSCRIPTEN)
  target_link_options(hb_gl INTERFACE -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
elseif(ANDROID)
  target_link_libraries(hb_gl INTERFACE GLESv3 EGL)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  target_link_libraries(hb_gl INTERFACE PkgConfig::EPOXY)
endif()
