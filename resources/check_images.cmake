# cmake -P: draws the images into OUTPUT with TOOL and compares every file
# drawn with the one of the same name below EXPECTED.
file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND ${TOOL} ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed: ${result}")
endif()
file(GLOB_RECURSE drawn RELATIVE ${OUTPUT} ${OUTPUT}/*)
list(LENGTH drawn count)
if(count EQUAL 0)
  message(FATAL_ERROR "${TOOL} drew nothing")
endif()
foreach(name ${drawn})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT}/${name} ${EXPECTED}/${name}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(SEND_ERROR "${EXPECTED}/${name} is not what the program draws: run "
                       "snapvine-draw-images resources/embedded")
  endif()
endforeach()
