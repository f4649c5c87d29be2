find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_TILECACHE_LIBRARY DetourTileCache REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)  # obstacle avoidance and path corridor
add_library(hb_recast INTERFACE)
add_library(hb::recast ALIAS hb_recast)
target_include_directories(hb_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(hb_recast INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_TILECACHE_LIBRARY}
                      ${DETOUR_LIBRARY} ${RECAST_LIBRARY})
