#include "processor/PluginProcessor.h"
#include "performance/BlockSteps.h"

#include <cmath>

using namespace taliq::chords;

// Playing chord mode's voicing: the strum sequencer that plucks the strings one after another,
// a step every few blocks, and the single-string keys that pluck one string of it.

namespace
{
constexpr int lowestSweptNote = 45;
constexpr int highestSweptNote = 100;

bool isUpStrokeKey (int key)
{
    switch (key)
    {
        case 66: case 68: case 70: case 73: case 75: case 78: case 80: case 82: return true;
        default: return false;
    }
}

bool isMutedStrumKey (int key) { return key == 74 || key == 75 || (key >= 77 && key <= 82); }
bool isMuteLowestKey (int key) { return key == 74 || key == 75; }
bool hasNoiseVoice (int key)   { return (key >= 65 && key <= 73) || (key >= 77 && key <= 82); }

// Row of the strum table for a key; any other key strums all strings down.
int strumKeyGroup (int key)
{
    switch (key)
    {
        case 65: case 77: return 0;
        case 66: case 78: return 1;
        case 67: case 79: return 2;
        case 68: case 80: return 3;
        case 69: case 81: return 4;
        case 70: case 82: return 5;
        case 72:          return 6;
        case 73:          return 7;
        case 74: case 75: return 8;
        default:          return 6;
    }
}

// The string of a single-string key (84 to 93), 0 for other keys.
int stringOfKey (int key)
{
    switch (key)
    {
        case 84: return 6;
        case 86: return 5;
        case 88: return 4;
        case 89: return 3;
        case 91: return 2;
        case 93: return 1;
        default: return 0;
    }
}

// Lowest string of the voicing that sounds or is struck muted; 0 when none does.
int lowestVoicedString (const ChordVoicing& v)
{
    for (int s = 6; s >= 1; --s)
        if (v.keyStrings[s] != 0)
            return s;

    return 0;
}
} // namespace

//==============================================================================
void TaliqAudioProcessor::stopChordString (int slot, bool withNoiseLayer)
{
    const float velocity = releaseVelocity / 127.0f;

    for (int note = lowestSweptNote; note <= highestSweptNote; ++note)
        for (int layer = 0; layer <= 2; ++layer)
            if (layer != 1 || withNoiseLayer)
                releaseVoices (layer, slot, note, velocity, -1.0f);
}

float TaliqAudioProcessor::chordGuitarGain() const
{
    // The electric guitars' chords sit lower against their single lines.
    return guitarType == 1 || guitarType == 2 ? 0.7f : 1.0f;
}

void TaliqAudioProcessor::drawChordHumanizing (float& offset, float& jitter)
{
    offset = drawHumanizeOffset();
    humanizeRandom.nextInt (20);   // a draw whose value chord mode does not use
    jitter = drawJitter();
    humanizeJitter = jitter;
}

//==============================================================================
void TaliqAudioProcessor::runChordStrum (int numSamples)
{
    auto& v = chordVoicing;
    bool allAtOnce = false;

    if (v.strumSampleCount == 0)
    {
        v.strumModWheel = modWheelValue;
        v.strumNextStep = 1;
        v.strumNextStepSample = 0;
        allAtOnce = v.strumModWheel == 127;
    }

    taliq::performance::addSamples (v.strumSampleCount, numSamples);

    // 10 ms between strings with the wheel down, up to 130 ms with it up, in whole blocks.
    const double stepSeconds = 0.01 + 0.12 * v.strumModWheel / 127.0;
    const int stepBlocks = (int) std::round (juce::jmax (1.0, stepSeconds * currentSampleRate / numSamples));

    float offset = 0.0f, jitter = 0.0f;
    drawChordHumanizing (offset, jitter);

    const int key = lastNote;
    const bool isStrumKey = (key >= 65 && key <= 70) || (key >= 72 && key <= 75) || (key >= 77 && key <= 82);
    const auto range = taliq::tables::strumRanges[strumKeyGroup (key)]
                                                 [isStrumKey ? taliq::tables::strumVelocityBand (lastVelocity) : 0];

    // The strings taken, in stroke order, with the step each sounds at.
    int strings[6] = {}, steps[6] = {};
    int count = 0;
    bool rangeEmpty = false;
    const int lowest = lowestVoicedString (v);

    if (range.first != 0)
    {
        const int direction = range.last >= range.first ? 1 : -1;

        for (int s = range.first;; s += direction)
        {
            if (v.keyStrings[s] != 0)
                strings[count++] = s;

            if (s == range.last)
                break;
        }
    }

    if (count == 0 && lowest != 0)
    {
        rangeEmpty = range.first != 0;
        strings[count++] = lowest;
    }

    // All strings start a step late when the first string of the stroke is left out.
    const int firstStep = (key == 72 && v.keyStrings[5] == 0) || (key == 73 && v.keyStrings[1] == 0) ? 2 : 1;

    for (int i = 0; i < count; ++i)
        steps[i] = isMuteLowestKey (key) ? 7 - strings[i] : firstStep + i;

    int dueStep = 0;

    if (! allAtOnce && taliq::performance::takeStepIfDue (v.strumSampleCount, v.strumNextStepSample, stepBlocks, numSamples))
        dueStep = v.strumNextStep++;

    // The string ending the stroke sounds without its strumming noise.
    const int endString = range.first != 0 ? range.last : lowest;
    int silentNoiseString = v.keyStrings[endString] != 0 ? endString : 0;

    if (rangeEmpty)
        silentNoiseString = (key == 65 || key == 77) ? lowest : 0;

    for (int i = 0; i < count; ++i)
        if (allAtOnce || steps[i] == dueStep)
            pluckStrumString (strings[i], key, strings[i] == silentNoiseString, offset, jitter);

    if (allAtOnce || v.strumNextStep > 6)
        strumStep = 0;
}

void TaliqAudioProcessor::pluckStrumString (int s, int key, bool silentNoise, float offset, float jitter)
{
    const auto& v = chordVoicing;
    const bool mutedString = v.keyStrings[s] < 0;
    const bool electric = guitarType == 1 || guitarType == 2;
    const float weight = electric && key >= 77 && key <= 82 ? 1.4f : 1.0f;
    const float velocity = lastVelocity / 127.0f * chordGuitarGain() * weight;

    float noiseLevel = 0.0f;

    switch ((int) guitarType)
    {
        case 3: case 5: noiseLevel = strummingNoiseVol->get() * 0.083f; break;
        case 4:         noiseLevel = strummingNoiseVol->get() * 0.153f; break;
        default:        break;
    }

    stopChordString (s, true);

    GridNote tone;
    tone.layer = 0;
    tone.string = s;
    tone.note = openNoteOfString (s) + v.frets[s];
    tone.velocity = velocity;
    tone.startDelay = jitter;
    tone.timeOffset = offset + (mutedString || isMutedStrumKey (key) ? muteOffSet->get() : sustainOffSet->get());
    tone.articulation = isUpStrokeKey (key) ? 10 : 0;
    tone.noteShape = 6;
    startGridNote (tone);

    if (hasNoiseVoice (key))
    {
        GridNote noise = tone;
        noise.layer = 1;
        noise.velocity = silentNoise ? 0.0f : velocity * noiseLevel;
        noise.articulation = 6;
        startGridNote (noise);
    }

    GridNote partner = tone;
    partner.layer = 2;

    if (mutedString || (key >= 77 && key <= 82))
        partner.articulation = 4;
    else if (isMuteLowestKey (key))
        partner.articulation = 2;
    else
        partner.articulation = 1;

    if (isMuteLowestKey (key))
        partner.releaseTime = soloMuteSampleRelease->get() * modeReleaseTimes[8];

    startGridNote (partner);

    // Muted strings have no pitch to show on the fretboard.
    if (! mutedString && juce::isPositiveAndBelow (tone.note, 128))
        stringNoteTable[s][tone.note] = tone.note;
}

//==============================================================================
int TaliqAudioProcessor::playChordStringKey()
{
    float offset = 0.0f, jitter = 0.0f;
    drawChordHumanizing (offset, jitter);

    auto& v = chordVoicing;
    const int key = lastNote;
    int s = 0;

    if (key == 83)
    {
        s = lowestVoicedString (v);

        if (s != v.previousLowestString && v.previousLowestString >= 1 && v.previousLowestString <= 6)
            stopChordString (v.previousLowestString, false);

        v.previousLowestString = s;
        v.lowestString = s;
    }
    else
    {
        s = stringOfKey (key);

        // A muted or left-out string has nothing to pluck.
        if (s == 0 || v.keyStrings[s] <= 0)
            return 0;
    }

    if (s == 0)
        return 0;

    const bool wheelUp = modWheelValue >= 64;
    const bool mutedString = v.keyStrings[s] < 0;
    stopChordString (s, false);

    GridNote tone;
    tone.layer = 0;
    tone.string = s;
    tone.note = openNoteOfString (s) + v.frets[s];
    tone.velocity = lastVelocity / 127.0f * chordGuitarGain();
    tone.startDelay = jitter;
    tone.timeOffset = offset + (wheelUp || mutedString ? muteOffSet->get() : sustainOffSet->get());
    tone.articulation = 0;
    tone.noteShape = 6;
    startGridNote (tone);

    GridNote partner = tone;
    partner.layer = 2;
    partner.articulation = wheelUp ? 2 : 1;
    startGridNote (partner);

    if (juce::isPositiveAndBelow (tone.note, 128))
        stringNoteTable[s][tone.note] = tone.note;

    return s;
}

// The string rings on after its key is let go; only the fretboard forgets it.
void TaliqAudioProcessor::releaseChordStringKey (int key, int lowestString)
{
    int s = stringOfKey (key);

    if (s == 0)
        s = lowestString;

    if (s < 1 || s > 6)
        return;

    for (int note = lowestSweptNote; note <= highestSweptNote; ++note)
    {
        stringNoteTable[s][note] = -1;
        stringNoteTable[0][note] = -1;
        stringNoteTable[7][note] = -1;
    }
}

// Between two voicings of the same root only the strings whose note changed, or that left the
// chord, are stopped; the others ring on into the next strum.
void TaliqAudioProcessor::updateChordStringNotes()
{
    auto& v = chordVoicing;

    for (int s = 6; s >= 1; --s)
        v.keyNotes[s] = v.keyStrings[s] != 0 ? openNoteOfString (s) + v.frets[s] : 0;

    for (int s = 6; s >= 1; --s)
    {
        if (v.keyNotes[s] != v.previousKeyNotes[s])
            stopChordString (s, true);

        v.previousKeyNotes[s] = v.keyNotes[s];
    }

    for (int s = 6; s >= 1; --s)
    {
        if (v.keyStrings[s] == 0 && v.previousKeyStrings[s] >= 1 && v.previousKeyStrings[s] <= 6)
            stopChordString (v.previousKeyStrings[s], true);

        v.previousKeyStrings[s] = std::abs (v.keyStrings[s]);
    }
}
