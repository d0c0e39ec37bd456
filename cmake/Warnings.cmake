# Strict warnings for the project's own targets; third-party headers stay quiet
# because they come in as system includes.
add_library(fl_warnings INTERFACE)
target_compile_options(fl_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wno-missing-field-initializers
  $<$<BOOL:${FL_WARNINGS_AS_ERRORS}>:-Werror>)
# Sanitizer instrumentation misleads g++'s flow analysis into false
# maybe-uninitialized reports inside the standard library (std::regex); the
# normal build keeps the warning.
if(NOT FL_SANITIZE STREQUAL "" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(fl_warnings INTERFACE -Wno-maybe-uninitialized)
endif()
