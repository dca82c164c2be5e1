# The browser build (Emscripten): the same targets the desktop finds as system packages, made from the
# libraries scripts/web builds into its cache (TRUNDLO_WEB_PREFIX) and from the header-only packages of
# the build machine. Included by the top-level CMakeLists.txt in place of its find_package calls.
if(NOT TRUNDLO_WEB_PREFIX OR NOT EXISTS "${TRUNDLO_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "the browser build needs -DTRUNDLO_WEB_PREFIX=<the web libraries>: run scripts/web")
endif()
set(web_prefix "${TRUNDLO_WEB_PREFIX}")

# The page has no threads (no SharedArrayBuffer): storage writes inline.
set(TRUNDLO_THREADS OFF CACHE BOOL "Storage writes on a thread of its own" FORCE)

# Desktop-only backends the browser replaces with its own files (web_*.cpp beside them).
# The window's workers (the GL driver's warm-up, the sound card opened beside the start) need threads.
set(TRUNDLO_SKIP_SOURCES "/app/windowed\\.cpp$|/engine/window/gl_driver_warmup\\.cpp$|/engine/audio/sdl_audio_opening\\.cpp$")

# Header-only packages (glm, nlohmann/json, CLI11, stb) come from the build machine; the rest of
# /usr/include must stay out of sight of the browser's C library, so each gets its own link here.
set(web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(dir glm nlohmann CLI stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/deps")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${web_headers}/${dir}" SYMBOLIC)
endforeach()

# Clang 14 (the browser toolchain's) breaks on the game's coroutines at -O2 and above; -Os optimises the
# rest as well.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")

# Compile options for every target: C++ exceptions are caught (routines and settings rely on it), the
# toolchain's missing coroutine, charconv and GL pieces come from web/include.
add_compile_options(-sDISABLE_EXCEPTION_CATCHING=0 -Wno-deprecated-experimental-coroutine)
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/include" "${web_headers}")

add_library(web_glm INTERFACE)
add_library(glm::glm ALIAS web_glm)
add_library(web_json INTERFACE)
add_library(nlohmann_json::nlohmann_json ALIAS web_json)
add_library(web_cli INTERFACE)
add_library(CLI11::CLI11 ALIAS web_cli)
add_library(web_threads INTERFACE)
add_library(Threads::Threads ALIAS web_threads)
add_library(web_epoxy INTERFACE)  # GL functions are linked directly (web/include/epoxy/gl.h)
add_library(PkgConfig::EPOXY ALIAS web_epoxy)

add_library(web_sdl2 INTERFACE)
target_include_directories(web_sdl2 SYSTEM INTERFACE "${web_prefix}/include/SDL2")
target_link_libraries(web_sdl2 INTERFACE "${web_prefix}/lib/libSDL2.a")
add_library(SDL2::SDL2 ALIAS web_sdl2)

add_library(web_sdl2_mixer INTERFACE)
target_include_directories(web_sdl2_mixer SYSTEM INTERFACE "${web_prefix}/include/SDL2")
target_link_libraries(web_sdl2_mixer INTERFACE "${web_prefix}/lib/libSDL2_mixer.a" web_sdl2)
add_library(SDL2_mixer::SDL2_mixer ALIAS web_sdl2_mixer)

add_library(web_bullet INTERFACE)
target_include_directories(web_bullet SYSTEM INTERFACE "${web_prefix}/include/bullet")
target_link_libraries(web_bullet INTERFACE "${web_prefix}/lib/libBulletDynamics.a"
  "${web_prefix}/lib/libBulletCollision.a" "${web_prefix}/lib/libLinearMath.a")
add_library(PkgConfig::BULLET ALIAS web_bullet)

add_library(web_sqlite INTERFACE)
target_include_directories(web_sqlite SYSTEM INTERFACE "${web_prefix}/include")
target_link_libraries(web_sqlite INTERFACE "${web_prefix}/lib/libsqlite3.a")
add_library(SQLite::SQLite3 ALIAS web_sqlite)

# How the page links: WebGL 2 only, growable memory, the save folder on IndexedDB, the fonts the game
# draws with packed in, and web/page.js run before main (it mounts the save and reads the address).
set(web_fonts)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  set(font_path "/usr/share/fonts/truetype/dejavu/${font}")
  if(NOT EXISTS "${font_path}")
    message(FATAL_ERROR "${font_path} is missing: run scripts/deps")
  endif()
  # at the same path as on the desktop, where the font search looks
  list(APPEND web_fonts "SHELL:--embed-file ${font_path}@${font_path}")
endforeach()
# SDL's Web Audio needs two page-side helpers; a response file keeps their '$' names away from make.
set(web_audio_rsp "${CMAKE_BINARY_DIR}/web-audio-link.rsp")
file(WRITE "${web_audio_rsp}" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']\n")
add_link_options(
  "@${web_audio_rsp}"
  -sDISABLE_EXCEPTION_CATCHING=0
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall','UTF8ToString']"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page.js"
  ${web_fonts})
