# Runs TOOL with ARGS (a list joined by "|") in a scratch folder WORK and passes when the tool
# refuses: a non-zero exit, its usage on the error output, and nothing written where it ran.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
string(REPLACE "|" ";" arguments "${ARGS}")

execute_process(COMMAND "${TOOL}" ${arguments}
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 60)

file(GLOB written "${WORK}/*")
file(REMOVE_RECURSE "${WORK}")

if(result EQUAL 0 OR NOT result MATCHES "^[0-9]+$")
    message(FATAL_ERROR "expected a refusal, got exit '${result}'\n${out}${err}")
endif()

if(NOT err MATCHES "usage:")
    message(FATAL_ERROR "no usage on the error output\n${out}${err}")
endif()

if(written)
    message(FATAL_ERROR "the refused command wrote ${written}")
endif()
