# tessarin.exe as it is shipped: one static executable that needs no DLL
# beyond the system's, with its icon and its version as resources, installed
# into one folder together with the files supplied with it.

# The C++ runtime and the threads library linked in (Qt for Windows, where
# it is used, comes as DLLs of its own).
if(TESSARIN_VCL_BACKEND STREQUAL "win32")
  target_link_options(tessarin PRIVATE -static -static-libgcc -static-libstdc++)
endif()
# The executable says which Windows it needs (see _WIN32_WINNT), so that an
# older one refuses it as a whole instead of missing a call as it loads.
target_link_options(tessarin PRIVATE -Wl,--major-subsystem-version,6,--minor-subsystem-version,0
                                     -Wl,--major-os-version,6,--minor-os-version,0)

# The icon, drawn from data/tessarin.xpm as the build goes.
set(icon_rc ${CMAKE_CURRENT_BINARY_DIR}/tessarin_icon.rc)
add_custom_command(
  OUTPUT ${icon_rc}
  COMMAND ${CMAKE_COMMAND} -DXPM=${PROJECT_SOURCE_DIR}/data/tessarin.xpm -DOUT=${icon_rc}
          -P ${PROJECT_SOURCE_DIR}/tools/xpm_icon_resource.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/data/tessarin.xpm ${PROJECT_SOURCE_DIR}/tools/xpm_icon_resource.cmake
  COMMENT "Icon resource from data/tessarin.xpm"
  VERBATIM)

# The version, from the project's.
set(TESSARIN_VERSION_PATCH 0)
if(PROJECT_VERSION_PATCH)
  set(TESSARIN_VERSION_PATCH ${PROJECT_VERSION_PATCH})
endif()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/tessarin_version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/tessarin_version.rc @ONLY)
target_sources(tessarin PRIVATE ${icon_rc} ${CMAKE_CURRENT_BINARY_DIR}/tessarin_version.rc)

# Installed: the program and its supplied files side by side in the folder
# the prefix names, where it finds them from its own; the default list is
# that of Windows' own programs.
target_compile_definitions(tessarin PRIVATE TESSARIN_SUPPLIED_FILES=".")
install(TARGETS tessarin RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/data/help.txx ${PROJECT_SOURCE_DIR}/data/oprg.txx ${TESSARIN_DEFAULT_LIST}
        DESTINATION .)
