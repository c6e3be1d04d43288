# The VST3 client of Debian's JUCE 7.0.5, built from a corrected copy.
#
# Every plug-in view that is attached on Linux adds the host's run loop to a multiset; removing a
# view erases every entry equal to its run loop instead of one. Hosts that hand every plug-in
# window the same run loop (Ardour, JUCE's own VST3 host) thus lose the whole registration when one
# of two open windows goes: the instrument's X11 and message-queue descriptors are no longer
# watched, and every other window, timer and message of the process stands still until a new view
# is attached. Later JUCE versions erase one entry; so does this copy.
#
# The copy holds the client's VST3 sources and the headers they read, with the one line changed.
# It sits first on the wrapper target's include path, so the module header the wrapper includes
# by its module name is read from the copy only (reading it through both paths would define its
# contents twice). Debian's JUCE stays the one JUCE: the copy is made again at every configure
# and the configure stops if the line is not found exactly once, so a newer JUCE is noticed.

function(taliq_build_vst3_client_from_corrected_copy wrapper_target)
    get_target_property(modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(client "${modules}/juce_audio_plugin_client")
    set(copy_root "${CMAKE_BINARY_DIR}/juce_vst3_client")
    set(copy "${copy_root}/juce_audio_plugin_client")
    set(wrapper VST3/juce_VST3_Wrapper.cpp)
    set(entry juce_audio_plugin_client_VST3.cpp)

    set(erase_every "hostRunLoops.erase (runLoop);")
    set(erase_one
        "if (const auto one = hostRunLoops.find (runLoop); one != hostRunLoops.end()) hostRunLoops.erase (one);")

    file(READ "${client}/${wrapper}" source)
    # Once: the first place it is found is the last.
    string(FIND "${source}" "${erase_every}" first)
    string(FIND "${source}" "${erase_every}" last REVERSE)

    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR
            "The VST3 client in ${client}/${wrapper} is not the one this project corrects: the line "
            "'${erase_every}' is not found exactly once. Check whether this JUCE still removes every "
            "view's registration when one view goes, and update cmake/PatchedVst3Client.cmake.")
    endif()

    string(REPLACE "${erase_every}" "${erase_one}" corrected "${source}")

    # Every file is rewritten only when it differs, so a configure does not rebuild the wrapper,
    # and one that differs is written anew: a plain copy would keep the package's date, older than
    # the wrapper built from the old copy, which would then not be built again.
    file(GLOB_RECURSE utility_sources CONFIGURE_DEPENDS "${client}/utility/*")

    foreach(source "${client}/juce_audio_plugin_client.h" "${client}/${entry}" ${utility_sources})
        file(RELATIVE_PATH relative "${client}" "${source}")
        get_filename_component(folder "${copy}/${relative}" DIRECTORY)
        file(MAKE_DIRECTORY "${folder}")
        file(COPY_FILE "${source}" "${copy}/${relative}" ONLY_IF_DIFFERENT)
    endforeach()

    file(MAKE_DIRECTORY "${copy}/VST3")
    file(WRITE "${copy_root}/corrected_wrapper.cpp" "${corrected}")
    file(COPY_FILE "${copy_root}/corrected_wrapper.cpp" "${copy}/${wrapper}" ONLY_IF_DIFFERENT)

    # A change to any file the copy is made from in Debian's JUCE runs the configure again, which
    # copies it before the wrapper builds. The glob is checked at every build, so a header added to
    # utility/ counts too.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${client}/${wrapper}" "${client}/juce_audio_plugin_client.h" "${client}/${entry}" ${utility_sources})

    get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${client}/${entry}$" "${copy}/${entry}")

    if(NOT "${copy}/${entry}" IN_LIST sources)
        message(FATAL_ERROR "The VST3 client's entry ${client}/${entry} is not among the sources of "
            "juce_audio_plugin_client_VST3; update cmake/PatchedVst3Client.cmake for this JUCE.")
    endif()

    set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${sources}")
    target_include_directories(${wrapper_target} BEFORE PRIVATE "${copy_root}")
endfunction()
