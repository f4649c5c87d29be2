# SDL2, SDL2_ttf and FreeType from Debian's source packages. On the browser and the phone SDL2
# is compiled from the sources its own platform configuration header names
# (SDL_config_emscripten.h, SDL_config_android.h): SDL's CMake configure step runs some 300
# compile-and-link checks, which under emscripten take minutes. Elsewhere SDL's own CMake
# build is used.
hb_source_dir(sdl2_dir libsdl2)
hb_source_dir(sdl2_ttf_dir libsdl2-ttf)
hb_source_dir(freetype_dir freetype)

if(EMSCRIPTEN OR ANDROID)
  set(sdl_dirs atomic audio audio/disk audio/dummy cpuinfo events file haptic haptic/dummy
      joystick joystick/virtual libm loadso/dlopen locale misc power render render/opengles2
      render/software sensor sensor/dummy stdlib thread timer video video/yuv2rgb dynapi)
  if(EMSCRIPTEN)
    list(APPEND sdl_dirs audio/emscripten filesystem/emscripten joystick/emscripten
         locale/emscripten misc/emscripten power/emscripten thread/pthread timer/unix
         video/emscripten)
  else()
    list(APPEND sdl_dirs audio/aaudio audio/android audio/openslES core/android
         filesystem/android haptic/android hidapi/android joystick/android joystick/hidapi
         locale/android misc/android power/android sensor/android thread/pthread timer/unix
         video/android hidapi)
  endif()
  file(GLOB sdl_sources ${sdl2_dir}/src/*.c)
  foreach(d ${sdl_dirs})
    file(GLOB found ${sdl2_dir}/src/${d}/*.c)
    list(APPEND sdl_sources ${found})
  endforeach()
  add_library(hb_sdl2 STATIC ${sdl_sources})
  target_include_directories(hb_sdl2 SYSTEM PUBLIC ${sdl2_dir}/include)
  target_include_directories(hb_sdl2 PRIVATE ${sdl2_dir}/src)
  target_compile_options(hb_sdl2 PRIVATE -w)
  if(ANDROID)
    target_link_libraries(hb_sdl2 PUBLIC android log OpenSLES dl GLESv2 EGL)
  endif()
else()
  set(SDL_SHARED OFF CACHE BOOL "" FORCE)
  set(SDL_STATIC ON CACHE BOOL "" FORCE)
  set(SDL_TEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${sdl2_dir} ${CMAKE_BINARY_DIR}/sdl2 EXCLUDE_FROM_ALL)
  add_library(hb_sdl2 INTERFACE)
  target_link_libraries(hb_sdl2 INTERFACE SDL2::SDL2-static)
endif()
add_library(hb::sdl2 ALIAS hb_sdl2)

# FreeType with the modules a TrueType font needs (the list of its docs/INSTALL.ANY).
set(ft ${freetype_dir}/src)
add_library(hb_freetype STATIC
  ${ft}/base/ftsystem.c ${ft}/base/ftinit.c ${ft}/base/ftdebug.c ${ft}/base/ftbase.c
  ${ft}/base/ftbbox.c ${ft}/base/ftglyph.c ${ft}/base/ftbitmap.c ${ft}/base/ftstroke.c
  ${ft}/base/ftsynth.c ${ft}/base/ftmm.c ${ft}/sfnt/sfnt.c ${ft}/truetype/truetype.c
  ${ft}/psnames/psnames.c ${ft}/smooth/smooth.c ${ft}/autofit/autofit.c ${ft}/gzip/ftgzip.c)
target_include_directories(hb_freetype SYSTEM PUBLIC ${freetype_dir}/include)
target_include_directories(hb_freetype PRIVATE ${CMAKE_CURRENT_LIST_DIR}/freetype)
target_compile_definitions(hb_freetype PRIVATE FT2_BUILD_LIBRARY
                           "FT_CONFIG_MODULES_H=<hb_ftmodule.h>")
target_compile_options(hb_freetype PRIVATE -w)

add_library(hb_sdl2_ttf STATIC ${sdl2_ttf_dir}/SDL_ttf.c)
add_library(hb::sdl2_ttf ALIAS hb_sdl2_ttf)
target_include_directories(hb_sdl2_ttf SYSTEM PUBLIC ${sdl2_ttf_dir})
target_link_libraries(hb_sdl2_ttf PUBLIC hb_sdl2 PRIVATE hb_freetype)
target_compile_options(hb_sdl2_ttf PRIVATE -w)
