# WELLORY_PILLOW_PYTHON: the first python3 that has Pillow, for the window
# tests (a Python of one's own on PATH may lack Debian's python3-pil).
find_program(WELLORY_PYTHON3 python3 NO_CMAKE_FIND_ROOT_PATH)
foreach(candidate ${Python3_EXECUTABLE} ${WELLORY_PYTHON3} /usr/bin/python3)
  execute_process(COMMAND ${candidate} -c "import PIL" RESULT_VARIABLE no_pillow OUTPUT_QUIET
                  ERROR_QUIET)
  if(no_pillow EQUAL 0)
    set(WELLORY_PILLOW_PYTHON ${candidate})
    break()
  endif()
endforeach()
