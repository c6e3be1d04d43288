#include "processor/PluginProcessor.h"

#include "presets/PresetStorage.h"

#include <vector>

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
    // state first; where neither the slot's quick file nor its sample file can be read, on the
    // built-in factory preset that the sample file would hold.
    if (startupPresetPending)
        loadStartupPreset();
}

void TaliqAudioProcessor::loadStartupPreset()
{
    const auto& parameters = getParameters();
    std::vector<float> before;
    before.reserve ((size_t) parameters.size());

    for (auto* parameter : parameters)
        before.push_back (parameter->getValue());

    // The host is not told of the load here. A change told while preparing waits in JUCE's VST3
    // client for the next block, and a state the host restores in between cannot withdraw it, so
    // the host would pass the preset's values back over the restored ones. The values are set
    // untold, and the parameters they changed are told by the next block, unless a restore comes
    // first.
    {
        const juce::ScopedValueSetter<bool> untold (parameterChangesUntold, true);
        taliq::presets::loadStartupMainPreset (*this, startupPresetSlot);
    }

    startupPresetPending = false;

    const std::lock_guard<std::mutex> guard (startupAnnouncementLock);
    startupChangedParameters.assign ((size_t) parameters.size(), false);
    startupLoadedValues.assign ((size_t) parameters.size(), 0.0f);

    for (int i = 0; i < parameters.size(); ++i)
    {
        startupLoadedValues[(size_t) i] = parameters[i]->getValue();
        startupChangedParameters[(size_t) i] = startupLoadedValues[(size_t) i] != before[(size_t) i];
    }

    startupValuesToAnnounce.store (true, std::memory_order_release);
}

void TaliqAudioProcessor::tellHostAsEdit (juce::AudioProcessorParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (value);
    parameter.endChangeGesture();
}

void TaliqAudioProcessor::announceStartupValues()
{
    if (! startupValuesToAnnounce.load (std::memory_order_acquire))
        return;

    // The audio thread never waits: a restore under way keeps the lock, and the telling it leaves
    // (none, or the restored values) is the next block's.
    const std::unique_lock<std::mutex> guard (startupAnnouncementLock, std::try_to_lock);

    if (! guard.owns_lock())
        return;

    // A restore may have cancelled the telling since the flag was read.
    if (! startupValuesToAnnounce.exchange (false, std::memory_order_acq_rel))
        return;

    const auto& parameters = getParameters();
    const bool retelling = startupRetoldValues.size() == startupChangedParameters.size();

    for (int i = 0; i < parameters.size() && i < (int) startupChangedParameters.size(); ++i)
    {
        const auto index = (size_t) i;

        if (! startupChangedParameters[index])
            continue;

        // Any value but these was set since the load or the restore: by the host (its own
        // control, or automation a block carried), which holds it already, or by the window,
        // which told it itself. An edit told now would put ours back over it. The loaded value
        // after a restore is a host playing back the edit it heard, and the restored value is
        // told over it.
        const float value = retelling ? startupRetoldValues[index] : startupLoadedValues[index];
        const float now = parameters[i]->getValue();

        if (now == value || now == startupLoadedValues[index])
            tellHostAsEdit (*parameters[i], value);
    }

    startupValuesTold = true;
    startupRetoldValues.clear();
}

void TaliqAudioProcessor::retellRestoredValues()
{
    const std::lock_guard<std::mutex> guard (startupAnnouncementLock);

    if (! startupValuesTold)
        return;

    const auto& parameters = getParameters();
    startupRetoldValues.assign ((size_t) startupChangedParameters.size(), 0.0f);

    for (int i = 0; i < parameters.size() && i < (int) startupRetoldValues.size(); ++i)
        startupRetoldValues[(size_t) i] = parameters[i]->getValue();

    startupValuesToAnnounce.store (true, std::memory_order_release);
}

void TaliqAudioProcessor::cancelStartupPreset()
{
    const std::lock_guard<std::mutex> guard (startupAnnouncementLock);
    startupPresetPending = false;
    startupValuesToAnnounce.store (false, std::memory_order_release);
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
            stringSynths[layer][slot].allNotesOff (0, true);
}
