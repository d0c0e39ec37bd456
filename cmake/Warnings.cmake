# Strict warnings for the project's own targets; third-party headers stay quiet
# because they come in as system includes.
add_library(fl_warnings INTERFACE)
target_compile_options(fl_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wno-missing-field-initializers
  $<$<BOOL:${FL_WARNINGS_AS_ERRORS}>:-Werror>)
