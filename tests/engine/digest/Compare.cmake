# Runs the two digest programs given as A and B and fails unless they agree.
execute_process(COMMAND "${A}" OUTPUT_VARIABLE a ERROR_VARIABLE note RESULT_VARIABLE ra)
execute_process(COMMAND "${B}" OUTPUT_VARIABLE b RESULT_VARIABLE rb)
message(STATUS "dispatching build ${a}generic build     ${b}${note}")
if(NOT ra EQUAL 0 OR NOT rb EQUAL 0 OR NOT a STREQUAL b)
    message(FATAL_ERROR "the AVX2 and the generic builds of the engine differ")
endif()
