# The Debian package of the server (`cpack` in the build folder makes zorblast-server_VERSION_ARCH.deb).
# CPack builds it from the install rules, so the package holds exactly what `cmake --install` installs
# for the server, with no second list of files to keep in step.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL server)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zorblast developers <dev@zorblast.invalid>")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME zorblast-server)
set(CPACK_DEBIAN_SERVER_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION games)
set(CPACK_COMPONENT_SERVER_DESCRIPTION
  "Zorblast configuration and coupon server\n The server the game asks for its wave configuration and its coupons, with the admin\n commands that make them, run as a systemd service.")
# The libraries' packages from the binary's links (dpkg-shlibdeps), and systemd-sysusers for the user.
set(CPACK_DEBIAN_SERVER_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "systemd")
set(package_dir ${PROJECT_SOURCE_DIR}/server/package)
file(WRITE ${CMAKE_BINARY_DIR}/package/conffiles
  "${ZORBLAST_SERVER_CONFIG_DIR}/config.json\n${ZORBLAST_SERVER_CONFIG_DIR}/zorblast-server.env\n")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  ${CMAKE_BINARY_DIR}/package/conffiles ${package_dir}/postinst ${package_dir}/prerm ${package_dir}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The build keeps debug information; the package does not need it.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
