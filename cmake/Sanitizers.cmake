# Address and undefined-behaviour sanitizers for the whole build (the test configuration uses them).
if(ZELVUNA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
