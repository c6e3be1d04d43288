// The saving half of the host test of main presets: a processor that holds a hosted instance's
// saved state saves it as main quick slot 1 under $HOME, where a fresh instance of the bundle
// opens it at start-up. Exit code 0 once the slot file is there.

#include "presets/PresetStorage.h"
#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    if (argc != 2)
        return 2;

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::MemoryBlock state;

    if (! juce::File (juce::String::fromUTF8 (argv[1])).loadFileAsData (state))
        return 1;

    TaliqAudioProcessor processor;
    processor.setStateInformation (state.getData(), (int) state.getSize());
    saveMainPreset (processor, 1);

    return taliq::presets::quickSlotFile (taliq::presets::PresetKind::main, 1).existsAsFile() ? 0 : 1;
}
