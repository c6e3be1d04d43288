/*
 * Stops voices and clears the shared note state of the processor: the string-note table, the
 * sounding indicators and the strum, slide and unison-bend state. Each stop method sweeps notes,
 * string slots and layers through releaseVoices. The method then clears the indicators only if
 * heldNoteCount is zero. The table clears write -1 into stringNoteTable and keep the current
 * note's cells while a key is held. keepWindowViewAside and restoreWindowView copy the table and
 * the indicator flags to and from keptWindowView.
 */
#include "processor/PluginProcessor.h"

// Normal mode stops notes by sweeping the grid with note-offs rather than by tracking voices; a
// note-off for a note no voice plays does nothing. Every sweep passes the last release velocity
// and lets the voices release with their tails.

namespace
{
// The sweeps and table clears cover keys 45 to 100 inclusive, 56 notes; a voice on a key outside
// that range is reached only through lastNote or an explicit note.
constexpr int lowestSweptNote = 45;
constexpr int highestSweptNote = 100;
} // namespace

//==============================================================================
void TaliqAudioProcessor::releaseVoices (int layer, int slot, int note, float velocity, float release, bool allowTailOff)
{
    // A block that plays nothing stops no voice, as it starts none.
    if (! isSilenced())
        stringSynths[layer][slot].noteOff (everyChannel, note, velocity, allowTailOff, release);
}

// While any key is held the indicators stay as they are, so a stop during a held note does not
// blank them.
void TaliqAudioProcessor::clearSoundingIndicatorsWhenIdle()
{
    if (heldNoteCount == 0)
        clearSoundingIndicators();
}

void TaliqAudioProcessor::clearSoundingIndicators()
{
    isSustainSounding = false;
    isMuteSounding = false;
    isChordMuteSounding = false;
    isSoloMuteSounding = false;
    isPullOffSounding = false;
    isHammerOnSounding = false;
    // indicatorsChanged is raised even when every flag was already false.
    indicatorsChanged = true;
}

void TaliqAudioProcessor::stopCurrentNoteAllLayers()
{
    // releaseVelocity is on the MIDI scale; 64 becomes about 0.504. A release of -1 lets each
    // voice keep its own release.
    const float velocity = releaseVelocity / 127.0f;

    // The slot loop starts at 1 here, so slot 0 is not swept, unlike in stopOtherNotes and
    // stopNoteAllLayers.
    for (int slot = 1; slot < numStringSlots; ++slot)
        for (int layer = 0; layer < numLayers; ++layer)
            releaseVoices (layer, slot, lastNote, velocity, -1.0f);

    clearSoundingIndicatorsWhenIdle();
}

void TaliqAudioProcessor::stopAllNotesAllLayers()
{
    const float velocity = releaseVelocity / 127.0f;

    for (int note = lowestSweptNote; note <= highestSweptNote; ++note)
        for (int slot = 1; slot < numStringSlots; ++slot)
            for (int layer = 0; layer < numLayers; ++layer)
                releaseVoices (layer, slot, note, velocity, -1.0f);

    clearSoundingIndicatorsWhenIdle();
}

// The release applies to the partner and chop layers (2 and 3); the others keep their own.
void TaliqAudioProcessor::stopOtherNotes (float release)
{
    const float velocity = releaseVelocity / 127.0f;

    for (int note = lowestSweptNote; note <= highestSweptNote; ++note)
    {
        // While a key is held its note is skipped so it keeps sounding; with no key held, lastNote
        // is swept with the rest.
        if (heldNoteCount > 0 && note == lastNote)
            continue;

        for (int slot = 0; slot < numStringSlots; ++slot)
            for (int layer = 0; layer < numLayers; ++layer)
                releaseVoices (layer, slot, note, velocity, (layer == 2 || layer == 3) ? release : -1.0f);
    }

    clearSoundingIndicatorsWhenIdle();
}

void TaliqAudioProcessor::stopNoteAllLayers (int note, float release)
{
    const float velocity = releaseVelocity / 127.0f;

    for (int slot = 0; slot < numStringSlots; ++slot)
        for (int layer = 0; layer < numLayers; ++layer)
            releaseVoices (layer, slot, note, velocity, (layer == 2 || layer == 3) ? release : -1.0f);

    clearSoundingIndicatorsWhenIdle();
}

void TaliqAudioProcessor::stopAllStringNotes()
{
    const float velocity = releaseVelocity / 127.0f;

    for (int note = lowestSweptNote; note <= highestSweptNote; ++note)
        for (int slot = 0; slot < numStringSlots; ++slot)
            for (int layer = 0; layer <= 2; ++layer)
                releaseVoices (layer, slot, note, velocity, -1.0f);
}

void TaliqAudioProcessor::stopEverything()
{
    // The state reset below runs even in a silent block, so strum, slide and bend end either way.
    if (! isSilenced())
        allNotesOffAllSynths();

    endWhatIsUnderWay();
}

void TaliqAudioProcessor::endWhatIsUnderWay()
{
    strumStep = 0;
    isSlideActive = false;
    isUnisonBendActive = false;
}

//==============================================================================
// The table's clears: each, once no key is held, also empties the whole played range.

namespace
{
// A firstRow of 1 leaves row 0 untouched.
void clearPlayedRange (Shared<int32_t> (&table)[8][128], int firstRow)
{
    for (int row = firstRow; row < 8; ++row)
        for (int note = lowestSweptNote; note <= highestSweptNote; ++note)
            table[row][note] = -1;
}
} // namespace

void TaliqAudioProcessor::clearCurrentNoteFromTable()
{
    // lastNote is checked to lie within 0 to 127 before indexing. Row 0 keeps its cell unless no
    // key is held, when the sweep below clears it too.
    if (juce::isPositiveAndBelow (lastNote, 128))
        for (int row = 1; row < 8; ++row)
            stringNoteTable[row][lastNote] = -1;

    if (heldNoteCount == 0)
        clearPlayedRange (stringNoteTable, 0);
}

void TaliqAudioProcessor::clearStringRowsOfTable()
{
    // With a key held only rows 1 to 7 are cleared; otherwise all eight are.
    clearPlayedRange (stringNoteTable, heldNoteCount == 0 ? 0 : 1);
}

void TaliqAudioProcessor::clearTableExceptCurrentNote()
{
    for (int row = 0; row < 8; ++row)
        for (int note = lowestSweptNote; note <= highestSweptNote; ++note)
            if (! (heldNoteCount > 0 && note == lastNote))
                stringNoteTable[row][note] = -1;
}

void TaliqAudioProcessor::clearNoteFromTable (int note)
{
    if (juce::isPositiveAndBelow (note, 128))
        for (int row = 0; row < 8; ++row)
            stringNoteTable[row][note] = -1;

    if (heldNoteCount == 0)
        clearPlayedRange (stringNoteTable, 0);
}

void TaliqAudioProcessor::clearStringNoteTable()
{
    clearPlayedRange (stringNoteTable, 0);
}

void TaliqAudioProcessor::keepWindowViewAside()
{
    auto& view = keptWindowView;

    // All 128 notes are copied, not only the swept range, so a restore returns every cell as it
    // was.
    for (int row = 0; row < 8; ++row)
        for (int note = 0; note < 128; ++note)
            view.stringNotes[row][note] = stringNoteTable[row][note];

    view.sustain = isSustainSounding;
    view.mute = isMuteSounding;
    view.chordMute = isChordMuteSounding;
    view.soloMute = isSoloMuteSounding;
    view.pullOff = isPullOffSounding;
    view.hammerOn = isHammerOnSounding;
}

void TaliqAudioProcessor::restoreWindowView()
{
    const auto& view = keptWindowView;

    for (int row = 0; row < 8; ++row)
        for (int note = 0; note < 128; ++note)
            stringNoteTable[row][note] = view.stringNotes[row][note];

    isSustainSounding = view.sustain;
    isMuteSounding = view.mute;
    isChordMuteSounding = view.chordMute;
    isSoloMuteSounding = view.soloMute;
    isPullOffSounding = view.pullOff;
    isHammerOnSounding = view.hammerOn;
}

//==============================================================================
// The hand leaving the strings: a short noise on the current string after the last key is
// released. Power chords high on the neck and the electric guitars' single lines have none.
void TaliqAudioProcessor::playReleaseNoise()
{
    // Both draws happen before any early return, so the random sequence advances even when no
    // noise sounds.
    const float humanizeOffset = drawHumanizeOffset();
    const float jitter = drawJitter();
    humanizeJitter = jitter;

    const int mode = playMode;
    const bool chordModes = mode >= 36 && mode <= 39;
    const bool fourthModes = mode == 41 || mode == 42;
    const bool soloModes = mode == 43 || mode == 44;

    // For example, in mode 36 a released note of 82 returns here, while 60 goes on and sounds,
    // since it is at least 47.
    if ((chordModes && releasedNote >= 82) || (fourthModes && releasedNote >= 80) || (soloModes && releasedNote >= 101))
        return;

    // Modes 41 to 44 sound only on guitar types 3 to 5; for modes 36 to 39 the note must be at
    // least 47.
    const bool sounds = (chordModes && releasedNote >= 47)
                     || (guitarType >= 3 && guitarType <= 5 && mode >= 41 && mode <= 44);

    if (! sounds || currentString < 1 || currentString > 7)
        return;

    GridNote noise;
    noise.layer = 4;
    noise.string = currentString;
    noise.note = releasedNote;
    noise.velocity = lastVelocity / 127.0f;
    noise.startDelay = jitter;
    noise.timeOffset = humanizeOffset;
    noise.articulation = 5;
    startGridNote (noise);
}

// A key released soon after its note-on is stopped with a short, mute-like release: the
// shorter the hold, the nearer the release is to half the mode group's mute release.
float TaliqAudioProcessor::autoReleaseValue() const
{
    // autoReleaseOnTime is in seconds; the window is in milliseconds.
    const float window = autoReleaseOnTime->get() * 1000.0f;

    if (! isAutoRelease->get() || releasedNote < 45 || releasedNote > 100 || isLegatoHold)
        return -1.0f;

    // Both times are unsigned milliseconds, so the subtraction gives the hold length for this key.
    const uint32_t held = noteOffTimeMs[releasedNote] - noteOnTimeMs[releasedNote];

    if (! ((float) held < window))
        return -1.0f;

    // Mode 40 always gets a fixed 0.02 once the hold is inside the window.
    if (playMode == 40)
        return 0.02f;

    float scaled = (float) held;

    // Holds up to 200 ms are shortened in steps. For example, 120 ms becomes 72; holds over 200 ms
    // are used as they are.
    if (held <= 50)       scaled = (float) held * 0.2f;
    else if (held <= 100) scaled = (float) held * 0.4f;
    else if (held <= 150) scaled = (float) held * 0.6f;
    else if (held <= 200) scaled = (float) held * 0.8f;

    const float remaining = juce::jmax (0.0f, window - scaled);
    const float muteRelease = (playMode == 43 || playMode == 44) ? soloMuteSampleRelease->get()
                                                                 : chordMuteSampleRelease->get();
    const float shortest = modeReleaseTimes[6];
    // The result moves from the full mute release toward modeReleaseTimes[6] as the hold nears the
    // window. With a 300 ms window and 72 left over, the remaining 228 weighs the span by 0.76.
    const float seconds = shortest + (muteRelease * modeReleaseTimes[8] * autoReleaseTime->get() - shortest) * remaining / window;

    // The result is -1 for no auto release; otherwise it is below -100, and the amount past -100
    // carries the seconds. For example, 0.2 s gives -100.2.
    return -(100.0f + juce::jmax (0.0f, seconds));
}
