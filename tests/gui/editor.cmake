# The editor's windows on Qt's offscreen platform.
add_executable(editor_gui_tests ${CMAKE_CURRENT_LIST_DIR}/editor_dialog_test.cpp)
target_link_libraries(editor_gui_tests PRIVATE kavrion_gui Qt6::Test)
target_include_directories(editor_gui_tests PRIVATE ${CMAKE_SOURCE_DIR})
add_test(NAME editor_gui_tests COMMAND editor_gui_tests)
set_tests_properties(editor_gui_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FRAXION_HEADLESS=1")
