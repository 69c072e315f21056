find_package(GTest REQUIRED)
include(GoogleTest)

# The real program's tests need an X server, a session bus and the accessibility bus.
find_program(KAVRION_XVFB Xvfb)
find_program(KAVRION_DBUS_RUN_SESSION dbus-run-session)
find_program(KAVRION_ATSPI_BUS at-spi-bus-launcher PATHS /usr/libexec /usr/lib/at-spi2-core)
set(KAVRION_E2E OFF)
if(KAVRION_XVFB AND KAVRION_DBUS_RUN_SESSION AND KAVRION_ATSPI_BUS)
  set(KAVRION_E2E ON)
endif()

# Real-world programs live beside the project, not in it; tests skip when absent. A build of a second
# checkout names the folder with -DKAVRION_CORPUS_DIR=...
if(NOT KAVRION_CORPUS_DIR)
  get_filename_component(KAVRION_CORPUS_DIR "${CMAKE_SOURCE_DIR}/../shared/corpus" ABSOLUTE)
endif()

# kavrion_add_test(NAME SOURCES... LIBS...): one GoogleTest executable, its cases listed in CTest.
function(kavrion_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    KAVRION_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    KAVRION_CORPUS_DIR="${KAVRION_CORPUS_DIR}"
    KAVRION_EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples"
    KAVRION_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
