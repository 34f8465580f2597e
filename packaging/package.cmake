# Installation (cmake --install) and the Debian package of the same (the package target):
# both programs, their man pages and the package's changelog and copyright. Included from the
# top CMakeLists.txt once the programs are defined.
include(GNUInstallDirs)
install(TARGETS driftlog ramscope logwrite RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# A bash completion for each program, where bash-completion looks for them (it loads the file
# named for the command the first time that command is completed). One script serves all three.
foreach(program driftlog ramscope logwrite)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/completion.bash
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME ${program})
endforeach()

# The man pages and the package's changelog are installed compressed, as Debian keeps them.
set(package_name driftlog-ramscope)
file(GLOB man_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/doc/*.1)
set(compressed)
foreach(page ${man_pages} ${CMAKE_SOURCE_DIR}/packaging/changelog)
  get_filename_component(page_name ${page} NAME)
  set(gz ${CMAKE_BINARY_DIR}/compressed/${page_name}.gz)
  add_custom_command(OUTPUT ${gz} DEPENDS ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed
    COMMAND gzip -9nc ${page} > ${gz} VERBATIM)
  list(APPEND compressed ${gz})
  if(page_name MATCHES "\\.1$")
    install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})
install(FILES ${CMAKE_BINARY_DIR}/compressed/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package_name})

# The Debian package of the same: cmake --build build --target package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${package_name})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Driftfix utilities authors <driftfix-utils@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewers of the Driftfix clock log and of the CMOS RAMs")
# The long description; CPack puts the summary before it and indents its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "driftlog shows a log of the resident clock corrector Driftfix (DRIFTFIX.LOG,
27-byte records), one page of dated entries at a time in an 80 x 25 terminal;
any log by its path, and with --follow while it grows. For scripts it reads a
log (also on stdin) and writes every entry as text (--text), every record as
CSV (--csv), a report of the clock's drift with its 95 % interval, warm and
cool apart (--summary, and as JSON: --json), every interval between time sets
as CSV (--intervals) or a page of SVG charts (--chart), also only for a time
window (--since, --until).
.
ramscope probes for the RTC CMOS RAM and an 82360SL-type CMOS RAM, restoring
every register it writes, and shows the clock and one RAM's registers live;
ramscope --dump writes them once, --fields says what the bytes mean (the AT
layout and its checksum, or a coreboot layout: --layout), and --save keeps
them as an image. It shows simulated RAMs unless RAMSCOPE_CMOS=hw asks for the
machine's real ports (as root), or RAMSCOPE_CMOS=file:PATH for a saved image
or an emulator's CMOS file.
.
logwrite writes such logs from a readable description, for tests and
demonstrations.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
