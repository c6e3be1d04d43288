#include "processor/PluginProcessor.h"
#include "performance/PassKeys.h"
#include "performance/SoundingKeys.h"

// Chord mode's keys: the left hand holds a chord on keys 36 to 62 with the hand position and the
// shape chosen by keys below it; the right hand strums (65 to 82), plucks single strings (83 to
// 93) or stops the strings (64, 76). Key 19 switches chord mode on and off in both modes.

namespace
{
using taliq::performance::chordPositionRequestOfKey;
using taliq::performance::isMutedStrumKey;
using taliq::performance::isOpenStrumKey;
using taliq::performance::isSingleStringKey;
using taliq::performance::isStopKey;

} // namespace

int TaliqAudioProcessor::chordHelpKeyIndex (int key) noexcept
{
    if (key >= 64 && key <= 84)
        return key - 64;

    switch (key)
    {
        case 86: return 21;
        case 88: return 22;
        case 89: return 23;
        case 91: return 24;
        case 93: return 25;
        default: return -1;
    }
}

void TaliqAudioProcessor::setChordHelpKey (int key, bool held)
{
    const int index = chordHelpKeyIndex (key);

    if (index >= 0)
        chordHelpKeyHeld[index] = held;
}

//==============================================================================
// The chord selection that a mode change or a preset load drops: the position latch, the
// selection key and a forced string.
void TaliqAudioProcessor::dropChordSelection()
{
    isChordPositionLatched = false;
    chordPositionKey = -1;
    isStringForced = false;
    stringKey = 0;
}

// Chord mode starts at the hand position normal mode was playing at, from silence.
void TaliqAudioProcessor::enterChordModeResets()
{
    // A slide under way ends at its target, unheard, as its steps would have left it: stepped on
    // in chord mode, each step's sweep would stop the chord's strings and sound a normal-mode note.
    if (isSlideActive)
        playUnheard ([this] { finishSlideUnheard(); });

    dropChordSelection();
    chordPosition = juce::jlimit (0, 11, (int) currentFret);
    stopAllNotesAllLayers();

    clearStringRowsOfTable();
    clearSoundingIndicators();
}

// A strum still stepping through its strings ends with the mode: its later strings would be
// plucked in normal mode, where no stop key or strum damps them.
void TaliqAudioProcessor::leaveChordModeResets()
{
    dropChordSelection();
    strumStep = 0;
    stopAllStringNotes();

    clearStringNoteTable();
    clearChordHelpKeys();
}

void TaliqAudioProcessor::clearChordHelpKeys()
{
    for (auto& flag : chordHelpKeyHeld)
        flag = false;
}

void TaliqAudioProcessor::handleChordModeKey (float velocity)
{
    isChordMode = velocity < 64.0f;

    if (isChordMode)
        enterChordModeResets();
    else
        leaveChordModeResets();
}

//==============================================================================
void TaliqAudioProcessor::handleChordKeyOn (int key, float velocity)
{
    lastNote = key;
    lastVelocity = velocity;

    if (const int request = chordPositionRequestOfKey (key); request >= 0)
    {
        isChordPositionLatched = false;
        isChordPositionKeyHeld = true;
        clearStringNoteTable();
        chordPositionKey = request;

        if (request >= 10)
            currentFret = request - 10;

        savedChordPositionKey = request;

        if (isChordForceKeyHeld)
            isChordPositionLatched = true;

        isChordPositionChanged = true;
    }
    else if (key >= 36 && key <= 62)
    {
        chordName = recogniseChord();

        if (heldChordKeyCount >= 3)
        {
            isSameChord = previousChordRootCode == chordRootCode;
            previousChordRootCode = chordRootCode;

            if (! isSameChord || isChordPositionChanged)
            {
                // With the pedal down the old chord rings into the new one.
                if (! isSustainPedalDown)
                {
                    stopAllStringNotes();
                    strumStep = 0;
                    clearStringNoteTable();
                }

                playChordChangeNoise (currentFret);
                isChordPositionChanged = false;
            }
        }
    }
    else if (isOpenStrumKey (key) || isMutedStrumKey (key))
    {
        if (isOpenStrumKey (key))
        {
            isSameChord = previousChordRootCode == chordRootCode;
            previousChordRootCode = chordRootCode;
            clearStringNoteTable();
        }
        else
        {
            stopAllStringNotes();
            strumStep = 0;
            clearStringNoteTable();
        }

        setChordHelpKey (key, true);
        chooseChordVoicing();

        if (isSameChord)
        {
            updateChordStringNotes();
        }
        else
        {
            stopAllStringNotes();
            strumStep = 0;
        }

        chordVoicing.strumSampleCount = 0;
        ++strumStep;
    }
    else if (isSingleStringKey (key))
    {
        chooseChordVoicing();
        updateChordStringNotes();
        const int string = playChordStringKey();

        if (key == 83)
            chordVoicing.lowestString = string;

        setChordHelpKey (key, true);
    }
    else if (isStopKey (key))
    {
        stopAllStringNotes();
        strumStep = 0;
        clearStringNoteTable();
        playStopNoise();
        setChordHelpKey (key, true);
    }
}

void TaliqAudioProcessor::handleChordKeyOff (int key)
{
    // A legato mode key let go here ends the hold it kept from normal mode.
    if (taliq::performance::isLegatoModeKey (key))
    {
        endLegatoHoldUnlessHeld();
    }
    else if (isOpenStrumKey (key))
    {
        setChordHelpKey (key, false);
    }
    else if (isMutedStrumKey (key))
    {
        // A muted strum sounds while any strum key is held and is damped with the last one.
        if (heldStrumKeyCount == 0)
        {
            stopAllStringNotes();
            clearStringNoteTable();
        }

        setChordHelpKey (key, false);
    }
    else if (isSingleStringKey (key))
    {
        releaseChordStringKey (key, chordVoicing.lowestString);
        setChordHelpKey (key, false);
    }
    else if (isStopKey (key))
    {
        setChordHelpKey (key, false);
    }
}
