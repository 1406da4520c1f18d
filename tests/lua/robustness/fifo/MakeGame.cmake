# Makes the game folder the scene runs from: a copy of the scene (and the
# shared check helper, at the same place relative to it) whose assets are
# FIFOs, and a sandbox whose Documents holds more of them.
#   cmake -DSOURCE=<scene> -DSUPPORT=<tests/lua/support> -DDEST=<fixture root> -P MakeGame.cmake
file(REMOVE_RECURSE ${DEST})
set(game ${DEST}/lua/robustness/fifo)
file(MAKE_DIRECTORY ${game} ${game}/folder.png ${DEST}/lua/support ${DEST}/sandbox/Documents)
file(COPY ${SOURCE}/main.lua DESTINATION ${game})
file(COPY ${SUPPORT}/check.lua DESTINATION ${DEST}/lua/support)
foreach(name fifo.png fifo.jpg fifo.wav fifo.ogg fifo.ttf fifo.lua fifo.json fifo.mp4
    Info.json config.lua build.settings)
  execute_process(COMMAND mkfifo ${game}/${name} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "mkfifo ${game}/${name} failed")
  endif()
endforeach()
foreach(name fifo.png fifo.jpg fifo.wav fifo.ogg fifo.mp4)
  execute_process(COMMAND mkfifo ${DEST}/sandbox/Documents/${name} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "mkfifo ${DEST}/sandbox/Documents/${name} failed")
  endif()
endforeach()
