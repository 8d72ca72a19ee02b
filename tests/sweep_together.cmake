# Judges a sweep run in parts (tests/test_properties.cmake.in) by what its parts made together:
# each part notes its number of runs in RECORDS/NAME.K (`swept`, tests/support/kill_run.h),
# since one part alone may make none (its calls may all be ones the program never makes).
#   cmake -D RECORDS=DIR -D NAME=ID -D PARTS=N -D BEGIN=1 -P sweep_together.cmake
#       before the parts: forgets the counts of an earlier run;
#   cmake -D RECORDS=DIR -D NAME=ID -D PARTS=N -P sweep_together.cmake
#       after them: fails when the parts that noted a count made no run together (or a part
#       noted no number), and says "no part of the sweep noted its runs" when none did (each
#       part skipped).
math(EXPR last "${PARTS} - 1")
if(BEGIN)
  file(MAKE_DIRECTORY "${RECORDS}")
endif()
set(noted 0)
set(runs 0)
foreach(k RANGE 0 ${last})
  set(record "${RECORDS}/${NAME}.${k}")
  if(BEGIN)
    file(REMOVE "${record}")
  elseif(EXISTS "${record}")
    file(READ "${record}" count)
    string(STRIP "${count}" count)
    if(NOT count MATCHES "^-?[0-9]+$")
      message(FATAL_ERROR "part ${k} of the sweep noted no number of runs: '${count}'")
    endif()
    math(EXPR noted "${noted} + 1")
    if(count GREATER 0)
      math(EXPR runs "${runs} + ${count}")
    endif()
  endif()
endforeach()
if(BEGIN)
  return()
endif()
if(noted EQUAL 0)
  message(STATUS "no part of the sweep noted its runs")
elseif(runs EQUAL 0)
  message(FATAL_ERROR "the ${noted} parts of the sweep that ran made no run together")
else()
  message(STATUS "the ${noted} parts of the sweep made ${runs} runs together")
endif()
