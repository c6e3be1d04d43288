# Runs TOOL with ARGS (a list joined by "|") in a scratch folder WORK, with a scratch HOME beside it
# (a tool that loads the plug-in has it install its presets and settings there), and passes when the
# run did what the test asks:
# - without WRITES, a refusal: a non-zero exit, SAYING (a regular expression; the usage when not
#   given) on the error output, and nothing written where it ran;
# - with WRITES, a run that worked: exit 0, SAYING on the output, and the file WRITES in WORK.
set(home "${WORK}.home")
file(REMOVE_RECURSE "${WORK}" "${home}")
file(MAKE_DIRECTORY "${WORK}" "${home}")
string(REPLACE "|" ";" arguments "${ARGS}")
set(ENV{HOME} "${home}")

if(NOT SAYING AND NOT WRITES)
    set(SAYING "usage:")
endif()

execute_process(COMMAND "${TOOL}" ${arguments}
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 60)

file(GLOB written "${WORK}/*")
set(wrote_it FALSE)

if(WRITES AND EXISTS "${WORK}/${WRITES}")
    file(SIZE "${WORK}/${WRITES}" size)

    if(size GREATER 0)
        set(wrote_it TRUE)
    endif()
endif()

file(REMOVE_RECURSE "${WORK}" "${home}")

if(WRITES)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "expected a run that works, got exit '${result}'\n${out}${err}")
    endif()

    if(SAYING AND NOT out MATCHES "${SAYING}")
        message(FATAL_ERROR "the output does not say \"${SAYING}\"\n${out}${err}")
    endif()

    if(NOT wrote_it)
        message(FATAL_ERROR "no ${WRITES} written\n${out}${err}")
    endif()

    return()
endif()

if(result EQUAL 0 OR NOT result MATCHES "^[0-9]+$")
    message(FATAL_ERROR "expected a refusal, got exit '${result}'\n${out}${err}")
endif()

if(NOT err MATCHES "${SAYING}")
    message(FATAL_ERROR "the error output does not say \"${SAYING}\"\n${out}${err}")
endif()

if(written)
    message(FATAL_ERROR "the refused command wrote ${written}")
endif()
