# chirolux_add_test(<name> SOURCES <files...> LIBRARIES <targets...> [TIMEOUT <s>] [HEADLESS])
#
# Builds one Qt Test program and registers it with CTest. Every test runs
# under the X server that scripts/test.sh starts, so GL and widget tests get a
# real context. That server has no window manager: windows of two tests
# running at once land on top of each other, and a covered window neither
# paints nor takes the focus. The tests therefore take the display in turn;
# HEADLESS marks a test that opens no window and may run beside them.
function(chirolux_add_test name)
  cmake_parse_arguments(ARG "HEADLESS" "TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    AUTOMOC ON
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} Qt5::Test)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(NOT ARG_HEADLESS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK display)
  endif()
endfunction()
