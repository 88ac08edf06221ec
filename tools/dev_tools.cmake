# Developer tools, included from tools/CMakeLists.txt.

# Prints the warehouse of a seed as text, optionally with the sight from one tile.
add_executable(warehouse_print ${CMAKE_CURRENT_LIST_DIR}/warehouse_print.cpp)
target_link_libraries(warehouse_print PRIVATE game)

# Renders each screen to a PNG, for looking at the art and layout without a display.
add_executable(screenshots ${CMAKE_CURRENT_LIST_DIR}/screenshots.cpp)
target_link_libraries(screenshots PRIVATE game)

# Plays whole runs with the autoplayer and prints the outcomes and the win rate.
add_executable(autoplay_report ${CMAKE_CURRENT_LIST_DIR}/autoplay_report.cpp)
target_link_libraries(autoplay_report PRIVATE autoplay)

# Plays a script of keys and frames with fixed seeds and writes frames: the browser tests'
# reference pictures.
add_executable(frame_script ${CMAKE_CURRENT_LIST_DIR}/frame_script.cpp)
target_link_libraries(frame_script PRIVATE game)
