// The saving half of the host tests of main presets: a processor that holds a hosted instance's
// saved state saves it as main quick slot 1 under $HOME, where a fresh instance of the bundle
// opens it at start-up. Exit code 0 once the slot file is there. With "--killed-before-replace"
// after the state file, the program kills itself once the preset's temporary file is written,
// right before it would take the slot file's place, as a crash or a power cut would stop it.

#include "platform/Files.h"
#include "presets/PresetStorage.h"
#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstring>

#include <signal.h>
#include <unistd.h>

int main (int argc, char** argv)
{
    const bool killedBeforeReplace = argc == 3 && std::strcmp (argv[2], "--killed-before-replace") == 0;

    if (argc != 2 && ! killedBeforeReplace)
        return 2;

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::MemoryBlock state;

    if (! juce::File (juce::String::fromUTF8 (argv[1])).loadFileAsData (state))
        return 1;

    TaliqAudioProcessor processor;
    processor.setStateInformation (state.getData(), (int) state.getSize());

    if (killedBeforeReplace)
        taliq::platform::setBeforeReplaceHookForTesting ([] (const juce::File&) { ::kill (::getpid(), SIGKILL); });

    saveMainPreset (processor, 1);

    return taliq::presets::quickSlotFile (taliq::presets::PresetKind::main, 1).existsAsFile() ? 0 : 1;
}
