#include "processor/PluginProcessor.h"
#include "performance/PassKeys.h"

namespace
{
using taliq::performance::chordModeKey;
using taliq::performance::isLegatoModeKey;

// "S Force" in normal mode; in both modes it drops, or with a held position key latches, the
// chord position request.
constexpr int chordForceKey = 23;

bool isStringKey (int key)
{
    return key == 24 || key == 26 || key == 28 || key == 29 || key == 31 || key == 33 || key == 35;
}
} // namespace

//==============================================================================
bool TaliqAudioProcessor::isSwitchKeyNow (int key) const
{
    return key < (isChordMode ? lowestChordKey : lowestPlayedKey);
}

void TaliqAudioProcessor::handleSwitchKeyOn (int key, float velocity)
{
    // Key 19 only switches: taken as a chord key as well, it became the last note, so that the
    // first note after chord mode slid or stepped from key 19 instead of the note played before
    // it, and a strum under way went on as the strum of key 19.
    if (key == chordModeKey)
    {
        handleChordModeKey (velocity);
        return;
    }

    if (key == chordForceKey)
        handleChordPositionLatchKey();

    // In chord mode the keys below the chord keys choose the hand position and the voicing.
    if (isChordMode)
        handleChordKeyOn (key, velocity);
    else
        handleNormalSwitchKeyOn (key, velocity);
}

void TaliqAudioProcessor::handleSwitchKeyOff (int key)
{
    letGoOfKeyLatches (key);

    if (isChordMode)
        handleChordKeyOff (key);
    else
        handleNormalSwitchKeyOff (key);
}

void TaliqAudioProcessor::letGoOfKeyLatches (int key)
{
    // What a key holds while it is down ends when it is let go, in whichever mode that comes:
    // chord mode switched on or off while the key was down must not leave a Slide, a forced or
    // chosen string, the noise left out, a pick direction or a position key held for ever.
    if (key == chordForceKey)
    {
        isChordForceKeyHeld = false;
        isStringForceKeyHeld = false;
    }

    if (taliq::performance::chordPositionRequestOfKey (key) >= 0)
        isChordPositionKeyHeld = false;

    if (isStringKey (key))
        isStringKeyHeld = false;

    if (key == 22)
        isSlideKeyHeld = false;
    else if (key == 25)
        isNoiseOffHeld = false;
    else if (key == 34)
        pickDirectionKey = 0;
}

void TaliqAudioProcessor::handleNormalSwitchKeyOn (int key, float velocity)
{
    if (key == 22)   // "Slide"
    {
        slideVelocity = lastVelocity;
        isSlideKeyHeld = true;
    }
    else if (key == 23)   // "S Force": pressed alone it cancels a forced string
    {
        isStringForced = false;
        isStringForceKeyHeld = true;
        savedStringKey = stringKey;
        stringKey = 0;

        if (isStringKeyHeld)
        {
            isStringForced = true;
            stringKey = savedStringKey;
        }
    }
    else if (isStringKey (key))   // "S 1" to "S 7"
    {
        isStringKeyHeld = true;
        stringKey = key;
        savedStringKey = key;
        isStringForced = isStringForceKeyHeld;
    }
    else if (key == 25)   // "NS Off"
    {
        isNoiseOffHeld = true;
    }
    else if (key == 34)   // "Auto P": a hard press forces down-strokes, a soft one up-strokes
    {
        pickDirectionKey = velocity >= 64.0f ? 1 : 2;
    }
    else if (key >= 36 && key <= 44)
    {
        selectPlayMode (key);
    }
}

void TaliqAudioProcessor::selectPlayMode (int key)
{
    if (isSoLock->get())
    {
        if (! taliq::performance::isModeKeyTakenUnderSoLock (key))
            return;

        playMode = key;

        if (key == 43)
            isLegatoHold = true;
    }
    else
    {
        playMode = key;

        if (isLegatoModeKey (key))
            isLegatoHold = true;
    }

    if (guitarType >= 3 && guitarType <= 5)
        playMode = taliq::performance::soloModeOnAcoustic (playMode);
}

void TaliqAudioProcessor::handleNormalSwitchKeyOff (int key)
{
    // The latches are let go already; what is left is what normal mode plays at a release.
    if (key == 22)
    {
        if (isSlideActive)
        {
            stopSlideAtTarget();
            return;
        }

        stopOtherNotes (-1.0f);
        clearTableExceptCurrentNote();
    }
    else if (isLegatoModeKey (key))
    {
        endLegatoHoldUnlessHeld();
    }
}

void TaliqAudioProcessor::endLegatoHoldUnlessHeld()
{
    const bool anyHeld = isModeKeyHeld[36] || isModeKeyHeld[38] || isModeKeyHeld[41] || isModeKeyHeld[43];

    if (! anyHeld && ! isSustainPedalDown)
        isLegatoHold = false;
}

// Key 23 also drops, or with a held position key latches, the chord position request; it does
// this in both modes.
void TaliqAudioProcessor::handleChordPositionLatchKey()
{
    isChordPositionLatched = false;
    isChordForceKeyHeld = true;
    savedChordPositionKey = chordPositionKey;
    chordPositionKey = -1;

    if (isChordPositionKeyHeld)
    {
        isChordPositionLatched = true;
        chordPositionKey = savedChordPositionKey;
    }
}

//==============================================================================
// Hammer-on (+1) or pull-off (-1) from previousNote to lastNote on the strings just chosen.
void TaliqAudioProcessor::applyLegatoRules()
{
    if (playMode == 36 || playMode == 38)
    {
        legatoDirection = currentString == previousString ? 1 : -1;
    }
    else if (playMode == 41 || playMode == 43)
    {
        // An open string can only be pulled off to.
        if (fretOnString (currentString, lastNote) == 0)
            legatoDirection = -1;
        else if (currentString != previousString)
            legatoDirection = 1;
        else
            legatoDirection = lastNote > previousNote ? 1 : -1;
    }
}

void TaliqAudioProcessor::decideLegatoOnNoteOn()
{
    if (isLegatoHold)
        vibratoPhase = vibratoStartPhase;

    if (! isLegatoHold || heldNoteCount < 2)
    {
        legatoDirection = 0;
        return;
    }

    applyLegatoRules();

    // The new legato note replaces the held one.
    stopOtherNotes (-1.0f);
    clearTableExceptCurrentNote();
}
