# fl_layer(TARGET NAME [PRIVATE]): the folder of the calling CMakeLists.txt is
# the layer NAME of TARGET. Its headers are included as "NAME/file.h", and only
# by the targets that link TARGET: each layer gets an include folder of its own
# in the build tree holding one link, NAME -> the source folder, so no layer
# sees the headers of a layer it does not link. PRIVATE keeps the headers to
# TARGET itself (the library's engine).
function(fl_layer TARGET NAME)
  cmake_parse_arguments(L "PRIVATE" "" "" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/layers/${TARGET})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${NAME} SYMBOLIC)
  if(L_PRIVATE)
    target_include_directories(${TARGET} PRIVATE ${root})
  else()
    get_target_property(type ${TARGET} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      target_include_directories(${TARGET} INTERFACE $<BUILD_INTERFACE:${root}>)
    else()
      target_include_directories(${TARGET} PUBLIC $<BUILD_INTERFACE:${root}>)
    endif()
  endif()
endfunction()
