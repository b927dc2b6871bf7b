# Installation and the Debian package (CPack). `scripts/package` builds the
# program and runs CPack; the tests package the tree they built (tests/package).
#
# /usr/bin/kalvenor; its report definitions, schema.sql and account.sql in
# /usr/share/kalvenor, where the program finds them from ../share/kalvenor
# (reports/definitionfile.h); the desktop entry, icons and AppStream metadata
# under the application id below.
include(GNUInstallDirs)
set(KALVENOR_APP_ID org.example.kalvenor)
set(pkg ${PROJECT_SOURCE_DIR}/packaging)
set(gen ${CMAKE_BINARY_DIR}/generated)

install(TARGETS kalvenor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
get_property(report_files GLOBAL PROPERTY KALVENOR_REPORT_FILES)
install(FILES ${report_files} ${PROJECT_SOURCE_DIR}/data/schema.sql
              ${PROJECT_SOURCE_DIR}/data/account.sql
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kalvenor)

if(UNIX AND NOT APPLE)
  install(FILES ${pkg}/${KALVENOR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${pkg}/${KALVENOR_APP_ID}.metainfo.xml.in ${gen}/${KALVENOR_APP_ID}.metainfo.xml
                 @ONLY)
  install(FILES ${gen}/${KALVENOR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${pkg}/icons/kalvenor-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${KALVENOR_APP_ID}.png)
  endforeach()
  install(FILES ${pkg}/icons/kalvenor.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${KALVENOR_APP_ID}.svg)

  # Debian's copyright, changelog and manual page (compressed, as Debian expects them).
  set(KALVENOR_DEB_VERSION ${PROJECT_VERSION}-1)
  configure_file(${pkg}/changelog.Debian.in ${gen}/changelog.Debian @ONLY)
  add_custom_command(OUTPUT ${gen}/changelog.Debian.gz
    COMMAND gzip -9nc ${gen}/changelog.Debian > ${gen}/changelog.Debian.gz
    DEPENDS ${gen}/changelog.Debian VERBATIM)
  add_custom_command(OUTPUT ${gen}/kalvenor.1.gz
    COMMAND gzip -9nc ${pkg}/kalvenor.1 > ${gen}/kalvenor.1.gz
    DEPENDS ${pkg}/kalvenor.1 VERBATIM)
  add_custom_target(kalvenor_package_files ALL
    DEPENDS ${gen}/changelog.Debian.gz ${gen}/kalvenor.1.gz)
  install(FILES ${gen}/kalvenor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${pkg}/copyright ${gen}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kalvenor)
endif()

# Installing builds nothing: scripts/package builds what it installs (and the
# tests package the tree they have built), so packaging never starts a build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalvenor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tím vývoja Kalvenor")
set(CPACK_PACKAGE_CONTACT "Tím vývoja Kalvenor <kalvenor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "breeding register for animal breeders")
set(CPACK_PACKAGE_DESCRIPTION
  "Kalvenor keeps a breeding register: every animal with its number, name,
breed, colour, sex, breeder, parents and photo; four-generation pedigree
charts; printed lists of a breeder's animals; named users with rights and an
audit log. Several workstations share one MySQL or MariaDB database, also over
an encrypted connection (TLS) with a verified server certificate. The user
interface is in Slovak.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links (dpkg-shlibdeps), and what it loads at run
# time that no linker sees: Qt's platform plugins, the fonts of the charts,
# Qt's Slovak texts, and the authorities that verify a server's certificate.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, fonts-liberation2, fonts-dejavu-core, qt6-translations-l10n, ca-certificates")
include(CPack)
