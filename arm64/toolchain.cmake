# Cross-building for 64-bit ARM Linux (arm64: the Raspberry Pi's 64-bit system, Debian on arm64
# boards, Linux handhelds) on a Debian machine with the arm64 architecture added: Debian's cross
# compiler (crossbuild-essential-arm64) and the arm64 libraries and their CMake and pkg-config
# files, which multiarch installs beside the build machine's in /usr/lib/aarch64-linux-gnu/.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# Any pkg-config call sees the arm64 libraries only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
# The package's architecture, as Debian names it.
set(TARVICK_DEBIAN_ARCHITECTURE arm64)
# Programs built here (the tests) run through qemu's user-mode emulator, which finds the arm64
# loader and libraries where multiarch put them; nothing needs a second root or a binfmt entry.
find_program(TARVICK_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(TARVICK_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVICK_QEMU_AARCH64})
endif()
