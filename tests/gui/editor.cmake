# The editor's windows on Qt's offscreen platform.
add_executable(editor_gui_tests ${CMAKE_CURRENT_LIST_DIR}/editor_dialog_test.cpp)
target_link_libraries(editor_gui_tests PRIVATE kavrion_gui Qt6::Test)
target_include_directories(editor_gui_tests PRIVATE ${CMAKE_SOURCE_DIR})
add_test(NAME editor_gui_tests COMMAND editor_gui_tests)
set_tests_properties(editor_gui_tests PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;FRAXION_HEADLESS=1;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")

# End to end: the real program on its own Xvfb, driven through AT-SPI; screenshots in the build tree.
if(KAVRION_E2E)
  add_test(NAME editor_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/e2e/run_e2e.sh $<TARGET_FILE:kavrion>
            ${CMAKE_CURRENT_LIST_DIR}/editor_e2e/editor_e2e.py ${CMAKE_BINARY_DIR}/e2e-shots/editor
            ${CMAKE_SOURCE_DIR}/examples)
  # Its waits are for states, not times: it may run beside other tests.
  set_tests_properties(editor_e2e PROPERTIES TIMEOUT 1200)
endif()
