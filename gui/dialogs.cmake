# The settings and analysis dialogs: one .ui form and one thin class each, and the commands they own.
target_sources(kavrion_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_field.h
  ${CMAKE_CURRENT_LIST_DIR}/tool_list.h
  ${CMAKE_CURRENT_LIST_DIR}/machine_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/machine_dialog.ui
  ${CMAKE_CURRENT_LIST_DIR}/program_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_dialog.ui
  ${CMAKE_CURRENT_LIST_DIR}/error_list_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error_list_dialog.ui
  ${CMAKE_CURRENT_LIST_DIR}/search_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search_dialog.ui
  ${CMAKE_CURRENT_LIST_DIR}/information_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/information_dialog.ui
  ${CMAKE_CURRENT_LIST_DIR}/times_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/times_dialog.ui
  ${CMAKE_CURRENT_LIST_DIR}/optimise_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/optimise_dialog.ui
  ${CMAKE_CURRENT_LIST_DIR}/tools_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools_dialog.ui
  ${CMAKE_CURRENT_LIST_DIR}/workpiece_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workpiece_dialog.ui
  ${CMAKE_CURRENT_LIST_DIR}/design_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reclamp_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reclamp_dialog.ui
)
