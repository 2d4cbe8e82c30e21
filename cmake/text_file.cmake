# Writes OUTPUT from the files of INPUTS (a ;-list), one after another with a
# blank line between, with CRLF line ends when CRLF is set: the form Windows'
# own editors show as lines.
# Run with -DOUTPUT=file -DINPUTS="a;b" [-DCRLF=ON]
set(text "")
foreach(input IN LISTS INPUTS)
  file(READ "${input}" part)
  string(REPLACE "\r\n" "\n" part "${part}")
  if(text)
    string(APPEND text "\n")
  endif()
  string(APPEND text "${part}")
endforeach()
if(CRLF)
  string(REPLACE "\n" "\r\n" text "${text}")
endif()
file(WRITE "${OUTPUT}" "${text}")
