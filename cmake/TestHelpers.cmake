# fl_add_test(NAME name LABEL unit|gui|net|bench SOURCES ... [LIBS ...] [ENVIRONMENT ...]
#             [RESOURCE_LOCK ...] [TIMEOUT seconds] [OWN_MAIN])
# OWN_MAIN: the sources bring their own main() (a Qt test that needs a QApplication);
# it calls fl::test::ArmRunDeadline() as fl_test_main does.
# FL_TEST_DEADLINE_S, a tenth below ctest's limit, lets the run name the test that
# was still waiting before ctest kills it silently.
# One GoogleTest executable, registered as one CTest test carrying the label.
# Registering the whole binary (not each case) keeps discovery free of any
# need for a display or a network namespace at build time.
include(GoogleTest)
find_package(GTest REQUIRED)

function(fl_add_test)
  cmake_parse_arguments(T "OWN_MAIN" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS;ENVIRONMENT;RESOURCE_LOCK" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock fl_warnings)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${T_NAME} PRIVATE fl_test_main)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_color=no)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  math(EXPR deadline "${T_TIMEOUT} * 9 / 10")
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "${T_ENVIRONMENT};FL_TEST_DEADLINE_S=${deadline}")
  if(T_RESOURCE_LOCK)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
  endif()
endfunction()
