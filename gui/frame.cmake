# The frame: main window, panes, listing, position display, splash, host and the command table.
target_sources(kavrion_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/deviation_legend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gui_host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listing_pane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pane_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/position_pane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/splash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tool_button_access.cpp
  ${CMAKE_SOURCE_DIR}/resources/icons/icons.qrc
)
target_compile_definitions(kavrion_gui PUBLIC KAVRION_VERSION="${PROJECT_VERSION}")

add_executable(kavrion ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(kavrion PRIVATE kavrion_gui)
# The English forms: the catalogue compiled by Qt's lrelease and built into the program.
find_package(Qt6 COMPONENTS LinguistTools)
if(Qt6LinguistTools_FOUND)
  qt_add_lrelease(kavrion TS_FILES ${KAVRION_TS_EN} QM_FILES_OUTPUT_VARIABLE kavrion_qm)
  qt_add_resources(kavrion kavrion_translations PREFIX /i18n BASE ${CMAKE_CURRENT_BINARY_DIR} FILES ${kavrion_qm})
endif()
