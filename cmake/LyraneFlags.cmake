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

# The label of the tests that start threads: CI runs them under ThreadSanitizer.
# Each test hears its labels through LYRANE_TEST_LABELS, and the tests' main
# (tests/support) fails a test that starts a thread without this label, and a
# labelled one that starts none.
set(LYRANE_THREADS_LABEL threads)

# lyrane_test_labels(test labels...): labels for a test added with add_test
# that runs one of our GoogleTest programs, told to the program as well.
function(lyrane_test_labels test)
  string(JOIN "," told ${ARGN})
  set_tests_properties(${test} PROPERTIES LABELS "${ARGN}"
    ENVIRONMENT_MODIFICATION "LYRANE_TEST_LABELS=set:${told}")
endfunction()

# lyrane_test(name sources... LIBS libs... THREADS patterns...): one GoogleTest
# executable registered with CTest, a CTest test for each of its tests. THREADS
# holds regular expressions for the full names (Suite.Test) of the tests that
# start a thread, their own or the test host's on their behalf.
function(lyrane_test name)
  cmake_parse_arguments(T "" "" "LIBS;THREADS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} lyrane_test_main)
  lyrane_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LYRANE_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data")
  # read by CTest after the discovered tests, whose names it lists in ${name}_TESTS
  string(JOIN "|" threaded ${T_THREADS})
  string(CONFIGURE [=[
foreach(test IN LISTS @name@_TESTS)
  set(labels "")
  if(test MATCHES [==[^(@threaded@)$]==])
    set(labels @LYRANE_THREADS_LABEL@)
  endif()
  set_tests_properties("${test}" PROPERTIES LABELS "${labels}"
    ENVIRONMENT_MODIFICATION "LYRANE_TEST_LABELS=set:${labels}")
endforeach()
]=] labels @ONLY)
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${labels_file} "${labels}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()
