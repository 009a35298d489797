# SPDX-License-Identifier: GPL-3.0-or-later
# The Customize tab: the note editor and its string widget, the custom list with its chooser
# against a store in a temporary home, and their pages in the real QML.
foreach(name tst_custom_editor tst_custom_store tst_custom_pages)
  add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp
      ${CMAKE_CURRENT_LIST_DIR}/custom_fakes.h ${CMAKE_CURRENT_LIST_DIR}/custom_fixture.h)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tunings_ui/custom ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(${name} PRIVATE tavrin_tunings_ui Qt6::Test)
  add_test(NAME tunings_ui_${name} COMMAND ${name})
  set_tests_properties(tunings_ui_${name} PROPERTIES ENVIRONMENT "${TAVRIN_TUNINGS_TEST_ENV}" TIMEOUT 120)
endforeach()
target_link_libraries(tst_custom_pages PRIVATE tavrin_images Qt6::Quick)
