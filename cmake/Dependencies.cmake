# Every third-party library comes from Debian packages installed by scripts/setup.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(SDL2 REQUIRED CONFIG)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
# Bullet's CMake package has a broken include path in this version.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
find_package(OpenAL REQUIRED)
pkg_check_modules(ESPEAK REQUIRED IMPORTED_TARGET espeak-ng)

# Recast/Detour ship neither CMake nor pkg-config files.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
add_library(nh_recast INTERFACE)
target_include_directories(nh_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
  target_link_libraries(nh_recast INTERFACE ${${lib}_LIBRARY})
endforeach()

add_library(nh_openal INTERFACE)
target_include_directories(nh_openal SYSTEM INTERFACE ${OPENAL_INCLUDE_DIR})
target_link_libraries(nh_openal INTERFACE ${OPENAL_LIBRARY})

pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Checksums of the progress store and the caches.
find_package(ZLIB REQUIRED)

# Debian's static ImGui already holds the SDL and OpenGL 3 backends; its font atlas
# calls the shared stb libraries, so they must follow it on the link line.
find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
find_library(IMGUI_LIBRARY NAMES libimgui.a imgui REQUIRED)
add_library(nh_imgui STATIC IMPORTED)
set_target_properties(nh_imgui PROPERTIES IMPORTED_LOCATION ${IMGUI_LIBRARY})
target_include_directories(nh_imgui SYSTEM INTERFACE ${IMGUI_INCLUDE_DIR} ${IMGUI_INCLUDE_DIR}/backends)
target_link_libraries(nh_imgui INTERFACE PkgConfig::STB SDL2::SDL2 ${CMAKE_DL_LIBS})

find_file(NH_FONT_PATH DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED)

# Fast ray kernels for static geometry, behind the physics query API.
find_package(embree 3.13 REQUIRED CONFIG)
