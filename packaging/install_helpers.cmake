# Helpers for the installed files, used by the folders that install them.
include_guard(GLOBAL)
include(GNUInstallDirs)

find_program(VEXLO_GZIP gzip REQUIRED)

# Compresses `input` into `output` at build time as Debian's tools do:
# best compression, and no name or time stamp, so the same input always
# gives the same bytes.
function(vexlo_compress input output)
  get_filename_component(name ${output} NAME_WLE)
  get_filename_component(folder ${output} DIRECTORY)
  set(copy ${folder}/.gzip/${name})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/.gzip
    COMMAND ${CMAKE_COMMAND} -E copy ${input} ${copy}
    COMMAND ${VEXLO_GZIP} -9nf ${copy}
    COMMAND ${CMAKE_COMMAND} -E rename ${copy}.gz ${output}
    DEPENDS ${input}
    COMMENT "Compressing ${name}"
    VERBATIM)
endfunction()

# A manual page of section 1: its .TH line gets the release date and the
# version, and it is installed compressed.
function(vexlo_install_man_page page)
  get_filename_component(name ${page} NAME)
  set(configured ${CMAKE_CURRENT_BINARY_DIR}/man/${name})
  configure_file(${page} ${configured} @ONLY)
  vexlo_compress(${configured} ${configured}.gz)
  add_custom_target(vexlo_man_${name} ALL DEPENDS ${configured}.gz)
  install(FILES ${configured}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
