# Client code for a Wayland protocol, made from its XML at build time by
# wayland-scanner (libwayland-bin): "NAME-client-protocol.h" in the target's
# include path, and the glue code compiled into the target.
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
find_path(WAYLAND_PROTOCOLS_DIR stable/xdg-shell/xdg-shell.xml PATHS /usr/share/wayland-protocols REQUIRED
          NO_CMAKE_FIND_ROOT_PATH)

function(tessarin_wayland_protocol target xml)
  get_filename_component(name ${xml} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
  file(MAKE_DIRECTORY ${out})
  add_custom_command(
    OUTPUT ${out}/${name}-client-protocol.h
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${out}/${name}-client-protocol.h
    DEPENDS ${xml} VERBATIM)
  add_custom_command(
    OUTPUT ${out}/${name}-protocol.c
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${out}/${name}-protocol.c
    DEPENDS ${xml} VERBATIM)
  target_sources(${target} PRIVATE ${out}/${name}-client-protocol.h ${out}/${name}-protocol.c)
  target_include_directories(${target} PUBLIC ${out})
endfunction()
