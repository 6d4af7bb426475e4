# What `cmake --install` puts where. Linux only: the Windows builds install
# nothing. Each file belongs to a component, one for each Debian package
# (packaging/debian/ makes them from these rules):
#
#   library   <libdir>/liblexora.so.1            liblexora1
#   dev       include/lexora/, <libdir>/liblexora.so,
#             <libdir>/pkgconfig/lexora.pc,
#             <libdir>/cmake/Lexora/             liblexora-dev
#   tool      bin/lexora, share/man/man1/lexora.1,
#             share/bash-completion/completions/lexora,
#             lib/systemd/system/lexora-serve.service,
#             share/doc/lexora/                  lexora
#   data      share/lexora/dmlex.dic             lexora-data
#   python    the Python module lexora           python3-lexora
#
# <libdir> is GNUInstallDirs' (lib/<multiarch> under /usr on Debian). The
# file-access library is inside liblexora and the tool, not a file of its
# own. The tool and the library find the default dictionary relative to
# their own files, so a tree can be installed under any prefix, and moved.
include(CMakePackageConfigHelpers)

set(LEXORA_LIBRARY_VERSION
    ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(LEXORA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Lexora)
set(LEXORA_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS lexora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT tool)
install(TARGETS liblexora EXPORT LexoraTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
                COMPONENT library NAMELINK_COMPONENT dev
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${CMAKE_SOURCE_DIR}/include/lexora/lexora.h
              ${CMAKE_SOURCE_DIR}/include/lexora/lexora.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lexora COMPONENT dev)

# find_package(Lexora) gives the target Lexora::lexora.
install(EXPORT LexoraTargets NAMESPACE Lexora:: DESTINATION ${LEXORA_CMAKE_DIR}
        COMPONENT dev)
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/LexoraConfig.cmake.in
  ${CMAKE_BINARY_DIR}/packaging/LexoraConfig.cmake
  INSTALL_DESTINATION ${LEXORA_CMAKE_DIR})
write_basic_package_version_file(
  ${CMAKE_BINARY_DIR}/packaging/LexoraConfigVersion.cmake
  VERSION ${LEXORA_LIBRARY_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/packaging/LexoraConfig.cmake
              ${CMAKE_BINARY_DIR}/packaging/LexoraConfigVersion.cmake
        DESTINATION ${LEXORA_CMAKE_DIR} COMPONENT dev)

# pkg-config: written when the tree is installed, with the prefix it is
# installed under, so that the flags are plain paths (none at all for
# /usr). A moved tree: pkg-config --define-prefix.
install(CODE "
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(CMAKE_INSTALL_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(CMAKE_INSTALL_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(LEXORA_LIBRARY_VERSION \"${LEXORA_LIBRARY_VERSION}\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/lexora.pc.in\"
                 \"${CMAKE_BINARY_DIR}/packaging/lexora.pc\" @ONLY)"
  COMPONENT dev)
install(FILES ${CMAKE_BINARY_DIR}/packaging/lexora.pc
        DESTINATION ${LEXORA_PKGCONFIG_DIR} COMPONENT dev)

if(TARGET dmlex)
  install(FILES ${CMAKE_BINARY_DIR}/bin/dmlex.dic
          DESTINATION ${LEXORA_INSTALL_DICT_DIR} COMPONENT data)
  install(FILES ${CMAKE_BINARY_DIR}/bin/dmlex.dic.suggest
          DESTINATION ${LEXORA_INSTALL_DICT_DIR} COMPONENT data OPTIONAL)
endif()

install(FILES ${CMAKE_CURRENT_LIST_DIR}/lexora.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lexora.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME lexora COMPONENT tool)
# Not enabled or started by the package: systemctl enable --now
# lexora-serve does that. Its ExecStart names /usr/bin/lexora, where the
# package puts the tool.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lexora-serve.service
        DESTINATION lib/systemd/system COMPONENT tool)

# The licences: the project's own, then the default dictionary's notices
# as the documentation of the default dictionary gives them, in plain text.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/copyright
  COMMAND ${CMAKE_COMMAND}
          -DLICENSE=${CMAKE_SOURCE_DIR}/LICENSE
          -DSOURCE=${CMAKE_SOURCE_DIR}/docs/default-dictionary.md
          -DOUTPUT=${CMAKE_BINARY_DIR}/packaging/copyright
          -P ${CMAKE_CURRENT_LIST_DIR}/copyright.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE
          ${CMAKE_SOURCE_DIR}/docs/default-dictionary.md
          ${CMAKE_CURRENT_LIST_DIR}/copyright.cmake
  COMMENT "Writing the licences"
  VERBATIM)
add_custom_target(lexora_copyright ALL
                  DEPENDS ${CMAKE_BINARY_DIR}/packaging/copyright)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright
              ${CMAKE_SOURCE_DIR}/README.md
              ${CMAKE_SOURCE_DIR}/docs/library.md
              ${CMAKE_SOURCE_DIR}/docs/source-format.md
              ${CMAKE_SOURCE_DIR}/docs/default-dictionary.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT tool)
