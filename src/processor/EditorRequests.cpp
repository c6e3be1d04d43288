#include "processor/PluginProcessor.h"

#include <algorithm>

// The window's actions on the playing state. The message thread only raises a request bit; the
// audio thread carries the work out at the start of its next block, where nothing else of the
// performance logic runs, so the fields it resets and the note table it clears never change
// under a block that is using them.

namespace
{
constexpr int highestChordPosition = 11;

void enterChordMode (TaliqAudioProcessor& p)
{
    p.enterChordModeResets();
}

// The hand stays where the chords were played.
void leaveChordMode (TaliqAudioProcessor& p)
{
    p.leaveChordModeResets();
    p.currentFret = (int) p.chordPosition;
}

void resetPlayState (TaliqAudioProcessor& p)
{
    p.dropChordSelection();
    p.chordPosition = juce::jlimit (0, highestChordPosition, (int) p.chordPosition);
    p.stopAllNotesAllLayers();
    p.clearStringRowsOfTable();
    p.stopAllStringNotes();
    p.clearStringNoteTable();
    p.clearSoundingIndicators();
    p.clearChordHelpKeys();
}

bool has (uint32_t requests, uint32_t request) noexcept
{
    return (requests & request) != 0;
}
} // namespace

//==============================================================================
void TaliqAudioProcessor::raiseEditorRequests (uint32_t requests) noexcept
{
    pendingEditorRequests.fetch_or (requests, std::memory_order_release);
}

void TaliqAudioProcessor::applyEditorRequests()
{
    // A rebuild on the message thread holds the synthesisers' locks in turn; the audio thread
    // does not wait for it but leaves the requests for a block after it.
    if (voicesRebuilding)
        return;

    const auto requests = pendingEditorRequests.exchange (0, std::memory_order_acquire);

    if (requests == 0)
        return;

    // The count and the keys it counts go together, or a key still flagged would never count
    // again when struck. A played key forgotten is not held, so its note-off ends nothing.
    if (has (requests, forgetHeldNotesRequest))
    {
        heldNoteCount = 0;
        std::fill (std::begin (isNoteHeld), std::end (isNoteHeld), false);
        std::fill (std::begin (isKeyTaken) + lowestPlayedKey, std::end (isKeyTaken), false);
    }

    if (has (requests, allNotesOffRequest))
        stopEverything();

    // Entering and leaving both asked for since the last block: the one that matches the mode
    // now set was asked for last.
    const bool entering = has (requests, enterChordModeRequest);
    const bool leaving = has (requests, leaveChordModeRequest);

    if (entering && leaving)
    {
        if (isChordMode)
        {
            leaveChordMode (*this);
            enterChordMode (*this);
        }
        else
        {
            enterChordMode (*this);
            leaveChordMode (*this);
        }
    }
    else if (entering)
    {
        enterChordMode (*this);
    }
    else if (leaving)
    {
        leaveChordMode (*this);
    }

    if (has (requests, playStateResetRequest))
        resetPlayState (*this);

    if (has (requests, stopAllNotesRequest))
        stopAllNotesAllLayers();

    if (has (requests, clearStringRowsRequest))
        clearStringRowsOfTable();

    if (has (requests, stopStringNotesRequest))
        stopAllStringNotes();

    if (has (requests, clearNoteTableRequest))
        clearStringNoteTable();

    if (has (requests, soloLockRequest))
        playMode = playModeUnderSoloLock (playMode);
}

void TaliqAudioProcessor::markProjectModified()
{
    updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

//==============================================================================
bool TaliqAudioProcessor::toggleChordMode()
{
    const bool entering = ! isChordMode;
    isChordMode = entering;
    raiseEditorRequests (entering ? enterChordModeRequest : leaveChordModeRequest);
    return entering;
}

void TaliqAudioProcessor::requestPlayStateReset()
{
    raiseEditorRequests (playStateResetRequest);
}

void TaliqAudioProcessor::requestSoloLock()
{
    raiseEditorRequests (soloLockRequest);
}

int TaliqAudioProcessor::playModeUnderSoloLock (int mode) noexcept
{
    switch (mode)
    {
        case 36: case 37: case 38: case 39: case 41: case 42: return 43;
        default: return mode;
    }
}

bool TaliqAudioProcessor::changeVoiceCount (int newCount)
{
    const bool gridHoldsCount = stringSynths[0][0].getNumVoices() == newCount;

    if (newCount == mNumVoises && gridHoldsCount)
        return false;

    mNumVoises = newCount;
    rebuildVoices();
    return true;
}
