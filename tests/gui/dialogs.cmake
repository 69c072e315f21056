# The dialogs on Qt's offscreen platform: what each shows, what an apply changes in the core, the
# enabling rules and refusals, in both machine types.
add_executable(dialogs_gui_tests ${CMAKE_CURRENT_LIST_DIR}/dialogs_test.cpp)
target_link_libraries(dialogs_gui_tests PRIVATE kavrion_gui Qt6::Test)
target_include_directories(dialogs_gui_tests PRIVATE ${CMAKE_SOURCE_DIR})
add_test(NAME dialogs_gui_tests COMMAND dialogs_gui_tests)
set_tests_properties(dialogs_gui_tests PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FRAXION_HEADLESS=1;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")

# End to end: a part set up from nothing in the real program on Xvfb, driven through AT-SPI, with
# screenshots of every dialog in both machine types. Uses the frame's runner when it is there.
if(KAVRION_E2E)
  add_test(NAME gui_dialogs_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/e2e/run_e2e.sh $<TARGET_FILE:kavrion> ${CMAKE_CURRENT_LIST_DIR}/e2e/dialogs_e2e.py
            ${CMAKE_BINARY_DIR}/e2e-shots/dialogs ${CMAKE_SOURCE_DIR}/examples/mill_pocket.nc)
  set_tests_properties(gui_dialogs_e2e PROPERTIES TIMEOUT 600 RUN_SERIAL ON)
endif()
