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
    // The flag goes up before any voice goes: a block that begins from here on plays and renders
    // nothing and leaves its requests for the first block after the rebuild, and a block already
    // under way meets each synthesiser's lock, so no voice renders while it is being removed. The
    // notes-off and the forgetting of the held keys are the audio thread's, carried out at that
    // first block; the voices are built here, where allocating belongs.
    voicesRebuilding = true;
    raiseEditorRequests (allNotesOffRequest | forgetHeldNotesRequest);

    for (int slot = 0; slot < numStringSlots; ++slot)
        for (int layer = 0; layer < numLayers; ++layer)
            stringSynths[layer][slot].clearVoices();

    topUpVoices();

    voicesRebuilding = false;
}

void TaliqAudioProcessor::allNotesOffAllSynths()
{
    for (int slot = 0; slot < numStringSlots; ++slot)
        for (int layer = 0; layer < numLayers; ++layer)
            stringSynths[layer][slot].allNotesOff (midiChannel, true);
}
