# The card catalogue is compiled in: kartgen checks content/cards/ and writes it out as C++.
# A broken data file fails the build with `file:line: message`.
add_executable(kartgen ${PROJECT_SOURCE_DIR}/tools/kartgen/kartgen.cpp)
target_include_directories(kartgen PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kartgen PRIVATE zelvuna_warnings)
set(KARTGEN_COMMAND kartgen)
if(EMSCRIPTEN)
  # The web build makes kartgen for node, reading and writing this machine's files directly.
  target_link_options(kartgen PRIVATE -sNODERAWFS=1 -sSINGLE_FILE=1)
  find_program(ZELVUNA_NODE NAMES node nodejs REQUIRED)
  set(KARTGEN_COMMAND ${ZELVUNA_NODE} $<TARGET_FILE:kartgen>)
endif()

set(KART_VERI_DIR ${PROJECT_SOURCE_DIR}/content/cards)
set(KART_VERI_CPP ${CMAKE_BINARY_DIR}/generated/KartVeri.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
add_custom_command(
  OUTPUT ${KART_VERI_CPP}
  COMMAND ${KARTGEN_COMMAND} ${KART_VERI_DIR}/kartlar.txt ${KART_VERI_DIR}/perdeler.txt ${KART_VERI_CPP}
  DEPENDS kartgen ${KART_VERI_DIR}/kartlar.txt ${KART_VERI_DIR}/perdeler.txt
  COMMENT "Building the card catalogue from content/cards"
  VERBATIM)
set(ZELVUNA_GENERATED_SOURCES ${ZELVUNA_GENERATED_SOURCES} ${KART_VERI_CPP})
