# FLTK as the imported target tlumacz::fltk, found from its header and its
# library (Debian's CMake package of FLTK names programs it does not ship).
# Sets TLUMACZ_FLTK_FOUND. The Windows DLL has no on-screen backend of its own
# (the host shows its windows), so a Windows build never looks.
set(TLUMACZ_FLTK_FOUND OFF)
if(WIN32)
  return()
endif()
find_path(TLUMACZ_FLTK_INCLUDE_DIR FL/Fl.H)
find_library(TLUMACZ_FLTK_LIBRARY fltk)
find_package(X11 QUIET)
if(TLUMACZ_FLTK_INCLUDE_DIR AND TLUMACZ_FLTK_LIBRARY AND X11_FOUND)
  set(TLUMACZ_FLTK_FOUND ON)
  if(NOT TARGET tlumacz::fltk)
    add_library(tlumacz::fltk INTERFACE IMPORTED)
    # SYSTEM: the toolkit's headers are not held to the project's warnings.
    target_include_directories(tlumacz::fltk SYSTEM INTERFACE ${TLUMACZ_FLTK_INCLUDE_DIR})
    target_link_libraries(tlumacz::fltk INTERFACE ${TLUMACZ_FLTK_LIBRARY} X11::X11)
  endif()
endif()
