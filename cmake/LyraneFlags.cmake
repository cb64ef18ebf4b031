# Flags for the project's own targets. Results of the kernel depend on the
# order of floating-point operations, so no contraction and no fast-math anywhere.
add_compile_options(-ffp-contract=off -fno-fast-math)

option(LYRANE_TSAN "Build with ThreadSanitizer" OFF)
if(LYRANE_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(LYRANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# lyrane_warnings(target): every warning on, for our own code only; errors only
# where we choose (LYRANE_WERROR), so a newer compiler never breaks a user's build.
function(lyrane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion $<$<BOOL:${LYRANE_WERROR}>:-Werror>)
endfunction()

# lyrane_test(name sources... LIBS libs...): one GoogleTest executable registered with CTest.
function(lyrane_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  lyrane_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LYRANE_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data")
endfunction()
