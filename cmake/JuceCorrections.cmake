# The means by which files of Debian's JUCE 7.0.5 are built from corrected copies (the VST3 client in
# PatchedVst3Client.cmake, the VST3 host in PatchedVst3Host.cmake). Debian's JUCE stays the one JUCE:
# each copy is made again at every configure, and the configure stops where a text to correct is not
# found as often as expected, so that a newer JUCE is noticed.

# Replaces `original` by `corrected` in the caller's variable named `text_var` (a name other than
# these parameters'), which must hold it `count` times; `source` is the file the text was read from
# and `this_file` the file that makes the correction, both named in the message that stops the
# configure.
function(taliq_correct_juce_text text_var source this_file original corrected count)
    set(text "${${text_var}}")
    string(REPLACE "${original}" "" without "${text}")
    string(LENGTH "${text}" text_length)
    string(LENGTH "${without}" without_length)
    string(LENGTH "${original}" original_length)
    math(EXPR found "(${text_length} - ${without_length}) / ${original_length}")

    if(NOT found EQUAL count)
        message(FATAL_ERROR
            "${source} is not the one this project corrects: '${original}' is found ${found} times, not "
            "${count}. Check whether this JUCE still needs the correction, and update ${this_file}.")
    endif()

    string(REPLACE "${original}" "${corrected}" text "${text}")
    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# Writes `text` to `path` only when the file holds something else, so that a configure does not
# rebuild what was built from it; one that differs is written anew, with a date of its own (a plain
# copy of a package's file would keep the package's date, older than what was built from the old
# copy, which would then not be built again).
function(taliq_write_corrected_copy path text)
    get_filename_component(folder "${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(WRITE "${path}.written" "${text}")
    file(COPY_FILE "${path}.written" "${path}" ONLY_IF_DIFFERENT)
endfunction()
