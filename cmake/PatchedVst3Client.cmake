# The VST3 client of Debian's JUCE 7.0.5, built from a corrected copy.
#
# Two corrections, each of a few lines:
#
# Every plug-in view that is attached on Linux adds the host's run loop to a multiset; removing a
# view erases every entry equal to its run loop instead of one. Hosts that hand every plug-in
# window the same run loop (Ardour, JUCE's own VST3 host) thus lose the whole registration when one
# of two open windows goes: the instrument's X11 and message-queue descriptors are no longer
# watched, and every other window, timer and message of the process stands still until a new view
# is attached. Later JUCE versions erase one entry; so does this copy.
#
# The edit controller calls the host's beginEdit, performEdit and endEdit from whatever thread is
# JUCE's message thread, and VST3 allows them on the host's UI thread only. On Linux, until a
# window attaches the host's run loop, JUCE's message thread is a thread the client started for
# itself: a change told there reached the host while the host was removing the instance's controls
# on its own thread (Ardour crashed so). In the copy the controller calls the host only on the host's
# thread; a change told anywhere else goes to the host with the next process call's output
# parameter changes, as a change from the audio thread always did, and its gesture is left out.
#
# The copy holds the client's VST3 sources and the headers they read, with those lines changed.
# It sits first on the wrapper target's include path, so the module header the wrapper includes
# by its module name is read from the copy only (reading it through both paths would define its
# contents twice). Debian's JUCE stays the one JUCE: the copy is made again at every configure
# and the configure stops if a text to correct is not found as often as expected, so a newer JUCE
# is noticed.

include(${CMAKE_CURRENT_LIST_DIR}/JuceCorrections.cmake)

# One correction of the client's wrapper source (see taliq_correct_juce_text).
function(taliq_correct_vst3_client text_var original corrected count)
    taliq_correct_juce_text(${text_var} "${TALIQ_VST3_CLIENT_SOURCE}" cmake/PatchedVst3Client.cmake
        "${original}" "${corrected}" ${count})
    set(${text_var} "${${text_var}}" PARENT_SCOPE)
endfunction()

function(taliq_build_vst3_client_from_corrected_copy wrapper_target)
    get_target_property(modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(client "${modules}/juce_audio_plugin_client")
    set(copy_root "${CMAKE_BINARY_DIR}/juce_vst3_client")
    set(copy "${copy_root}/juce_audio_plugin_client")
    set(wrapper VST3/juce_VST3_Wrapper.cpp)
    set(entry juce_audio_plugin_client_VST3.cpp)

    set(TALIQ_VST3_CLIENT_SOURCE "${client}/${wrapper}")
    file(READ "${client}/${wrapper}" wrapper_text)

    # One view's going erases one registration of its run loop.
    taliq_correct_vst3_client(wrapper_text
        "hostRunLoops.erase (runLoop);"
        "if (const auto one = hostRunLoops.find (runLoop); one != hostRunLoops.end()) hostRunLoops.erase (one);"
        1)

    # The host is called on its own thread only.
    taliq_correct_vst3_client(wrapper_text
        "    void beginGesture (Vst::ParamID vstParamId)"
        "    // Whether this thread may call the host's component handler: VST3 allows it on the host's
    // UI thread only. JUCE's message thread is the host's once a window attached the host's run
    // loop; until then it is a thread this client started, which is never the host's. The thread
    // that made the controller is the host's UI thread as well (a host that plays from that
    // thread, as an offline renderer may, is told at once).
    bool isHostThread() const
    {
        if (Thread::getCurrentThreadId() == creatingThread)
            return true;

        return MessageManager::getInstance()->isThisTheMessageThread() && Thread::getCurrentThread() == nullptr;
    }

    const Thread::ThreadID creatingThread = Thread::getCurrentThreadId();

    void beginGesture (Vst::ParamID vstParamId)"
        1)
    taliq_correct_vst3_client(wrapper_text
        "inSetState && MessageManager::getInstance()->isThisTheMessageThread()"
        "inSetState && isHostThread()"
        2)
    taliq_correct_vst3_client(wrapper_text
        "        if (MessageManager::getInstance()->isThisTheMessageThread())\n        {\n            // NB: Cubase"
        "        if (isHostThread())\n        {\n            // NB: Cubase"
        1)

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

    taliq_write_corrected_copy("${copy}/${wrapper}" "${wrapper_text}")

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
