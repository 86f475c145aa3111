# strobix_add_test(NAME SOURCES ... LIBS ... [PROPERTIES ...]): one GoogleTest
# program whose cases CTest runs one by one, each with the test properties
# given. Its main() relocates the registry hives, the temporary folder, the
# desktop and HOME into build/testhome/NAME.
function(strobix_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/testsupport/TestMain.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    STROBIX_TEST_SANDBOX="${CMAKE_BINARY_DIR}/testhome/${name}"
    STROBIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    STROBIX_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  if(T_PROPERTIES)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${T_PROPERTIES})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# The environment of the tests that run Qt windows: under the sanitizers,
# leaks inside fontconfig are not reported (see the suppressions file).
set(STROBIX_QT_TEST_ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/testsupport/qt-leaks.supp")
