# The browser's build: the game library, the SDL providers, the web providers and the program
# `zelvuna_web` (zelvuna.js, zelvuna.wasm and zelvuna.data in out/). docs/web.md describes it.
# SDL2_image, SDL2_ttf and SDL2_mixer install no pkg-config files for Emscripten: their archives
# are named directly (their headers sit beside SDL2's).
pkg_check_modules(WEBSDL REQUIRED IMPORTED_TARGET sdl2 freetype2)
target_link_libraries(zelvuna_sdl PUBLIC zelvuna_engine PkgConfig::WEBSDL ${ZELVUNA_WEB_PREFIX}/lib/libSDL2_image.a
                      ${ZELVUNA_WEB_PREFIX}/lib/libSDL2_ttf.a ${ZELVUNA_WEB_PREFIX}/lib/libSDL2_mixer.a)

# The web providers: the only code that knows the browser.
file(GLOB_RECURSE WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)
add_library(zelvuna_web_platform STATIC ${WEB_SOURCES})
target_link_libraries(zelvuna_web_platform PUBLIC zelvuna_sdl PRIVATE PkgConfig::SODIUM)

# The composition root: the desktop's, less its desktop-only commands, with the web's play command.
file(GLOB APP_LIB_SOURCES CONFIGURE_DEPENDS app/*.cpp app/web/*.cpp)
list(FILTER APP_LIB_SOURCES EXCLUDE REGEX ".*/(main|RemindCommand)\\.cpp$")
add_library(zelvuna_app STATIC ${APP_LIB_SOURCES})
target_include_directories(zelvuna_app PUBLIC app)
target_link_libraries(zelvuna_app PUBLIC zelvuna_game zelvuna_headless zelvuna_web_platform)
target_compile_definitions(zelvuna_app PUBLIC ZELVUNA_SOURCE_DIR="/game")

set(WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web)
set(WEB_OUT ${CMAKE_BINARY_DIR}/out)
add_executable(zelvuna_web app/web/main.cpp)
target_link_libraries(zelvuna_web PRIVATE zelvuna_app)
set_target_properties(zelvuna_web PROPERTIES OUTPUT_NAME zelvuna SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${WEB_OUT})
# The game's files are packed into zelvuna.data (loaded before main runs, cached by the page's
# service worker): the layout, pictures, content, the sound table and the font, under /game: what
# the first frame needs. The card pictures and the sounds are not: they lie beside it as plain
# files in out/assets/, and the game fetches a card picture as it is first shown and the sounds
# once the first frame is drawn (src/platform/web/SiteFiles). Nor is the binary word list that a
# native build leaves beside the JSON one: the game needs the JSON anyway and reads it without.
find_file(ZELVUNA_WEB_FONT DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_CMAKE_FIND_ROOT_PATH REQUIRED)
target_link_options(zelvuna_web PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createZelvuna -sINVOKE_RUN=0 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['callMain','FS','IDBFS','ccall','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_fflush']"
  --js-library ${WEB_DIR}/zelvuna-library.js --post-js ${WEB_DIR}/zelvuna-post.js
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets@/game/assets"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/content@/game/content"
  "SHELL:--preload-file ${ZELVUNA_WEB_FONT}@/game/assets/fonts/DejaVuSans.ttf"
  "SHELL:--exclude-file *.md" "SHELL:--exclude-file ${CMAKE_CURRENT_SOURCE_DIR}/assets/cards"
  "SHELL:--exclude-file ${CMAKE_CURRENT_SOURCE_DIR}/assets/sounds/*.wav"
  "SHELL:--exclude-file ${CMAKE_CURRENT_SOURCE_DIR}/assets/sounds/*.ogg"
  "SHELL:--exclude-file ${CMAKE_CURRENT_SOURCE_DIR}/content/*/sozluk.bin")
set_property(TARGET zelvuna_web APPEND PROPERTY LINK_DEPENDS ${WEB_DIR}/zelvuna-library.js ${WEB_DIR}/zelvuna-post.js)
# The package is made when the program is linked: an edited layout, picture or content file links
# it again, so the package never holds an older copy.
file(GLOB_RECURSE WEB_PACKED CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/* ${CMAKE_CURRENT_SOURCE_DIR}/content/*)
list(FILTER WEB_PACKED EXCLUDE REGEX "/assets/(cards|sounds)/[^/]*\\.(png|wav|ogg)$|\\.md$|/sozluk\\.bin$")
set_property(TARGET zelvuna_web APPEND PROPERTY LINK_DEPENDS ${WEB_PACKED})

# The card pictures and the sounds as plain files of the site, copied anew when one changes (a
# removed one goes).
file(GLOB WEB_CARDS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/cards/*.png)
file(GLOB WEB_SOUNDS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/sounds/*.wav
     ${CMAKE_CURRENT_SOURCE_DIR}/assets/sounds/*.ogg)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/web-site-files.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${WEB_OUT}/assets
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_OUT}/assets/cards ${WEB_OUT}/assets/sounds
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_CARDS} ${WEB_OUT}/assets/cards/
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_SOUNDS} ${WEB_OUT}/assets/sounds/
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/web-site-files.stamp
  DEPENDS ${WEB_CARDS} ${WEB_SOUNDS}
  COMMENT "Copying the card pictures and the sounds beside the web game"
  VERBATIM)
add_custom_target(zelvuna_web_site_files DEPENDS ${CMAKE_BINARY_DIR}/web-site-files.stamp)
add_dependencies(zelvuna_web zelvuna_web_site_files)
