# Compiler warnings live here, in one place, for every target of the project.
add_library(zelvuna_warnings INTERFACE)
target_compile_options(zelvuna_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(ZELVUNA_WERROR)
  target_compile_options(zelvuna_warnings INTERFACE -Werror)
endif()
