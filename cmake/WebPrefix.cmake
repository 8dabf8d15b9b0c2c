# The web build's inputs, set before any target: the libraries scripts/web-setup built for Emscripten
# (ZELVUNA_WEB_PREFIX), found through their pkg-config files, and the shims for what Emscripten's C++
# library lacks (src/platform/web/shim, floating-point charconv).
set(ZELVUNA_WEB_PREFIX "$ENV{ZELVUNA_WEB_PREFIX}" CACHE PATH "The libraries built by scripts/web-setup")
if(NOT EXISTS "${ZELVUNA_WEB_PREFIX}/lib/pkgconfig/sdl2.pc")
  message(FATAL_ERROR "No web libraries in \"${ZELVUNA_WEB_PREFIX}\": build with scripts/web-build")
endif()
set(ENV{PKG_CONFIG_PATH} "${ZELVUNA_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_LIBDIR} "${ZELVUNA_WEB_PREFIX}/lib/pkgconfig")
list(PREPEND CMAKE_FIND_ROOT_PATH "${ZELVUNA_WEB_PREFIX}")
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web/shim)
add_compile_definitions(ZELVUNA_FLOAT_CHARCONV_SHIM)
# nlohmann::json reports bad input by throwing, and the game catches it.
# Routines hand over to each other as tail calls (a nested routine resumes its parent).
add_compile_options(-fwasm-exceptions -mtail-call)
# The coroutine shim takes the Coroutines TS's names, which clang 14 warns are going away.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -mtail-call)
set(ZELVUNA_TESTS OFF)
set(ZELVUNA_BENCH OFF)
