# Run by cmake --install: installs tlumacz.pc for the prefix that the package
# is being installed to, which --prefix may set after configuring. Set
# before: tlumacz_pc_in, tlumacz_pc_dir (a folder of the build tree),
# tlumacz_version, tlumacz_libdir and tlumacz_includedir (as
# CMAKE_INSTALL_LIBDIR and CMAKE_INSTALL_INCLUDEDIR).
set(prefix "${CMAKE_INSTALL_PREFIX}")
foreach(dir libdir includedir)
  if(IS_ABSOLUTE "${tlumacz_${dir}}")
    set(${dir} "${tlumacz_${dir}}")
  else()
    set(${dir} "\${prefix}/${tlumacz_${dir}}")
  endif()
endforeach()
set(version "${tlumacz_version}")
# One file per prefix, so that installs to two prefixes at once do not meet.
string(MD5 prefix_hash "${prefix}")
set(pc_file "${tlumacz_pc_dir}/${prefix_hash}/tlumacz.pc")
configure_file("${tlumacz_pc_in}" "${pc_file}" @ONLY)
if(IS_ABSOLUTE "${tlumacz_libdir}")
  set(pc_destination "${tlumacz_libdir}/pkgconfig")
else()
  set(pc_destination "${prefix}/${tlumacz_libdir}/pkgconfig")
endif()
file(INSTALL DESTINATION "${pc_destination}" TYPE FILE FILES "${pc_file}")
