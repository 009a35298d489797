# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build under PREFIX and runs the installed binary from another folder with nothing
# pointing at the source tree: it must read its assets from PREFIX/share/tavrin-tuner, and the
# launcher, metainfo, icons and manual page must be in their places.
#   cmake -DBUILD=dir -DPREFIX=dir -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${err}")
endif()

set(app org.tavrin.TavrinTuner)
foreach(f bin/tavrin-tuner share/applications/${app}.desktop share/metainfo/${app}.metainfo.xml
    share/icons/hicolor/scalable/apps/${app}.svg share/man/man1/tavrin-tuner.1.gz
    share/tavrin-tuner/sounds/210.mp3 share/tavrin-tuner/tables/TuningTable.plist)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
foreach(size 16 22 24 32 48 64 128 256 512)
  if(NOT EXISTS "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${app}.png")
    message(FATAL_ERROR "no ${size}x${size} icon")
  endif()
endforeach()
file(GLOB_RECURSE makers "${PREFIX}/share/tavrin-tuner/*.py" "${PREFIX}/share/tavrin-tuner/*/README.md")
if(makers)
  message(FATAL_ERROR "asset makers' files installed: ${makers}")
endif()

file(MAKE_DIRECTORY "${PREFIX}/home" "${PREFIX}/run")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=TAVRIN_ASSETS_DIR --unset=TAVRIN_HOME
    QT_QPA_PLATFORM=offscreen "XDG_RUNTIME_DIR=${PREFIX}/run"
    "${PREFIX}/bin/tavrin-tuner" --home "${PREFIX}/home" --after 0 --screenshot "${PREFIX}/shot.png" --dump-state
    WORKING_DIRECTORY "${PREFIX}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed window failed (${rc}): ${err}")
endif()
string(FIND "${out}" "\"assets\":\"${PREFIX}/share/tavrin-tuner\"" at)
if(at LESS 0)
  message(FATAL_ERROR "assets not read from ${PREFIX}/share/tavrin-tuner: ${out}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
