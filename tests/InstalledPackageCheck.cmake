# The installed package, step by step (tests/CMakeLists.txt runs it in script mode):
#   -DWORK=<folder> -DBUILD=<build folder> -DEXAMPLES=<examples folder> -DGENERATOR=... -DMAKE_PROGRAM=...
#       -DCOMPILER=... [-DLAUNCHER=...] -DCONFIG=...
#     installs the build into WORK/prefix, then configures and builds the examples against it in
#     WORK/examples (both folders made afresh, so nothing of an earlier run can stand in);
#   -DWORK=<folder> -DRUN=<example> -DEXPECT=<regex>
#     runs WORK/examples/<example> --once on the headless display: it must end with 0 and print
#     what EXPECT matches.
cmake_policy(VERSION 3.25)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${out}")
  endif()
endfunction()

if(DEFINED RUN)
  set(ENV{QUORVEX_DISPLAY} headless)
  execute_process(COMMAND ${WORK}/examples/${RUN} --once RESULT_VARIABLE result OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT result EQUAL 0 OR NOT out MATCHES "${EXPECT}")
    message(FATAL_ERROR "${RUN} --once ended with ${result}, printing:\n${out}${err}\nexpected: ${EXPECT}")
  endif()
  return()
endif()

file(REMOVE_RECURSE ${WORK}/prefix ${WORK}/examples)
run("Installing ${BUILD}" ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
run("Configuring the examples" ${CMAKE_COMMAND} -S ${EXAMPLES} -B ${WORK}/examples -G ${GENERATOR}
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}
    -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_PREFIX_PATH=${WORK}/prefix)
run("Building the examples" ${CMAKE_COMMAND} --build ${WORK}/examples --parallel 2)
