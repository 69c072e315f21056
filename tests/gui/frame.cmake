# The frame on the offscreen platform, and the real program on Xvfb driven through AT-SPI.
add_executable(gui_frame_tests ${CMAKE_CURRENT_LIST_DIR}/frame_test.cpp)
target_link_libraries(gui_frame_tests PRIVATE kavrion_gui GTest::gtest)
target_compile_definitions(gui_frame_tests PRIVATE KAVRION_EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples")
# Leaks inside the system's font, GL and D-Bus libraries are theirs, not ours.
set(KAVRION_GUI_TEST_ENV
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0"
  "QT_QPA_PLATFORM=offscreen")
gtest_discover_tests(gui_frame_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "${KAVRION_GUI_TEST_ENV}")

# End to end: the real program on its own Xvfb, session bus and accessibility bus.
if(KAVRION_E2E)
  add_test(NAME gui_frame_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/e2e/run_e2e.sh $<TARGET_FILE:kavrion> ${CMAKE_CURRENT_LIST_DIR}/e2e/frame_e2e.py
            ${CMAKE_BINARY_DIR}/e2e-shots/frame ${CMAKE_SOURCE_DIR}/examples/mill.ini)
  set_tests_properties(gui_frame_e2e PROPERTIES TIMEOUT 900 RUN_SERIAL ON)
  # Breakpoints, a collision and the lathe.
  add_test(NAME gui_runs_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/e2e/run_e2e.sh $<TARGET_FILE:kavrion> ${CMAKE_CURRENT_LIST_DIR}/e2e/runs_e2e.py
            ${CMAKE_BINARY_DIR}/e2e-shots/runs ${CMAKE_SOURCE_DIR}/examples)
  set_tests_properties(gui_runs_e2e PROPERTIES TIMEOUT 900 RUN_SERIAL ON)
  # What the window shows after a run, a refused optimisation, a new program and "Neu".
  add_test(NAME gui_truth_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/e2e/run_e2e.sh $<TARGET_FILE:kavrion> ${CMAKE_CURRENT_LIST_DIR}/e2e/truth_e2e.py
            ${CMAKE_BINARY_DIR}/e2e-shots/truth ${CMAKE_SOURCE_DIR}/examples)
  set_tests_properties(gui_truth_e2e PROPERTIES TIMEOUT 900 RUN_SERIAL ON)
  # The pocket against its design model: the gouging line, its filter, the deviation view and the figures.
  add_test(NAME gui_design_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/e2e/run_e2e.sh $<TARGET_FILE:kavrion> ${CMAKE_CURRENT_LIST_DIR}/e2e/design_e2e.py
            ${CMAKE_BINARY_DIR}/e2e-shots/design ${CMAKE_SOURCE_DIR}/examples/pocket_design.ini)
  set_tests_properties(gui_design_e2e PROPERTIES TIMEOUT 900 RUN_SERIAL ON)
  # English on an English desktop, and German again when "Sprache" says so.
  add_test(NAME gui_language_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/e2e/run_e2e.sh $<TARGET_FILE:kavrion> ${CMAKE_CURRENT_LIST_DIR}/e2e/language_e2e.py
            ${CMAKE_BINARY_DIR}/e2e-shots/language ${CMAKE_SOURCE_DIR}/examples/mill.ini)
  set_tests_properties(gui_language_e2e PROPERTIES TIMEOUT 400 RUN_SERIAL ON)
  # The X server goes away under the running program: it ends by itself, without a crash report.
  add_test(NAME gui_display_gone_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/e2e/display_gone.sh $<TARGET_FILE:kavrion> ${CMAKE_SOURCE_DIR}/examples/mill.ini)
  set_tests_properties(gui_display_gone_e2e PROPERTIES TIMEOUT 300 RUN_SERIAL ON)
endif()
