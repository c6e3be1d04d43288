#include "processor/PluginProcessor.h"

#include "presets/PresetStorage.h"

void TaliqAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    currentSampleRate = sampleRate;
    preparePerformance (samplesPerBlock);

    bendGainApplied = bendGainTarget;
    expressionGainApplied = (float) expressionValue / 127.0f;

    // Delays, reverbs and the master and amp volume ramps, and a chain emptied of what it held:
    // a host prepares again to start afresh.
    prepareEffects (sampleRate, samplesPerBlock);
    resetOutputChain();

    for (int slot = 0; slot < numStringSlots; ++slot)
        for (int layer = 0; layer < numLayers; ++layer)
            stringSynths[layer][slot].setCurrentPlaybackSampleRate (sampleRate);

    // Every prepare adds one more identical sound; note-on takes the first that applies.
    soundNoteRange.setRange (45, 82, true);

    for (int slot = 0; slot < numStringSlots; ++slot)
        for (int layer = 0; layer < numLayers; ++layer)
            stringSynths[layer][slot].addSound (new SamplerSound (soundNoteRange, 0.001, 0.02));

    soundNoteRange.clear();

    topUpVoices();

    if (sampleRate < (double) taliq::Wavetables::tableSize)
    {
        settingsVoice.buildWavetables (sampleRate);
        wavetablesMissing = settingsVoice.wavetables == nullptr;
    }
    else
    {
        wavetablesMissing = true;
    }

    // The first prepare after construction opens on main slot 1, unless the host restored a
    // state first; nothing is loaded when the slot has no file.
    if (startupPresetPending)
    {
        loadMainPreset (*this, startupPresetSlot, true);
        startupPresetPending = false;
    }
}

void TaliqAudioProcessor::topUpVoices()
{
    for (int slot = 0; slot < numStringSlots; ++slot)
        for (int i = stringSynths[2][slot].getNumVoices(); i < mNumVoises; ++i)
            for (int layer = 0; layer < numLayers; ++layer)
                stringSynths[layer][slot].addVoice (new SamplerVoice());
}

void TaliqAudioProcessor::rebuildVoices()
{
    allNotesOffAllSynths();
    voicesRebuilding = true;

    for (int slot = 0; slot < numStringSlots; ++slot)
        for (int layer = 0; layer < numLayers; ++layer)
            stringSynths[layer][slot].clearVoices();

    topUpVoices();

    voicesRebuilding = false;

    // The held-key count belongs to the audio thread; it forgets the held keys at its next block.
    raiseEditorRequests (forgetHeldNotesRequest);
}

void TaliqAudioProcessor::allNotesOffAllSynths()
{
    for (int slot = 0; slot < numStringSlots; ++slot)
        for (int layer = 0; layer < numLayers; ++layer)
            stringSynths[layer][slot].allNotesOff (midiChannel, true);
}
