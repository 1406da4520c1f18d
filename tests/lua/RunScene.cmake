# Runs one Lua scene for CTest: cmake -DORVANE=... -DSCENE=... -P RunScene.cmake
# (see CMakeLists.txt beside this file for the files a scene may hold).

function(read_scene_file name default result)
  set(value "${default}")
  if(EXISTS ${SCENE}/${name})
    file(READ ${SCENE}/${name} value)
    string(STRIP "${value}" value)
  endif()
  set(${result} "${value}" PARENT_SCOPE)
endfunction()

read_scene_file(frames 10 frames)
read_scene_file(args "" args)
read_scene_file(status 0 status)
# %SCENE% in args is the scene's folder, for files beside it (--feed %SCENE%/feed.json).
string(REPLACE "%SCENE%" "${SCENE}" args "${args}")
# %BUILD% is the build directory, for fixtures made at test time.
string(REPLACE "%BUILD%" "${BUILD}" args "${args}")
read_scene_file(forbid "" forbid)
separate_arguments(args UNIX_COMMAND "${args}")
# A scene whose game folder its fixture makes (files a source tree cannot
# hold) names that folder in an optional file `folder`.
read_scene_file(folder "${SCENE}" game)
string(REPLACE "%BUILD%" "${BUILD}" game "${game}")

execute_process(
  COMMAND ${ORVANE} --frames ${frames} ${args} ${game}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
message("${output}")

if(NOT "${result}" STREQUAL "${status}")
  message(FATAL_ERROR "orvane exited with ${result}, expected ${status}")
endif()
if(NOT "${forbid}" STREQUAL "" AND output MATCHES "${forbid}")
  message(FATAL_ERROR "the output matches the forbidden pattern \"${forbid}\"")
endif()
if(output MATCHES "(^|[^0-9])[1-9][0-9]* failed")
  message(FATAL_ERROR "the scene reports failed checks")
endif()
# Every line of an optional file `expect` must appear in the output: log
# lines the scene cannot see from Lua.
if(EXISTS ${SCENE}/expect)
  file(STRINGS ${SCENE}/expect expected_lines)
  foreach(line ${expected_lines})
    string(FIND "${output}" "${line}" position)
    if(position EQUAL -1)
      message(FATAL_ERROR "the output lacks the expected line: ${line}")
    endif()
  endforeach()
endif()
# A scene that ends normally must say how its checks went: a scene that never
# reached its summary (an event that never came) has not passed.
if("${status}" STREQUAL "0" AND NOT output MATCHES "[0-9]+ passed, 0 failed")
  message(FATAL_ERROR "the scene printed no \"N passed, 0 failed\" summary")
endif()
