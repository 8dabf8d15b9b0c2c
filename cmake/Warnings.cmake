# Compiler warnings live here, in one place, for every target of the project.
add_library(zelvuna_warnings INTERFACE)
target_compile_options(zelvuna_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(ZELVUNA_WERROR)
  target_compile_options(zelvuna_warnings INTERFACE -Werror)
endif()
# g++ 12 reports -Wrestrict inside std::string's own code at -O2 (GCC bug 105651), never in ours.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(zelvuna_warnings INTERFACE -Wno-restrict)
endif()
