# The libraries Longshot builds on, each as one imported target the modules link:
#   SDL2::SDL2  epoxy::epoxy  Bullet::Bullet  OpenAL::OpenAL  SQLite::SQLite3
#   nlohmann_json::nlohmann_json  glm::glm  Threads::Threads  stb::stb (headers only)
# A library's own CMake package is used where it ships one; otherwise pkg-config finds it and an
# interface target of the usual name wraps what it found, so the rest of the build never cares
# which way a library was found.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)

# Wraps a pkg-config module as an interface target called `target` (unless it exists already).
function(longshot_pkg_target target module)
  if(TARGET ${target})
    return()
  endif()
  string(MAKE_C_IDENTIFIER "LONGSHOT_PC_${module}" prefix)
  pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${module})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(${target} INTERFACE PkgConfig::${prefix})
endfunction()

find_package(SDL2 CONFIG QUIET)
if(NOT TARGET SDL2::SDL2)
  longshot_pkg_target(SDL2::SDL2 sdl2)
endif()

# OpenAL::OpenAL comes with CMake's own FindOpenAL from 3.25 on.
find_package(OpenAL QUIET)
if(NOT TARGET OpenAL::OpenAL)
  longshot_pkg_target(OpenAL::OpenAL openal)
endif()

find_package(SQLite3 QUIET)
if(NOT TARGET SQLite::SQLite3)
  longshot_pkg_target(SQLite::SQLite3 sqlite3)
endif()

# Bullet's CMake package sets variables only, and libepoxy ships none: pkg-config for both.
longshot_pkg_target(Bullet::Bullet bullet)
longshot_pkg_target(epoxy::epoxy epoxy)

find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
if(NOT TARGET stb::stb)
  add_library(stb::stb INTERFACE IMPORTED GLOBAL)
  target_include_directories(stb::stb INTERFACE ${STB_INCLUDE_DIR})
endif()
