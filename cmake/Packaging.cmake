# Installation and the Debian package.
#
# The window loads res/BMap.html (and its icons and font aliases) from the
# folder of its own executable, found through /proc/self/exe. So the program
# and its res/ folder are installed together in lib/ostrel/, and bin/ostrel is
# a relative symbolic link to it: the kernel resolves the link, the program
# sees lib/ostrel/ as its folder, and the tree can be moved to any prefix.
#
#   <prefix>/bin/ostrel -> ../lib/ostrel/ostrel
#   <prefix>/bin/ostrel-cli
#   <prefix>/lib/ostrel/ostrel, <prefix>/lib/ostrel/ostrel-gdal.so,
#   <prefix>/lib/ostrel/ostrel-web.so,
#   <prefix>/lib/ostrel/res/...
#   <prefix>/share/applications/ostrel.desktop
#   <prefix>/share/mime/packages/ostrel.xml
#   <prefix>/share/icons/hicolor/<size>/apps/ostrel.{png,svg}

if(TARGET ostrel)
  install(TARGETS ostrel RUNTIME DESTINATION ${OSTREL_PROGRAM_DIR})
  install(TARGETS ostrel_gdal_module ostrel_web_view_module LIBRARY DESTINATION ${OSTREL_PROGRAM_DIR})
  if(DEFINED OSTREL_PAGE_DIR)
    # The folder the build lays out beside the program: the page with Leaflet
    # copied in, the window's icons and its font aliases.
    install(DIRECTORY ${OSTREL_PAGE_DIR}/ DESTINATION ${OSTREL_PROGRAM_DIR}/res)
  endif()
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
  file(CREATE_LINK ../${OSTREL_PROGRAM_DIR}/ostrel ${PROJECT_BINARY_DIR}/packaging/ostrel SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/ostrel DESTINATION bin)
endif()
if(TARGET ostrel-cli)
  install(TARGETS ostrel-cli RUNTIME DESTINATION bin)
  if(NOT TARGET ostrel)
    # Without the window, the report's base maps still need the shipped
    # sources, where ostrel-cli looks for them.
    install(DIRECTORY ${OSTREL_PAGE_DIR}/maps DESTINATION ${OSTREL_PROGRAM_DIR}/res)
  endif()
endif()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/ostrel.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/ostrel.xml DESTINATION share/mime/packages)

# The icon theme wants one file per size: res/icons/ostrel-48.png becomes
# share/icons/hicolor/48x48/apps/ostrel.png.
file(GLOB icon_files ${PROJECT_SOURCE_DIR}/res/icons/ostrel-*.png)
foreach(icon ${icon_files})
  get_filename_component(name ${icon} NAME_WE)
  string(REGEX MATCH "[0-9]+$" size ${name})
  if(size)
    install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ostrel.png)
  endif()
endforeach()
if(EXISTS ${PROJECT_SOURCE_DIR}/res/icons/ostrel.svg)
  install(FILES ${PROJECT_SOURCE_DIR}/res/icons/ostrel.svg DESTINATION share/icons/hicolor/scalable/apps)
endif()

# cpack -G DEB in the build folder makes ostrel_<version>_<arch>.deb. The
# libraries' packages come from dpkg-shlibdeps; the fonts the window asks
# for by name are named here, as no library links them. Debian's triggers
# refresh the MIME, desktop and icon caches on install.
set(OSTREL_PACKAGE_MAINTAINER "Ostrel developers <ostrel@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ostrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop companion of a BeiDou/GPS land-measuring device")
set(CPACK_PACKAGE_DESCRIPTION
    "Opens the device's measurement files and shows the track on a street map, its shape in a plot and the device's results; ostrel-cli exports them as GeoJSON, KML, GPX or CSV and summarises folders of them.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${OSTREL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-ukai, fonts-arphic-uming, fonts-wqy-zenhei, fontconfig")
include(CPack)
