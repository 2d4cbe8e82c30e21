# wellory_python_with(VAR MODULE): VAR is set to the first python3 that can
# import MODULE (a Python of one's own on PATH may lack Debian's
# python3-pil or python3-selenium), or left unset.
function(wellory_python_with var module)
  find_program(WELLORY_PYTHON3 python3 NO_CMAKE_FIND_ROOT_PATH)
  foreach(candidate ${Python3_EXECUTABLE} ${WELLORY_PYTHON3} /usr/bin/python3)
    execute_process(COMMAND ${candidate} -c "import ${module}" RESULT_VARIABLE missing
                    OUTPUT_QUIET ERROR_QUIET)
    if(missing EQUAL 0)
      set(${var} ${candidate} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()
