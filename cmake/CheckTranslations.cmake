# Checks the window's .ts files against the sources, run as a test:
#   cmake -DLUPDATE=... -DSOURCES=list-file -DTS_FILES="a.ts|b.ts" -DOPTIONS="..."
#         -DWORK=folder -DCHECK=current|complete -P CheckTranslations.cmake
# current: lupdate, run on copies with the options the build uses, leaves them
#   as they are: every text of the sources is in them, none that is gone.
# complete: no entry is unfinished or obsolete: every text is translated.
string(REPLACE "|" ";" TS_FILES "${TS_FILES}")
foreach(ts IN LISTS TS_FILES)
  get_filename_component(name "${ts}" NAME)
  if(CHECK STREQUAL "current")
    file(MAKE_DIRECTORY "${WORK}")
    file(COPY_FILE "${ts}" "${WORK}/${name}")
    separate_arguments(options UNIX_COMMAND "${OPTIONS}")
    execute_process(COMMAND "${LUPDATE}" ${options} "@${SOURCES}" -ts "${WORK}/${name}"
      RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "lupdate failed on ${name}:\n${output}")
    endif()
    file(READ "${ts}" before)
    file(READ "${WORK}/${name}" after)
    if(NOT before STREQUAL after)
      message(FATAL_ERROR "${name} is not up to date with the sources (lupdate: ${output}); "
        "run: cmake --build build --target update_translations")
    endif()
  else()
    file(READ "${ts}" text)
    foreach(kind unfinished vanished obsolete)
      string(REGEX MATCHALL "type=\"${kind}\"" found "${text}")
      list(LENGTH found count)
      if(count GREATER 0)
        list(APPEND problems "${count} ${kind}")
      endif()
    endforeach()
    if(problems)
      message(FATAL_ERROR "${name} has entries that are ${problems}")
    endif()
  endif()
  message(STATUS "${name}: ${CHECK}")
endforeach()
