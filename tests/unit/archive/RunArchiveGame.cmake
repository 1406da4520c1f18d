# Compiles the game's chunks, packs them with kob and runs the archive with the host.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/game)

set(chunks "")
foreach(name main util.math)
  execute_process(COMMAND ${LUAC} -s -o ${WORK}/${name}.lu ${SOURCE}/${name}.lua RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "orvane-luac failed on ${name}.lua")
  endif()
  list(APPEND chunks ${WORK}/${name}.lu)
endforeach()

execute_process(COMMAND ${KOB} create ${WORK}/game/resource.orvane-archive ${chunks} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kob create failed")
endif()

execute_process(COMMAND ${ORVANE} --frames 1 ${WORK}/game
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT out MATCHES "archive game: 5 true")
  message(FATAL_ERROR "the archive game failed (status ${rc}):\n${out}\n${err}")
endif()
