# Build settings shared by every target of the project.

# tlumacz_require(VARIABLE WHAT DEBIAN_PACKAGE): stops the configure step,
# saying what is missing and how to get it, when VARIABLE is false (a
# find_package's <Name>_FOUND, a find_program's or find_library's result).
function(tlumacz_require variable what debian_package)
  if(NOT ${variable})
    set(script "scripts/install-deps")
    if(CMAKE_CROSSCOMPILING)
      set(script "scripts/install-deps --windows")
    endif()
    message(FATAL_ERROR "${what} was not found (Debian package ${debian_package}): run ${script}")
  endif()
endfunction()

function(tlumacz_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # GCC 12 reports std::string concatenation at -O3 as overlapping memcpy
  # (a known false positive of -Wrestrict in that release).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(TLUMACZ_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(TLUMACZ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# tlumacz_add_library(name SOURCES...): one subsystem's library.
function(tlumacz_add_library name)
  add_library(${name} STATIC)
  target_sources(${name} PRIVATE ${ARGN})
  tlumacz_set_warnings(${name})
endfunction()

# tlumacz_add_test(name SOURCES... LIBS...): a GoogleTest executable registered with CTest.
function(tlumacz_add_test name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name})
  target_sources(${name} PRIVATE ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gtest_main)
  tlumacz_set_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# tlumacz_add_c_host(name SOURCE): a host program written in C99, linked
# against the shared library.
function(tlumacz_add_c_host name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE tlumacz)
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wpedantic -std=c99)
endfunction()
