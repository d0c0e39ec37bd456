# fl_add_test(NAME name LABEL unit|gui|net|bench SOURCES ... [LIBS ...] [ENVIRONMENT ...]
#             [RESOURCE_LOCK ...] [TIMEOUT seconds] [OWN_MAIN] [ONE_PROCESS])
# OWN_MAIN: the sources bring their own main() (a Qt test that needs a QApplication);
# it calls fl::test::ArmRunDeadline() as fl_test_main does.
# Each case of the GoogleTest executable is a CTest test of its own, named
# "name.Suite.Case", so `ctest -R` picks a behaviour by its name and
# `ctest -R name` still runs the whole executable. The cases are listed when
# ctest runs (PRE_TEST), not at build time: listing needs no display and no
# network namespace, and a main() must answer --gtest_list_tests without them.
# The cases of one executable take a lock of the executable's name, so they run
# one after another as they did in one process, beside other executables.
# ONE_PROCESS: the cases share a set-up too costly to repeat per case (a package
# build): the executable stays one CTest test of its name, run as one process.
# TIMEOUT (300 s unless given) is each CTest test's limit; FL_TEST_DEADLINE_S, a
# tenth below it, lets the process name the case that was still waiting before
# ctest kills it silently.
include(GoogleTest)
find_package(GTest REQUIRED)

function(fl_add_test)
  cmake_parse_arguments(T "OWN_MAIN;ONE_PROCESS" "NAME;LABEL;TIMEOUT"
    "SOURCES;LIBS;ENVIRONMENT;RESOURCE_LOCK" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock fl_warnings)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${T_NAME} PRIVATE fl_test_main)
  endif()
  # The programs by label (FL_TEST_PROGRAMS_<label>), for a build of one label's alone.
  set_property(GLOBAL APPEND PROPERTY FL_TEST_PROGRAMS_${T_LABEL} ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  math(EXPR deadline "${T_TIMEOUT} * 9 / 10")
  # The window speaks English, whatever the locale of whoever runs the tests:
  # the tests compare its texts with the catalog's. A test of another language
  # sets its own in ENVIRONMENT, which comes after and wins.
  set(english LANGUAGE= LC_ALL= LC_MESSAGES=C)
  set(environment ${english} ${T_ENVIRONMENT} FL_TEST_DEADLINE_S=${deadline})

  if(T_ONE_PROCESS)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_color=no)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "${environment}")
    if(T_RESOURCE_LOCK)
      set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
    return()
  endif()

  # gtest_discover_tests passes list-valued PROPERTIES on as separate words, so
  # the properties are set by a script of their own, read after the listing.
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_PREFIX "${T_NAME}." NO_PRETTY_TYPES NO_PRETTY_VALUES TEST_LIST ${T_NAME}_CASES
    EXTRA_ARGS --gtest_color=no)
  set(locks ${T_NAME} ${T_RESOURCE_LOCK})
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_case_properties.cmake)
  file(WRITE ${properties_file}
    "if(${T_NAME}_CASES)\n"
    "  set_tests_properties(\${${T_NAME}_CASES} PROPERTIES LABELS [==[${T_LABEL}]==]\n"
    "    TIMEOUT ${T_TIMEOUT} ENVIRONMENT [==[${environment}]==]\n"
    "    RESOURCE_LOCK [==[${locks}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()
