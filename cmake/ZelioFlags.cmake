# Compile flags live here and nowhere else.
find_program(ZELIO_CCACHE ccache)
if(ZELIO_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${ZELIO_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ZELIO_CCACHE})
endif()

add_compile_definitions(BOOST_BIND_GLOBAL_PLACEHOLDERS BOOST_ALLOW_DEPRECATED_HEADERS)
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
add_link_options(-fuse-ld=lld)

# The release build (scripts/run): -O2 costs far less compile time than CMake's default -O3.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")

if(ZELIO_SANITIZE)
  # The test build: fast to compile, any warning stops it and any sanitizer report fails the run.
  set(ZELIO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(-O1 -g0 -Werror ${ZELIO_SANITIZER_FLAGS})
  add_link_options(${ZELIO_SANITIZER_FLAGS})
endif()

if(ZELIO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZELIO_FUZZ needs clang")
  endif()
  add_compile_options(-O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
