# The Debian package: `cmake --build <release tree> --target package` writes clipwell_<version>_<arch>.deb
# into the build tree. The library dependencies are read off the program by dpkg-shlibdeps; what it
# loads or runs without linking to it is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME clipwell)
set(CPACK_PACKAGE_VENDOR "Clipwell")
set(CPACK_PACKAGE_CONTACT "Clipwell developers <support@clipwell.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "download video and audio from web video sites")
# Lines of the long description as apt shows them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Clipwell downloads video and audio from web video sites. Paste, drag or type\n"
    "the address of a video, a playlist or a channel: Clipwell asks yt-dlp what the\n"
    "address offers, proposes a sensible format, and adds the video to a download\n"
    "list that survives restarts and runs a few downloads at once, each carried out\n"
    "by yt-dlp with ffmpeg.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://clipwell.app")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The icon is drawn by Qt's SVG plugins, WebP thumbnails need the image format plugins, and every
# download is done by the two tools.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-image-formats-plugins, yt-dlp, ffmpeg")

include(CPack)
