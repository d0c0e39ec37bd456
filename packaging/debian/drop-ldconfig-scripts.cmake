# Run by CPack after it built the packages. For a package with a library under
# /usr/lib, CPack writes a postinst and a postrm that call ldconfig, and has no
# switch against it; libvemo2's triggers file already has dpkg run ldconfig,
# once per dpkg run. So the library's package is rebuilt without the two
# scripts; its files, their modes and the rest of the control data stay.
find_program(FL_DPKG_DEB dpkg-deb REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${package} NAME)
  if(NOT name MATCHES "^libvemo2_.*\\.deb$")
    continue()
  endif()
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/libvemo2-without-scripts)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${FL_DPKG_DEB} --raw-extract ${package} ${tree}
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  execute_process(COMMAND ${FL_DPKG_DEB} --root-owner-group --build ${tree} ${package}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
