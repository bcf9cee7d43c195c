# Configures every build the README names in a folder of its own under WORK and fails with the
# first error of any: the run build (no tests), the test build, the benchmark build and the build
# that compiles file by file. A list that names files of a folder one of them leaves out, or a
# folder that only one of them adds, shows here before it reaches a player's first command.
#   cmake -DSOURCE=<root> -DWORK=<scratch folder> -P configure_builds.cmake
set(builds
  "run -DCMAKE_BUILD_TYPE=Release -DVM_TESTS=OFF"
  "test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVM_SANITIZE=ON -DVM_TESTS=ON -DVM_BENCH=ON -DVM_TEST_SHARDS=ON"
  "bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVM_BENCH=ON"
  "alone -DCMAKE_BUILD_TYPE=Release -DVM_UNITY=OFF")
file(REMOVE_RECURSE ${WORK})
set(failed)
foreach(build IN LISTS builds)
  separate_arguments(parts UNIX_COMMAND "${build}")
  list(POP_FRONT parts name)
  string(REPLACE ";" " " shown "${parts}")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/${name} -G Ninja ${parts}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    string(REGEX MATCH "CMake Error[^\n]*\n[^\n]*" first "${err}")
    message(SEND_ERROR "The ${name} build (${shown}) does not configure: ${first}")
    list(APPEND failed ${name})
  else()
    message(STATUS "The ${name} build configures (${shown})")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failed)
  message(FATAL_ERROR "Builds that do not configure: ${failed}")
endif()
