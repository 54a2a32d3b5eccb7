# What `cmake --install` puts where (under the install prefix):
#   bin/longshot                                  the game
#   share/longshot/                               the designer data (the game finds it from its
#                                                 own path: <prefix>/bin/../share/longshot)
#   share/applications/<id>.desktop               the desktop entry
#   share/metainfo/<id>.metainfo.xml              the AppStream metadata
#   share/icons/hicolor/<size>/apps/<id>.png|svg  the icon (tools/make_icon.py draws it)
#   share/man/man6/longshot.6.gz                  the man page, made from --help by help2man

set(LONGSHOT_APP_ID "org.longshotgame.Longshot")
set(LONGSHOT_DIST_DIR ${CMAKE_SOURCE_DIR}/dist)

install(TARGETS longshot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The data folder must stay a sibling of bin/ for the program to find it.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/longshot
  PATTERN "README.md" EXCLUDE)
install(FILES ${LONGSHOT_DIST_DIR}/${LONGSHOT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${LONGSHOT_DIST_DIR}/${LONGSHOT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${LONGSHOT_DIST_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

if(LONGSHOT_MANPAGE)
  find_program(HELP2MAN help2man)
  find_program(GZIP gzip)
  if(HELP2MAN AND GZIP)
    set(man ${CMAKE_BINARY_DIR}/longshot.6)
    add_custom_command(OUTPUT ${man}.gz
      COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen LC_ALL=C.UTF-8
        ${HELP2MAN} --no-info --locale=C.UTF-8 --section=6 --source=Longshot --include=${LONGSHOT_DIST_DIR}/longshot.h2m
          "--name=a sniper supporting a squad from a helicopter" --output=${man} $<TARGET_FILE:longshot>
      COMMAND ${GZIP} -9nf ${man}
      DEPENDS longshot ${LONGSHOT_DIST_DIR}/longshot.h2m
      COMMENT "Writing the man page longshot.6 from --help"
      VERBATIM)
    add_custom_target(longshot_manpage ALL DEPENDS ${man}.gz)
    install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  else()
    message(WARNING "help2man or gzip not found: no man page (scripts/setup installs help2man; "
      "-DLONGSHOT_MANPAGE=OFF silences this)")
  endif()
endif()
