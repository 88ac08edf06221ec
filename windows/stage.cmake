# Stages what a player gets on Windows in the folder STAGE: the program (stripped), the content,
# the licence, the licences of what is linked into the program, a short README.txt, and the two
# lists of files the installer installs and its uninstaller removes (files.nsh, never in the zip:
# they are written beside the folder).
#   cmake -DPROGRAM=... -DCONTENT=... -DSDL=... -DSOURCE=... -DSTAGE=... -DVERSION=...
#         -DSTRIP=... -P windows/stage.cmake
cmake_minimum_required(VERSION 3.21)
foreach(name PROGRAM CONTENT SDL SOURCE STAGE VERSION STRIP)
  if(NOT ${name})
    message(FATAL_ERROR "stage.cmake: ${name} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/content ${STAGE}/licenses)
execute_process(COMMAND ${STRIP} --strip-all -o ${STAGE}/tarvick.exe ${PROGRAM}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "stage.cmake: cannot strip ${PROGRAM}")
endif()
# The content, but for the browser build's icons for a phone's home screen, which mean nothing
# on Windows: web/icons.txt names them, one a line.
file(STRINGS ${SOURCE}/web/icons.txt web_icons)
if(NOT web_icons)
  message(FATAL_ERROR "stage.cmake: web/icons.txt names no icon")
endif()
file(GLOB content RELATIVE ${CONTENT} ${CONTENT}/*)
list(REMOVE_ITEM content ${web_icons})
foreach(file ${content})
  file(COPY ${CONTENT}/${file} DESTINATION ${STAGE}/content)
endforeach()

# Windows' own editor reads text with CRLF line ends best.
function(stage_text from to)
  file(READ ${from} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${to} "${text}")
endfunction()
stage_text(${SOURCE}/LICENSE ${STAGE}/LICENSE.txt)
# Linked into the program: the SDL family (with stb_image and stb_vorbis inside), as Debian's
# copyright files of their source packages describe them; MinGW-w64's runtime and winpthreads,
# and GCC's runtime libraries (libgcc, libstdc++, under the GCC runtime library exception).
foreach(package libsdl2 libsdl2-image libsdl2-mixer)
  stage_text(${SDL}/${package}.copyright ${STAGE}/licenses/${package}.txt)
endforeach()
stage_text(/usr/share/doc/mingw-w64-x86-64-dev/copyright ${STAGE}/licenses/mingw-w64.txt)
stage_text(/usr/share/doc/gcc-mingw-w64-base/copyright ${STAGE}/licenses/gcc-runtime.txt)
configure_file(${SOURCE}/windows/README.txt.in ${STAGE}/README.txt @ONLY)
stage_text(${STAGE}/README.txt ${STAGE}/README.txt)

# The installer's list of files, and the uninstaller's: exactly these, and the folders they
# made, are removed again (never the whole folder, which a player may have chosen to share).
file(GLOB_RECURSE files RELATIVE ${STAGE} ${STAGE}/*)
list(SORT files)
set(install "")
set(uninstall "")
set(folders "")
foreach(file ${files})
  get_filename_component(folder ${file} DIRECTORY)
  string(REPLACE "/" "\\" windows_file "${file}")
  string(REPLACE "/" "\\" windows_folder "${folder}")
  if(folder)
    string(APPEND install "SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
  else()
    string(APPEND install "SetOutPath \"$INSTDIR\"\n")
  endif()
  string(APPEND install "File \"${STAGE}/${file}\"\n")
  string(APPEND uninstall "Delete \"$INSTDIR\\${windows_file}\"\n")
  if(folder AND NOT folder IN_LIST folders)
    list(APPEND folders ${folder})
  endif()
endforeach()
list(SORT folders)
list(REVERSE folders)
foreach(folder ${folders})
  string(REPLACE "/" "\\" windows_folder "${folder}")
  string(APPEND uninstall "RMDir \"$INSTDIR\\${windows_folder}\"\n")
endforeach()
file(WRITE ${STAGE}.files.nsh "${install}")
file(WRITE ${STAGE}.uninstall.nsh "${uninstall}")
