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
#   packages_arm64         the arm64 build (with packages_arm64_jack)
#   packages_qemu_arm64    qemu's user-mode emulator for arm64 programs
#   packages_arm64_test    the arm64 tests under qemu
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
# The cross compiler and the arm64 libraries, which install beside the build machine's once dpkg
# knows the arm64 architecture (multiarch); dpkg-dev and file derive the package's dependencies.
packages_arm64="crossbuild-essential-arm64 libsdl2-dev:arm64 libsdl2-image-dev:arm64"
packages_arm64="$packages_arm64 libsdl2-mixer-dev:arm64 dpkg-dev file"
# The arm64 JACK headers (under SDL_mixer's FluidSynth) of the flavour the build machine has: the
# two conflict across architectures, and apt would otherwise choose the other one.
packages_arm64_jack() {
  if dpkg-query -W -f='${Status}' libjack-jackd2-dev 2>/dev/null | grep -q "install ok installed"; then
    echo libjack-jackd2-dev:arm64
  else
    echo libjack-dev:arm64
  fi
}
packages_qemu_arm64="qemu-user-static"
# GoogleTest's source (built with the cross compiler for the suite), qemu to run the programs, a
# real window under a virtual display, the package's checks.
packages_arm64_test="googletest $packages_qemu_arm64 $packages_window $packages_deb"
