# The VST3 host of Debian's JUCE 7.0.5, as the render tool uses it, built from a corrected copy.
#
# JUCE's host hands a plug-in the controllers, pitch-wheel moves and channel pressure of the MIDI it
# plays as changes of the parameters the plug-in maps them to (IMidiMapping), and keeps one value of
# each parameter per processBlock call: the plug-in reads that value at the block's first sample,
# ahead of the block's notes. Notes and program changes go in the block's event list, each at its
# own sample. So a sustain pedal pressed just after a note-off in the same block held the note, a
# pedal pressed and lifted inside one block was lost, and a controller lane reached the plug-in once
# a block. In the copy a program may have the host put those messages in the event list too, each
# at its own sample and in its order among the notes, every value kept, in the form JUCE's own host
# gives a plug-in's MIDI output (LegacyMIDICCOutEvent, which JUCE's client and Steinberg's SDK read
# back into MIDI). The copy keeps JUCE's way by default, as the host tests load the bundle the way
# hosts do; the render tool switches the other on (taliq::host::handControllersAsEvents in
# tools/render/PluginHost.h).
#
# The copy is of two files: the module's unity source, unchanged, and the VST3 host's source beside
# it, corrected. The unity source's include of the host's source finds the copy beside it; its other
# includes, and those the host's source makes of its own headers, find Debian's files through the
# quote include path this source file alone is given. The module is compiled once, from the copy,
# in the library that links the target this makes, in place of juce::juce_audio_processors.

include(${CMAKE_CURRENT_LIST_DIR}/JuceCorrections.cmake)

# Makes `name`, an interface library that stands for juce::juce_audio_processors with its VST3 host
# corrected; `consumer` is the one target that links it, where its unity source compiles.
function(taliq_vst3_host_from_corrected_copy name consumer)
    get_target_property(modules juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
    set(module "${modules}/juce_audio_processors")
    set(copy "${CMAKE_BINARY_DIR}/juce_vst3_host/juce_audio_processors")
    set(unity juce_audio_processors.cpp)
    set(host format_types/juce_VST3PluginFormat.cpp)

    file(READ "${module}/${host}" host_text)

    # The declaration of the switch, before JUCE's namespace opens.
    taliq_correct_juce_text(host_text "${module}/${host}" cmake/PatchedVst3Host.cmake
        "#include \"juce_ARACommon.h\"\n"
        "#include \"juce_ARACommon.h\"\n#include \"PluginHost.h\"\n"
        1)

    # The block's MIDI into the event list.
    taliq_correct_juce_text(host_text "${module}/${host}" cmake/PatchedVst3Host.cmake
        "        if (acceptsMidi())\n        {\n            MidiEventList::hostToPluginEventList ("
        "        if (acceptsMidi() && taliq::host::handsControllersAsEvents())
        {
            // Converted without the plug-in's mapping, every message is an event of the list at its
            // own sample: the conversion JUCE's host gives a plug-in's output.
            MidiEventList::pluginToHostEventList (*midiInputs, midiBuffer);
        }
        else if (acceptsMidi())
        {
            MidiEventList::hostToPluginEventList ("
        1)

    file(READ "${module}/${unity}" unity_text)
    taliq_write_corrected_copy("${copy}/${unity}" "${unity_text}")
    taliq_write_corrected_copy("${copy}/${host}" "${host_text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${module}/${unity}" "${module}/${host}")

    get_target_property(sources juce::juce_audio_processors INTERFACE_SOURCES)

    if(NOT "${module}/${unity}" IN_LIST sources)
        message(FATAL_ERROR "The unity source ${module}/${unity} is not among the sources of "
            "juce::juce_audio_processors; update cmake/PatchedVst3Host.cmake for this JUCE.")
    endif()

    list(TRANSFORM sources REPLACE "^${module}/${unity}$" "${copy}/${unity}")

    add_library(${name} INTERFACE)
    set_property(TARGET ${name} PROPERTY INTERFACE_SOURCES "${sources}")

    foreach(property INTERFACE_LINK_LIBRARIES INTERFACE_COMPILE_DEFINITIONS INTERFACE_INCLUDE_DIRECTORIES
            INTERFACE_COMPILE_OPTIONS INTERFACE_COMPILE_FEATURES INTERFACE_LINK_OPTIONS)
        get_target_property(value juce::juce_audio_processors ${property})

        if(value)
            set_property(TARGET ${name} PROPERTY ${property} "${value}")
        endif()
    endforeach()

    set_source_files_properties("${copy}/${unity}" TARGET_DIRECTORY ${consumer}
        PROPERTIES COMPILE_OPTIONS "-iquote;${module};-iquote;${module}/format_types")
endfunction()
