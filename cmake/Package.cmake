# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in the build folder makes
# kalidor_<version>_<arch>.deb of what `cmake --install` puts under /usr, with
# the dependencies dpkg-shlibdeps finds and the files Debian's policy asks for.
if(NOT (UNIX AND NOT APPLE))
    return()
endif()

find_program(KALIDOR_GZIP gzip REQUIRED)
set(package_dir ${CMAKE_BINARY_DIR}/package)
set(package_docs)
# Debian wants them compressed, with no name or time in the header.
foreach(file changelog kalidor.1)
    add_custom_command(OUTPUT ${package_dir}/${file}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${package_dir}
        COMMAND ${KALIDOR_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/packaging/${file} > ${package_dir}/${file}.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${file}
        COMMENT "Compressing ${file} for the package")
    list(APPEND package_docs ${package_dir}/${file}.gz)
endforeach()
add_custom_target(kalidor_package_docs ALL DEPENDS ${package_docs})

install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${package_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kalidor)
install(FILES ${package_dir}/kalidor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalidor)
set(CPACK_PACKAGE_VENDOR "Kalidor")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photo albums for the Game Boy Advance")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kalidor turns an ordered list of photos into a Game Boy Advance cartridge\n"
    "image that shows them on the console or in an emulator. Its window adds,\n"
    "orders and colours the photos and previews them at the console's 240 x 160;\n"
    "its command line builds and checks images without a window.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kalidor maintainers <maintainers@kalidor.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its window system, image formats and translations as plugins and
# files at run time, out of shlibdeps' sight.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
