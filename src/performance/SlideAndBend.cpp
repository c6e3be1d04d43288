#include "processor/PluginProcessor.h"
#include "performance/BlockSteps.h"

#include <cmath>

// Two block-timed pitch engines: the slide, a chromatic run from the previous note to a new one
// while the Slide key is held, and the automatic unison bend, two keys a few semitones apart
// struck together in "Solo" that become a held upper note and a lower note bent towards it.
// Both step only at block starts, every whole number of blocks.

namespace
{
using taliq::performance::addSamples;
using taliq::performance::takeStepIfDue;

bool isSustainedMode (int mode) { return mode == 36 || mode == 38 || mode == 41 || mode == 43; }
bool isMutedMode (int mode)     { return mode == 37 || mode == 39 || mode == 42 || mode == 44; }
// The six modes that sound power chords ("Noise" sounds none).
bool playsPowerChords (int mode) { return (mode >= 36 && mode <= 39) || mode == 41 || mode == 42; }

// The power-chord modes sound no key above this one, played or slid to.
constexpr int highestPowerChordKey = 69;
} // namespace

//==============================================================================
void TaliqAudioProcessor::stepUnisonBend (int numSamples)
{
    if (unisonBendSampleCount == 0)
    {
        unisonBendStep = 0;
        unisonBendNextStepSample = 0;
    }

    addSamples (unisonBendSampleCount, numSamples);

    // About 30 ms per step, in whole blocks.
    const int stepBlocks = (int) juce::jmax (1.0, currentSampleRate / numSamples * (double) 0.03f);

    if (unisonBendStep < 10 && takeStepIfDue (unisonBendSampleCount, unisonBendNextStepSample, stepBlocks, numSamples))
    {
        const double s = unisonBendStep;

        switch (unisonBendInterval)
        {
            case 1: settingsVoice.unisonBendRatio = std::pow (2.0, (2.0 * s / 10.0) / 12.0) * std::pow (2.0, -1.0 / 12.0); break;
            case 3: settingsVoice.unisonBendRatio = std::pow (2.0, (2.0 * s / 10.0) / 12.0) * std::pow (2.0, -1.0 / 6.0); break;
            case 4: settingsVoice.unisonBendRatio = std::pow (2.0, (s / 10.0) / 12.0) * std::pow (2.0, -1.0 / 12.0); break;
            default: break;
        }

        ++unisonBendStep;
    }
}

void TaliqAudioProcessor::stepSlide (int numSamples)
{
    if (slideSampleCount == 0)
        beginSlide();

    lastVelocity = juce::jmin (lastVelocity, 110.0f);
    addSamples (slideSampleCount, numSamples);

    // 0.1 s per semitone for the softest note down to 0.01 s for the hardest.
    const float stepSeconds = 0.1f - 0.09f * (lastVelocity / 110.0f);
    const int stepBlocks = (int) std::lround (juce::jmax (1.0, currentSampleRate / numSamples * (double) stepSeconds));

    if (isSlideActive && takeStepIfDue (slideSampleCount, slideNextStepSample, stepBlocks, numSamples))
        takeSlideStep();

    stringKey = 0;

    if (slideStepCount >= std::abs (slideInterval))
        isSlideActive = false;

    placeHandAtSlideNote();
}

void TaliqAudioProcessor::takeSlideStep()
{
    moveSlideTo (slideNote + (slideInterval > 0) - (slideInterval < 0));

    // The target key was let go: the slide stops where it is.
    if (! juce::isPositiveAndBelow (lastNote, 128) || ! isNoteHeld[lastNote])
    {
        isSlideActive = false;

        const int slot = juce::isPositiveAndBelow (previousNote, 128) ? juce::jlimit (0, 7, noteString[previousNote]) : 0;

        for (int layer = 0; layer < numLayers; ++layer)
            releaseVoices (layer, slot, previousNote, releaseVelocity / 127.0f, -1.0f);

        clearNoteFromTable (previousNote);
    }

    ++slideStepCount;

    if (isSlideActive)
        soundSlideStep();
}

void TaliqAudioProcessor::placeHandAtSlideNote()
{
    const int open = openNoteOfString (currentString);
    currentFret = open < 0 ? -1 : slideNote - open;

    if (playMode >= 36 && playMode <= 39)
        currentFret = juce::jmin (currentFret.get(), 8);
    else if (playMode == 41 || playMode == 42)
        currentFret = juce::jmin (currentFret.get() + 2, 8);
    else if (playMode == 43 || playMode == 44)
        currentFret = juce::jmin (currentFret.get(), 20);
}

void TaliqAudioProcessor::moveSlideTo (int note)
{
    previousNote = slideNote;
    slideNote = note;

    if (juce::isPositiveAndBelow (slideNote, 128))
        noteString[slideNote] = currentString;

    liftSustainPedal (1, 2, 3);
    stopOtherNotes (-1.0f);
    clearTableExceptCurrentNote();
}

void TaliqAudioProcessor::beginSlide()
{
    slideStepCount = 0;

    if (previousNote == 0)
        previousNote = 47;

    slideInterval = lastNote - previousNote;
    slideNote = previousNote;
    slideVelocity = juce::jmin (slideVelocity, 110.0f);
    currentString = previousString;   // the slide stays on the string of its first note
    settingsVoice.slideRatio = 1.0;
    slideNextStepSample = 0;
}

void TaliqAudioProcessor::soundSlideStep()
{
    const int mode = playMode;
    float release = 0.02f;

    if (slideStepCount < std::abs (slideInterval))
        release = 0.006f;
    else if (mode == 36) release = modeReleaseTimes[0];
    else if (mode == 38) release = modeReleaseTimes[2];
    else if (mode == 41) release = modeReleaseTimes[4];
    else if (mode == 43) release = modeReleaseTimes[6];

    // Each step starts further into its envelopes, so a long slide does not re-pick.
    if (guitarType >= 3 && guitarType <= 5)
        slideStartOffset = juce::jmin (0.56f, slideStartOffset + 0.04f);
    else
        slideStartOffset = juce::jmin (4.0f, slideStartOffset + 0.5f);

    const int s = currentString;
    const int open = openNoteOfString (s);

    if (open < 0 || slideNote < open || slideNote > open + 24 || ! (isSustainedMode (mode) || isMutedMode (mode)))
        return;

    if (playsPowerChords (mode) && slideNote > highestPowerChordKey)
        return;

    GridNote step;
    step.layer = 2;
    step.note = slideNote;
    step.velocity = slideVelocity / 127.0f;
    step.attackTime = 0.007f;
    step.releaseTime = release;
    step.timeOffset = 0.1f;
    step.startOffset = slideStartOffset;
    step.articulation = isSustainedMode (mode) ? 1 : 2;

    const bool lowStrings = s >= 5 && s <= 7;
    const bool withRoot = ! (mode == 41 || mode == 42);
    const bool withFifth = mode != 43 && mode != 44 && lowStrings;
    const bool withOctave = (mode == 36 || mode == 37 || mode == 41 || mode == 42) && lowStrings;

    step.noteShape = (mode == 36 || mode == 37) ? 8
                   : (mode == 38 || mode == 39) ? 5
                   : (mode == 41 || mode == 42) ? 4 : 1;

    auto startOn = [&] (int string, int offset)
    {
        step.string = string;
        step.noteOffset = offset;
        startGridNote (step);
        stringNoteTable[string][slideNote] = slideNote + offset;
    };

    if (withRoot)   startOn (s, 0);
    if (withFifth)  startOn (s - 1, 7);
    if (withOctave) startOn (s - 2, 12);
}

void TaliqAudioProcessor::stopSlideAtTarget()
{
    // Letting go of the Slide key during a slide ends it on the target key, which is still held:
    // its note sounds as the slide's last step would have sounded it. Stopping every note but the
    // target's, which the slide had not yet reached, left the held keys silent. A slide let go in
    // the block that started it has taken no step yet.
    if (! juce::isPositiveAndBelow (lastNote, 128) || ! isNoteHeld[lastNote])
    {
        // No key to end on: a note sounded for the target would ring on with no key down.
        endSlideWithItsNote();
        return;
    }

    if (slideSampleCount == 0)
        beginSlide();

    moveSlideTo (lastNote);
    slideStepCount = std::abs (slideInterval);
    soundSlideStep();
    isSlideActive = false;
    placeHandAtSlideNote();
}

void TaliqAudioProcessor::finishSlideUnheard()
{
    // Every step left taken at once, as the blocks would have taken them: the slide ends at its
    // target, on the string it started from, the hand there, a waiting string key spent, and the
    // next slide's steps start as far into their envelopes as they would have.
    lastVelocity = juce::jmin (lastVelocity, 110.0f);

    if (slideSampleCount == 0)
        beginSlide();

    while (isSlideActive && slideStepCount < std::abs (slideInterval))
        takeSlideStep();

    isSlideActive = false;
    stringKey = 0;
    placeHandAtSlideNote();
}

void TaliqAudioProcessor::endSlideWithItsNote()
{
    // The note the slide sounds now is its last step's, or before its first step the note it
    // slides from. A step's note belongs to no key, and would ring on with none held; one that
    // is a held key's own note sounds on until that key is let go.
    isSlideActive = false;

    if (! juce::isPositiveAndBelow (slideNote, 128) || isNoteHeld[slideNote])
        return;

    stopNoteAllLayers (slideNote, -1.0f);
    clearNoteFromTable (slideNote);
}

//==============================================================================
bool TaliqAudioProcessor::tryStartUnisonBend()
{
    if (! isAutoUnisonBend->get() || legatoDirection != 0 || lastNote == previousNote || heldNoteCount != 2)
        return false;

    isUnisonBendActive = false;
    unisonBendInterval = 0;

    if (playMode != 43 || ! juce::isPositiveAndBelow (lastNote, 128) || ! juce::isPositiveAndBelow (previousNote, 128))
        return false;

    // Struck together: stamped less than 20 ms apart. The later stamp less the earlier one in
    // unsigned 32-bit arithmetic stays right when the millisecond counter wraps between them.
    const uint32_t later = noteOnOrderMs[lastNote];
    const uint32_t earlier = noteOnOrderMs[previousNote];

    if (static_cast<uint32_t> (later - earlier) >= 20)
        return false;

    const int low = juce::jmin (lastNote, previousNote);
    const int high = juce::jmax (lastNote, previousNote);
    unisonBendInterval = high - low;

    if (unisonBendInterval != 1 && unisonBendInterval != 3 && unisonBendInterval != 4)
        return false;

    unisonLowNote = low;
    unisonHighNote = high;
    previousFret = currentFret;
    previousString = currentString;
    chooseStringAndPosition (high, low, currentFret);
    applyStringKey (high, stringKey, isStringForced);

    // Only the two top strings bend far enough, and only within reach of the hand.
    if (currentString != 1 && currentString != 2)
        return false;

    const int fret = fretOnString (currentString, high);
    const bool reachable = unisonBendInterval == 1 ? (high >= 71 && fret >= 0 && fret <= 20)
                                                   : (high >= 72 && fret >= 1 && fret <= 20);

    if (! reachable)
        return false;

    isUnisonBendActive = true;

    const int slot = juce::jlimit (0, 7, noteString[previousNote]);

    for (int layer = 0; layer <= 3; ++layer)
        releaseVoices (layer, slot, previousNote, releaseVelocity / 127.0f, -1.0f, false);

    clearNoteFromTable (previousNote);

    // The upper note held on its string, the lower one on the next string down, bent up.
    playGuitarNote (unisonHighNote, 100.0f, false);
    currentString += 1;
    playGuitarNote (unisonLowNote, lastVelocity, true);

    if (! isStringForced)
    {
        stringKey = 0;
        savedStringKey = 0;
    }

    unisonBendSampleCount = 0;
    return true;
}

void TaliqAudioProcessor::letDownUnisonBend()
{
    isUnisonBendActive = false;

    // A key let go ends the bend as a guitarist lets a bend down: a note whose key is up stops,
    // and one whose key is still held rings on at its own pitch, the bent string falling back to
    // its fret without being picked again. Stopping every note left a key still held silent.
    for (const int note : { unisonLowNote, unisonHighNote })
    {
        if (! juce::isPositiveAndBelow (note, 128) || isNoteHeld[note])
            continue;

        stopNoteAllLayers (note, -1.0f);
        clearNoteFromTable (note);
    }

    if (! juce::isPositiveAndBelow (unisonLowNote, 128) || ! isNoteHeld[unisonLowNote])
        return;

    settingsVoice.unisonBendRatio = 1.0;
    settingsVoice.unisonWheelRatio = 1.0;

    // The neck shows the note where it now sounds.
    for (int row = 1; row < 8; ++row)
        if (stringNoteTable[row][unisonLowNote] >= 0)
            stringNoteTable[row][unisonLowNote] = unisonLowNote;
}

bool TaliqAudioProcessor::tryStartSlide()
{
    const bool slideMode = playMode == 36 || playMode == 38 || playMode == 41 || playMode == 43;

    if (slideMode && isSlideKeyHeld && heldNoteCount >= 1)
    {
        if (heldNoteCount == 1)
        {
            // The first note of a slide sets its velocity and starts its envelopes from the top.
            slideVelocity = lastVelocity;
            slideStartOffset = 0.0f;
        }
        else if (lastNote != previousNote)
        {
            slideSampleCount = 0;
            slideNote = previousNote;
            isSlideActive = true;
            return true;
        }
    }

    settingsVoice.slideRatio = 1.0;
    return false;
}
