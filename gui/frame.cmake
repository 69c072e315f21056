# The frame: main window, panes, listing, position display, splash, host and the command table.
target_sources(kavrion_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gui_host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listing_pane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pane_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/position_pane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/splash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text.cpp
  ${CMAKE_SOURCE_DIR}/resources/icons/icons.qrc
)
target_compile_definitions(kavrion_gui PUBLIC KAVRION_VERSION="${PROJECT_VERSION}")

add_executable(kavrion ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(kavrion PRIVATE kavrion_gui)
