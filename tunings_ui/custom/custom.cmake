# SPDX-License-Identifier: GPL-3.0-or-later
# The Customize tab: the custom list, the string-count chooser, the note editor and its
# selectable string widget (paths relative to tunings_ui/).
list(APPEND TAVRIN_TUNINGS_CUSTOM_SOURCES
    custom/QELStringSettingLabel.h custom/QELStringSettingLabel.cpp
    custom/SettingStringsModel.h custom/SettingStringsModel.cpp
    custom/NoteEditorTables.h custom/NoteEditorTables.cpp
    custom/QELTuningModeAddViewController2.h custom/QELTuningModeAddViewController2.cpp
    custom/NoteEditorSaving.cpp
    custom/QELTuningModeStringViewController.h custom/QELTuningModeStringViewController.cpp
    custom/QELCustomViewController.h custom/QELCustomViewController.cpp
)
list(APPEND TAVRIN_TUNINGS_CUSTOM_QML
    custom/qml/SettingLabelView.qml
    custom/qml/NoteWheel.qml
    custom/qml/NoteEditorPage.qml
    custom/qml/StringCountPage.qml
    custom/qml/CustomListPage.qml
)
# The custom folder's headers are included by name (also by the generated type registration).
include_directories(${CMAKE_CURRENT_LIST_DIR})
