# Installing the game on a desktop: the executable, its launcher entry, icons, metadata, manual page and
# documents under the GNU directory layout, and a Debian package of exactly that made by CPack
# (scripts/package). Included from the top-level CMakeLists.txt once the targets exist.
include(GNUInstallDirs)

set(TRUNDLO_APP_ID "org.trundlo.trundlo")

# A cross build (for another machine) cannot run the icon program here, and a desktop install is a native
# build's business: such a build has no install rules, and its install tests skip.
set(install_rules ON)
if(CMAKE_CROSSCOMPILING OR NOT TARGET trundlo)
  set(install_rules OFF)
endif()
# What the tests compare the install tree and the package with.
if(TARGET trundlo_tests)
  target_compile_definitions(trundlo_tests PRIVATE
    TRUNDLO_INSTALL_RULES=$<BOOL:${install_rules}> TRUNDLO_CMAKE="${CMAKE_COMMAND}"
    TRUNDLO_CPACK="${CMAKE_CPACK_COMMAND}" TRUNDLO_APP_ID="${TRUNDLO_APP_ID}"
    TRUNDLO_PROJECT_VERSION="${PROJECT_VERSION}")
endif()
if(NOT install_rules)
  return()
endif()
set(TRUNDLO_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(TRUNDLO_RELEASE_DATE "2026-12-23")  # metadata and manual page
set(TRUNDLO_RELEASE_STAMP "Wed, 23 Dec 2026 12:00:00 +0000")  # the same day, as a Debian changelog writes it
set(TRUNDLO_HOMEPAGE "https://trundlo.org" CACHE STRING "The game's home page, named in its metadata")
set(TRUNDLO_SCREENSHOT_URL "${TRUNDLO_HOMEPAGE}/screenshots" CACHE STRING
    "Where the README's screenshots (docs/screenshots) are published, named in the metadata")
set(TRUNDLO_MAINTAINER "trundlo developers <developers@trundlo.org>" CACHE STRING
    "Maintainer named in the Debian package")

# The icon: drawn by the game's own art code, at build time, into an icon theme folder.
add_executable(trundlo_icon ${CMAKE_SOURCE_DIR}/tools/icon/main.cpp)
target_compile_options(trundlo_icon PRIVATE ${TRUNDLO_WARNINGS})
target_link_libraries(trundlo_icon PRIVATE trundlo_scene)
set(icon_root ${CMAKE_BINARY_DIR}/icons/hicolor)
set(icon_files ${icon_root}/scalable/apps/trundlo.svg)
foreach(size IN LISTS TRUNDLO_ICON_SIZES)
  list(APPEND icon_files ${icon_root}/${size}x${size}/apps/trundlo.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:trundlo_icon> ${icon_root} ${TRUNDLO_ICON_SIZES}
  DEPENDS trundlo_icon
  COMMENT "Drawing the icon")

# Manual pages and Debian changelogs go compressed, without a time stamp (reproducible).
find_program(GZIP_PROGRAM gzip REQUIRED)
function(trundlo_gzip input output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${GZIP_PROGRAM} -9nc ${input} > ${output}
    DEPENDS ${input}
    VERBATIM)
endfunction()
configure_file(${CMAKE_SOURCE_DIR}/dist/trundlo.6.in ${CMAKE_BINARY_DIR}/dist/trundlo.6 @ONLY)
trundlo_gzip(${CMAKE_BINARY_DIR}/dist/trundlo.6 ${CMAKE_BINARY_DIR}/dist/trundlo.6.gz)

configure_file(${CMAKE_SOURCE_DIR}/dist/metainfo.xml.in
  ${CMAKE_BINARY_DIR}/dist/${TRUNDLO_APP_ID}.metainfo.xml @ONLY)

# The launcher entry runs the program from PATH; the package's names /usr/games, where Debian keeps it
# and which not every session has on PATH.
set(TRUNDLO_EXEC trundlo)
configure_file(${CMAKE_SOURCE_DIR}/dist/trundlo.desktop.in ${CMAKE_BINARY_DIR}/dist/trundlo.desktop @ONLY)
set(TRUNDLO_EXEC /usr/games/trundlo)
configure_file(${CMAKE_SOURCE_DIR}/dist/trundlo.desktop.in ${CMAKE_BINARY_DIR}/dist/debian/trundlo.desktop @ONLY)

# A Debian package also carries its copyright in the machine-readable form and a changelog.
configure_file(${CMAKE_SOURCE_DIR}/dist/debian/copyright.in ${CMAKE_BINARY_DIR}/dist/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/debian/changelog.in ${CMAKE_BINARY_DIR}/dist/changelog @ONLY)
trundlo_gzip(${CMAKE_BINARY_DIR}/dist/changelog ${CMAKE_BINARY_DIR}/dist/changelog.gz)

add_custom_target(trundlo_dist ALL
  DEPENDS ${icon_files} ${CMAKE_BINARY_DIR}/dist/trundlo.6.gz ${CMAKE_BINARY_DIR}/dist/changelog.gz)
if(TARGET trundlo_tests)
  add_dependencies(trundlo_tests trundlo_dist)
endif()

# A packaged binary keeps its relocations read-only once loaded.
target_link_options(trundlo PRIVATE -Wl,-z,relro -Wl,-z,now)

# Debian keeps games in /usr/games: the package takes the program (and the launcher entry naming it)
# from its own component.
install(TARGETS trundlo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(TARGETS trundlo RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_BINARY_DIR}/dist/trundlo.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT program)
install(FILES ${CMAKE_BINARY_DIR}/dist/debian/trundlo.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT debian EXCLUDE_FROM_ALL)
install(DIRECTORY ${icon_root} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT game)
install(FILES ${CMAKE_BINARY_DIR}/dist/${TRUNDLO_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${CMAKE_BINARY_DIR}/dist/trundlo.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)
# The licence: as LICENSE in a plain install; a Debian package says the same in its copyright file.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
install(FILES ${CMAKE_BINARY_DIR}/dist/copyright ${CMAKE_BINARY_DIR}/dist/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME trundlo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "trundlo developers")
set(CPACK_PACKAGE_CONTACT "${TRUNDLO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-touch 3D mine-cart arcade game")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# One package holding the shared files and the Debian forms of the program, licence and changelog.
set(CPACK_COMPONENTS_ALL game debian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts are found in the system's font folders at run time, never copied into the package.
# SDL_mixer is loaded at run time, so the library scan cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-nanum, libsdl2-mixer-2.0-0")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A mining cart rolls on its own track while rails cross it carrying sliding
wagons. Hold to brake and let the wagons pass; drive without braking to fill
the fever gauge, whose boost smashes every wagon in the way and spills coins.
Brake for too long and a juggernaut comes down the track after you. Records,
coins, a skin shop, achievements and a local leaderboard come with it.")
include(CPack)
