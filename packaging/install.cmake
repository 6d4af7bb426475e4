# What `cmake --install` puts where, and the Debian package made of it
# (`cpack -G DEB`). Linux only: the Windows builds install nothing.
#
#   bin/lexora                          the tool (RPATH: the library folder)
#   <libdir>/xfile.so.1, liblexora.so.1 the file-access library and liblexora
#   include/lexora/                     lexora.h (C), lexora.hpp (C++)
#   <libdir>/pkgconfig/lexora.pc        for pkg-config
#   <libdir>/cmake/Lexora/              for find_package(Lexora)
#   share/lexora/dmlex.dic              the default dictionary
#   share/man/man1/lexora.1             the manual page
#   share/bash-completion/completions/lexora
#   lib/systemd/system/lexora-serve.service  lexora serve as a service
#   share/doc/lexora/                   licences and documentation
#
# Every installed file finds the others by relative paths, so the tree can
# be installed under any prefix, and moved.
include(CMakePackageConfigHelpers)

set(LEXORA_LIBRARY_VERSION
    ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(LEXORA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Lexora)
set(LEXORA_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The file-access library gets a versioned name too: xfile.so.1.
set_target_properties(xfile PROPERTIES VERSION ${LEXORA_LIBRARY_VERSION}
                      SOVERSION 1)

install(TARGETS lexora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS xfile LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS liblexora EXPORT LexoraTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${CMAKE_SOURCE_DIR}/include/lexora/lexora.h
              ${CMAKE_SOURCE_DIR}/include/lexora/lexora.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lexora)

# find_package(Lexora) gives the target Lexora::lexora.
install(EXPORT LexoraTargets NAMESPACE Lexora:: DESTINATION ${LEXORA_CMAKE_DIR})
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/LexoraConfig.cmake.in
  ${CMAKE_BINARY_DIR}/packaging/LexoraConfig.cmake
  INSTALL_DESTINATION ${LEXORA_CMAKE_DIR})
write_basic_package_version_file(
  ${CMAKE_BINARY_DIR}/packaging/LexoraConfigVersion.cmake
  VERSION ${LEXORA_LIBRARY_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/packaging/LexoraConfig.cmake
              ${CMAKE_BINARY_DIR}/packaging/LexoraConfigVersion.cmake
        DESTINATION ${LEXORA_CMAKE_DIR})

# pkg-config: the prefix is found from the .pc file's own folder.
file(RELATIVE_PATH LEXORA_PKGCONFIG_TO_PREFIX /prefix/${LEXORA_PKGCONFIG_DIR}
     /prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/lexora.pc.in
               ${CMAKE_BINARY_DIR}/packaging/lexora.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/lexora.pc
        DESTINATION ${LEXORA_PKGCONFIG_DIR})

if(TARGET dmlex)
  install(FILES ${CMAKE_BINARY_DIR}/bin/dmlex.dic
          DESTINATION ${LEXORA_INSTALL_DICT_DIR})
  install(FILES ${CMAKE_BINARY_DIR}/bin/dmlex.dic.suggest DESTINATION ${LEXORA_INSTALL_DICT_DIR} OPTIONAL)
endif()

install(FILES ${CMAKE_CURRENT_LIST_DIR}/lexora.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lexora.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME lexora)
# Not enabled or started by the package: systemctl enable --now
# lexora-serve does that. Its ExecStart names /usr/bin/lexora, where the
# package puts the tool.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lexora-serve.service
        DESTINATION lib/systemd/system)

# The licences: the default dictionary's notices, as the documentation of
# the default dictionary gives them, in plain text.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/copyright
  COMMAND ${CMAKE_COMMAND}
          -DSOURCE=${CMAKE_SOURCE_DIR}/docs/default-dictionary.md
          -DOUTPUT=${CMAKE_BINARY_DIR}/packaging/copyright
          -P ${CMAKE_CURRENT_LIST_DIR}/copyright.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/default-dictionary.md
          ${CMAKE_CURRENT_LIST_DIR}/copyright.cmake
  COMMENT "Writing the licences of the default dictionary"
  VERBATIM)
add_custom_target(lexora_copyright ALL
                  DEPENDS ${CMAKE_BINARY_DIR}/packaging/copyright)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright
              ${CMAKE_SOURCE_DIR}/README.md
              ${CMAKE_SOURCE_DIR}/docs/library.md
              ${CMAKE_SOURCE_DIR}/docs/source-format.md
              ${CMAKE_SOURCE_DIR}/docs/default-dictionary.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: cpack -G DEB in the build folder writes
# lexora_<version>_<arch>.deb, installed under /usr.
set(CPACK_PACKAGE_NAME lexora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lexora")
set(CPACK_PACKAGE_CONTACT "Lexora developers <lexora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "English dictionary look-ups: the lexora tool and liblexora")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Looks English words up in dictionary files, forgiving imperfect input\n"
    "(the nearest head word, inflected forms reduced), browses the word list\n"
    "and builds, dumps and checks dictionary files. Includes a default\n"
    "dictionary built from WordNet 3.0 and the CMU pronouncing dictionary,\n"
    "and liblexora with its headers for C and C++ programs.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
