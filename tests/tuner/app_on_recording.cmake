# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the tuner window offscreen on a recorded A2 for two seconds and checks what it shows:
# the letter A (natural), octave 2, and the lit string tagged 210.
# cmake -DAPP=... -DINPUT=... -DWORK=... -P app_on_recording.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
  COMMAND "${APP}" --home "${WORK}/home" --device phone --input "${INPUT}"
          --screenshot "${WORK}/shot.png" --after 2 --dump-state
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc
  TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the app failed (${rc}):\n${err}")
endif()
string(REGEX MATCH "{\"[^\n]*}" state "${out}")
if(state STREQUAL "")
  message(FATAL_ERROR "no state printed:\n${out}\n${err}")
endif()
string(JSON note GET "${state}" noteImage)
string(JSON sharp GET "${state}" sharpImage)
string(JSON octave GET "${state}" octave)
if(NOT note MATCHES "^note_a_[gyr]\\.png$" OR NOT sharp STREQUAL "note_sharp_d.png" OR NOT octave STREQUAL "2")
  message(FATAL_ERROR "expected A, octave 2; the screen shows ${note} ${sharp} octave '${octave}'\n${state}")
endif()
string(JSON count LENGTH "${state}" strings)
set(lit "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON tag GET "${state}" strings ${i} tag)
  string(JSON on GET "${state}" strings ${i} lit)
  if(on)
    list(APPEND lit ${tag})
  endif()
endforeach()
if(NOT lit STREQUAL "210")
  message(FATAL_ERROR "expected only string 210 lit, got '${lit}'\n${state}")
endif()
if(NOT EXISTS "${WORK}/shot.png")
  message(FATAL_ERROR "no screenshot written")
endif()
message(STATUS "A2 shown: ${note}, octave ${octave}, lit ${lit}")
