# Sourced, not run. The Debian packages the commands install when they are missing
# (tools/install_missing.sh), in named lists each command puts together:
#   packages_build         to build the game and play it
#   packages_display       a virtual X display
#   packages_window        a real window on it, with a window manager, and the tools that find
#                          the window, press its keys and read its pixels
#   packages_test          the native test suite and benchmarks
#   packages_deb           the .deb and its checks
#   packages_sdl_source    Debian's SDL source packages, unpacked with their patches
#   packages_web           the browser build
#   packages_web_test      the browser tests
#   packages_windows       the Windows build
#   packages_windows_test  the Windows tests under wine
packages_build="cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libpng-dev"
packages_display="xvfb xauth"
packages_window="$packages_display openbox xdotool x11-utils imagemagick"
packages_test="libgtest-dev libbenchmark-dev $packages_window"
# dpkg-shlibdeps (dpkg-dev) derives the package's dependencies with the help of `file`; lintian,
# the desktop entry's validator (desktop-file-utils) and the metainfo's (appstream) check it.
packages_deb="file dpkg-dev lintian desktop-file-utils appstream"
# dpkg-source (dpkg-dev) unpacks the .dsc and its .tar.xz (xz-utils) with Debian's patches.
packages_sdl_source="dpkg-dev xz-utils"
packages_web="emscripten"
# The browsers, a virtual display for Firefox (without one it refuses WebGL); unzip for the check
# of the zip.
packages_web_test="chromium firefox-esr $packages_display unzip"
# The cross compiler; NSIS for the installer.
packages_windows="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 nsis"
# GoogleTest's source (built with the cross compiler for the suite), wine to run the programs, a
# real window under a virtual display; unzip for the zip.
packages_windows_test="googletest wine wine64 $packages_window unzip"
