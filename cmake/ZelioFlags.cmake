# Compile flags live here and nowhere else.
find_program(ZELIO_CCACHE ccache)
if(ZELIO_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${ZELIO_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ZELIO_CCACHE})
endif()

add_compile_definitions(BOOST_BIND_GLOBAL_PLACEHOLDERS BOOST_ALLOW_DEPRECATED_HEADERS)
# Without this, every file that touches a boost::system::error_code compiles boost's bridge to
# std::error_code (a category map, its mutex and a wrapper category: about 40 KB of code and half a
# second per file in the test build). Nothing here converts a boost error code to a std one; the
# macro only tells boost.system to leave that bridge out.
add_compile_definitions(BOOST_NO_CXX11_HDR_SYSTEM_ERROR)
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
add_link_options(-fuse-ld=lld)

if(ZELIO_UNITY)
  # Cuts a clean build about 3.5x; files keep their local helpers in named detail namespaces so
  # that eight of them compile as one. Off by default: the plain build keeps every file honest
  # about its includes.
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()

# The release build (scripts/run): -O2 costs far less compile time than CMake's default -O3.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")

if(ZELIO_SANITIZE)
  # The test build: fast to compile, any warning stops it and any sanitizer report fails the run.
  # -O0 -g0: with the sanitizers, code generation is most of the compile time, and -O0 spends
  # about 40 % less CPU on it than -O1; the tests run a little slower, but only seconds.
  # UBSan's null and alignment checks sit on every pointer use and cost about 15 % of the compile
  # time at -O0: ASan already stops on a null dereference, the codec reads fields byte by byte,
  # and the fuzz build, which runs every parser of outside input, keeps both checks.
  set(ZELIO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize=null,alignment -fno-sanitize-recover=all
                            -fno-omit-frame-pointer)
  add_compile_options(-O0 -g0 -Werror ${ZELIO_SANITIZER_FLAGS})
  add_link_options(${ZELIO_SANITIZER_FLAGS})
endif()

if(ZELIO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZELIO_FUZZ needs clang")
  endif()
  add_compile_options(-O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
