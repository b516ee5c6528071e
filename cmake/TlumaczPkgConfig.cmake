# Run by cmake --install: installs tlumacz.pc for the prefix that the package
# is being installed to, which --prefix may set after configuring. Set
# before: tlumacz_pc_in, tlumacz_pc_dir (a folder of the build tree),
# tlumacz_version, tlumacz_libdir and tlumacz_includedir (as
# CMAKE_INSTALL_LIBDIR and CMAKE_INSTALL_INCLUDEDIR), tlumacz_rpath (whether
# the platform has RPATHs) and tlumacz_loader_dirs (the directories that the
# dynamic loader searches without being told).
set(prefix "${CMAKE_INSTALL_PREFIX}")
foreach(dir libdir includedir)
  if(IS_ABSOLUTE "${tlumacz_${dir}}")
    set(${dir} "${tlumacz_${dir}}")
  else()
    set(${dir} "\${prefix}/${tlumacz_${dir}}")
  endif()
endforeach()
set(version "${tlumacz_version}")
# A program linked with -L alone would not find the library in a directory
# that the loader does not search (nor in /usr/local/lib before ldconfig).
if(IS_ABSOLUTE "${tlumacz_libdir}")
  cmake_path(SET full_libdir NORMALIZE "${tlumacz_libdir}")
else()
  cmake_path(SET full_libdir NORMALIZE "${prefix}/${tlumacz_libdir}")
endif()
set(rpath "")
if(tlumacz_rpath)
  set(rpath "-Wl,-rpath,\${libdir} ")
  foreach(loader_dir IN LISTS tlumacz_loader_dirs)
    if(full_libdir STREQUAL loader_dir)
      set(rpath "")
    endif()
  endforeach()
endif()
# One file per prefix, so that installs to two prefixes at once do not meet.
string(MD5 prefix_hash "${prefix}")
set(pc_file "${tlumacz_pc_dir}/${prefix_hash}/tlumacz.pc")
configure_file("${tlumacz_pc_in}" "${pc_file}" @ONLY)
set(pc_destination "${full_libdir}/pkgconfig")
file(INSTALL DESTINATION "${pc_destination}" TYPE FILE FILES "${pc_file}")
