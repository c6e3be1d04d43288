#include "processor/PluginProcessor.h"
#include "performance/SoundingKeys.h"

namespace
{
// Index of a play mode in modeReleaseTimes ("Noise" has none, so the modes after it sit one
// lower, and "Solo M" skips the unused entry 7).
int releaseIndexOfMode (int mode)
{
    switch (mode)
    {
        case 36: return 0;
        case 37: return 1;
        case 38: return 2;
        case 39: return 3;
        case 41: return 4;
        case 42: return 5;
        case 43: return 6;
        case 44: return 8;
        default: return -1;
    }
}

// A string of a power chord: how far above the played string it lies and how far its note is
// shifted up from the key.
struct ChordString { int stringsAbove, noteOffset; };
} // namespace

//==============================================================================
void TaliqAudioProcessor::startGridNote (const GridNote& n)
{
    // A block that plays nothing takes its notes all the same, every choice and draw included,
    // and starts no voice.
    if (isSilenced())
        return;

    stringSynths[n.layer][n.string].noteOn (midiChannel, n.note, n.velocity,
                                            n.attackTime, -1.0f, -1.0f, n.releaseTime,
                                            n.startDelay, 0.0f, -1.0f, n.timeOffset, n.startOffset,
                                            &settingsVoice, n.unisonBent, n.string,
                                            n.articulation, n.noteOffset, n.noteShape);
}

float TaliqAudioProcessor::drawHumanizeOffset()
{
    // Whole milliseconds spread evenly around zero, up to humanizerOffSet either way.
    const int range = (int) (2.0f * 1000.0f * humanizerOffSet->get());

    if (range <= 0)
        return 0.0f;

    int drawn = 1;

    if (range >= 2)
        drawn = humanizeRandom.nextInt (juce::Range<int> (1, range));
    else
        humanizeRandom.nextInt();   // a range of one value still takes its draw

    return (float) (drawn - range / 2) / 1000.0f;
}

float TaliqAudioProcessor::drawJitter()
{
    return (float) humanizeRandom.nextInt (8) / 1000.0f;
}

//==============================================================================
void TaliqAudioProcessor::playGuitarNote (int note, float velocity, bool unisonBent)
{
    if (note > 100)
    {
        if (playMode == 37 && taliq::performance::isSevenStringStrumKey (note))
            playSevenStringStrum (note, velocity);
        else if (playMode == 43 && taliq::performance::isThreeStringShapeKey (note))
            playThreeStringShape (note, velocity);

        return;
    }

    const int s = juce::jlimit (1, 7, currentString);
    const int fret = fretOnString (s, note);
    const float v = velocity / 127.0f;
    const int mode = playMode;

    // Legato
    const bool hammerOn = legatoDirection == 1;
    const bool pullOff = legatoDirection == -1;
    const bool legato = hammerOn || pullOff;

    isSustainSounding = false;
    isMuteSounding = false;
    isPullOffSounding = false;
    isHammerOnSounding = false;

    if (hammerOn)
    {
        legatoOffset = legatoSampleOffSetH->get();
        isHammerOnSounding = true;
    }
    else if (pullOff)
    {
        legatoOffset = legatoSampleOffSetP->get();
        isPullOffSounding = true;
    }

    // Offset into the partner's envelopes and the partner's release, by mode.
    float modeOffset = 0.0f;
    float partnerRelease = -1.0f;
    const int releaseIndex = releaseIndexOfMode (mode);

    switch (mode)
    {
        case 36: case 38: case 41: case 43:
            modeOffset = sustainOffSet->get();
            partnerRelease = modeReleaseTimes[(size_t) releaseIndex];
            isSustainSounding = true;
            break;

        case 37: case 39: case 42:
            modeOffset = muteOffSet->get();
            partnerRelease = chordMuteSampleRelease->get() * modeReleaseTimes[(size_t) releaseIndex];
            isMuteSounding = true;
            isChordMuteSounding = true;
            break;

        case 44:
            modeOffset = muteOffSet->get();
            partnerRelease = soloMuteSampleRelease->get() * modeReleaseTimes[8];
            isMuteSounding = true;
            isSoloMuteSounding = true;
            break;

        default:
            break;
    }

    // Auto release will shorten a quick release with the mode group's mute release; show which.
    if (isAutoRelease->get() && (mode == 36 || mode == 38 || mode == 41 || mode == 43))
    {
        modeOffset = sustainOffSet->get();
        partnerRelease = modeReleaseTimes[6];
        isSustainSounding = true;
        isMuteSounding = false;
        isChordMuteSounding = mode != 43;
        isSoloMuteSounding = mode == 43;
    }

    float startOffset = 0.0f;
    float partnerAttack = -1.0f;
    int stroke = 0;

    if (legato)
    {
        modeOffset = legatoOffset;
        startOffset = legatoOffset;
        partnerRelease = 0.006f;
        partnerAttack = 0.007f;
        stroke = 0;
        isDownStroke = true;
        isSustainSounding = false;
        isMuteSounding = false;
    }
    else
    {
        stroke = isDownStroke ? 0 : 10;
    }

    const float legatoGain = hammerOn ? 0.6f : (pullOff ? 0.8f : 1.0f);
    const float humanizeOffset = drawHumanizeOffset();
    const float jitter = drawJitter();
    humanizeJitter = jitter;

    // The two voices of one string: the picked tone on layer 0 and its partner on layer 2.
    GridNote tone;
    tone.layer = 0;
    tone.note = note;
    tone.articulation = stroke;
    tone.timeOffset = humanizeOffset + modeOffset;
    tone.startOffset = startOffset;

    GridNote partner = tone;
    partner.layer = 2;
    partner.attackTime = partnerAttack;
    partner.releaseTime = partnerRelease;

    auto playSingleNote = [&] (int partnerArticulation, float startDelay)
    {
        tone.string = partner.string = s;
        tone.velocity = partner.velocity = v * legatoGain;
        tone.startDelay = partner.startDelay = startDelay;
        tone.unisonBent = partner.unisonBent = unisonBent;
        partner.articulation = partnerArticulation;
        startGridNote (tone);
        startGridNote (partner);
    };

    switch (mode)
    {
        case 36: case 37: case 38: case 39: case 41: case 42:
        {
            if (fret > taliq::performance::highestPowerChordFret)
                return;

            const bool autoReleasePlus = taliq::performance::playsAsSingleNote (mode, isAutoRelease->get(), isAutoReleaseP->get(),
                                                                                velocity, autoReleasePVelo->get());

            if (autoReleasePlus)
            {
                // A soft note: a single sustained note instead of the chord. Below the string's
                // open note (keys 45 and 46 in "PC 4") it has no place and sounds nothing.
                if (fret < 0)
                    return;

                playSingleNote (1, jitter);
                stringNoteTable[s][note] = note;
                return;
            }

            if (s < 5)
                return;

            static constexpr ChordString rootFifthOctave[] = { { 0, 0 }, { 1, 7 }, { 2, 12 } };
            static constexpr ChordString rootFifth[] = { { 0, 0 }, { 1, 7 } };
            static constexpr ChordString fifthOctave[] = { { 1, 7 }, { 2, 12 } };

            const ChordString* strings = rootFifthOctave;
            int count = 3;
            int shape = 8;

            if (mode == 38 || mode == 39)
            {
                strings = rootFifth;
                count = 2;
                shape = 5;
            }
            else if (mode == 41 || mode == 42)
            {
                strings = fifthOctave;
                count = 2;
                shape = 4;
            }

            const bool muted = mode == 37 || mode == 39 || mode == 42;
            const float stringStep = (float) modWheelValue / 1000.0f + 0.005f;

            for (int k = 0; k < count; ++k)
            {
                // Down-strokes start from the played string, up-strokes from the highest.
                const auto& cs = strings[isDownStroke ? k : count - 1 - k];
                const int string = s - cs.stringsAbove;

                tone.string = partner.string = string;
                tone.noteOffset = partner.noteOffset = cs.noteOffset;
                tone.noteShape = partner.noteShape = shape;
                tone.startDelay = partner.startDelay = jitter + (float) k * stringStep;
                tone.velocity = partner.velocity = v * legatoGain;
                partner.articulation = muted ? 2 : 1;

                // "PC 4": the fifth's partner is quieter, the octave louder on both layers.
                if (shape == 4)
                {
                    if (cs.noteOffset == 7)
                        partner.velocity = v * 0.5f * legatoGain;
                    else
                        tone.velocity = partner.velocity = v * 1.2f * legatoGain;
                }

                startGridNote (tone);
                startGridNote (partner);
                stringNoteTable[string][note] = note + cs.noteOffset;
            }

            return;
        }

        case 44:
            playSingleNote (2, jitter);
            stringNoteTable[s][note] = note;
            return;

        case 40:
        {
            GridNote noise;
            noise.layer = 2;
            noise.note = note;
            noise.velocity = v;
            noise.attackTime = 0.001f;
            noise.startOffset = startOffset;
            noise.articulation = 7;

            noise.string = 7;
            noise.startDelay = jitter;
            startGridNote (noise);

            noise.string = 6;
            noise.noteOffset = 5;
            noise.startDelay = jitter + 0.05f;
            startGridNote (noise);
            return;
        }

        case 43:
            break;

        default:
            return;
    }

    // "Solo"
    const bool chopGuitar = guitarType == 1 || guitarType == 2;
    const bool autoChop = chopGuitar && isAutoChop->get() && velocity >= 101.0f && velocity <= 110.0f;
    float chopStep = 0.0f;
    float chopDelay = 0.0f;

    if (autoChop)
    {
        chopStep = (velocity - 100.0f) / 10.0f * 0.04f;

        // The main note waits for the chord strings added below it.
        if (! legato && fret >= 7)
            chopDelay = s <= 4 ? 3.0f * chopStep : (s == 5 ? 2.0f * chopStep : (s == 6 ? chopStep : 0.0f));
    }

    for (int n = 45; n <= 100; ++n)
    {
        releaseVoices (2, s, n, v, -1.0f);
        releaseVoices (3, s, n, v, -1.0f);
        stringNoteTable[s][n] = -1;
    }

    playSingleNote (1, jitter + chopDelay);
    stringNoteTable[s][note] = (unisonBent && unisonBendInterval == 1) ? note - 1 : note;

    if (autoChop && ! legato && s <= 6 && fret >= 7)
    {
        // The same fret on the lower strings, lowest first, the main note last.
        int addedStrings[3] = {};
        int count = 0;

        if (s <= 4) addedStrings[count++] = s + 3;
        if (s <= 5) addedStrings[count++] = s + 2;
        addedStrings[count++] = s + 1;

        for (int k = 0; k < count; ++k)
        {
            const int added = addedStrings[k];

            GridNote chordTone;
            chordTone.layer = 0;
            chordTone.string = added;
            chordTone.note = note;
            chordTone.velocity = v;
            chordTone.startDelay = jitter + (float) k * chopStep;
            chordTone.timeOffset = humanizeOffset + modeOffset;
            chordTone.startOffset = startOffset;
            chordTone.unisonBent = unisonBent;
            chordTone.articulation = 0;
            chordTone.noteOffset = fret + openNoteOfString (added) - note;
            startGridNote (chordTone);

            for (int n = 45; n <= 100; ++n)
                releaseVoices (2, added, n, v, -1.0f);

            GridNote chordPartner = chordTone;
            chordPartner.layer = 2;
            chordPartner.attackTime = partnerAttack;
            chordPartner.releaseTime = partnerRelease;
            chordPartner.articulation = 4;
            startGridNote (chordPartner);
        }
    }

    // A hard pick adds the chop voice, whatever Auto Chop says.
    if (chopGuitar && velocity >= 111.0f && fret <= 19)
    {
        for (int n = 45; n <= 100; ++n)
            releaseVoices (3, s, n, v, -1.0f);

        GridNote chop = partner;
        chop.layer = 3;
        chop.string = s;
        chop.startDelay = jitter;
        chop.articulation = 3;
        chop.noteOffset = 0;
        chop.noteShape = 1;
        chop.velocity = v;
        chop.unisonBent = unisonBent;
        startGridNote (chop);
    }
}

//==============================================================================
// Keys 101 to 106 in "PC M": all seven strings at fret 0, 7 or 15, down (odd keys) or up. The
// voices are keyed on the key itself, so releasing it stops the strum.
void TaliqAudioProcessor::playSevenStringStrum (int key, float velocity)
{
    const float v = velocity / 127.0f;
    const float humanizeOffset = drawHumanizeOffset();
    const float jitter = humanizeJitter;
    const int fret = key <= 102 ? 0 : (key <= 104 ? 7 : 15);
    const bool down = (key % 2) == 1;
    const float stringStep = (float) modWheelValue / 1000.0f + 0.005f;

    for (int string = 1; string <= 7; ++string)
        for (int n = 45; n <= 100; ++n)
            releaseVoices (2, string, n, v, -1.0f);

    for (int k = 0; k < 7; ++k)
    {
        const int string = down ? 7 - k : 1 + k;

        GridNote tone;
        tone.layer = 0;
        tone.string = string;
        tone.note = key;
        tone.velocity = v;
        tone.startDelay = jitter + (float) k * stringStep;
        tone.timeOffset = humanizeOffset;
        tone.articulation = down ? 0 : 10;
        tone.noteOffset = fret + openNoteOfString (string) - key;
        startGridNote (tone);

        GridNote partner = tone;
        partner.layer = 2;
        partner.attackTime = 0.001f;
        partner.articulation = 4;
        startGridNote (partner);
    }
}

// Keys 101 to 106, 108, 110 and 112 in "Solo": three adjacent strings at one fret, keyed on the
// note of the shape's top string so that releasing the key leaves them ringing.
void TaliqAudioProcessor::playThreeStringShape (int key, float velocity)
{
    struct Shape { int key, topString, firstString, fret; };
    static constexpr Shape shapes[] = {
        { 101, 3, 6, 7 },  { 102, 2, 5, 7 },
        { 103, 3, 6, 12 }, { 104, 2, 5, 12 },
        { 105, 3, 6, 15 }, { 106, 2, 5, 15 },
        { 108, 1, 4, 7 },  { 110, 1, 4, 12 }, { 112, 1, 4, 15 },
    };

    // A shape for each key "Solo" picks three strings on, and for no other.
    static_assert ([]
    {
        size_t keys = 0;

        for (int k = 101; k <= 127; ++k)
            if (taliq::performance::isThreeStringShapeKey (k))
                ++keys;

        for (const auto& candidate : shapes)
            if (! taliq::performance::isThreeStringShapeKey (candidate.key))
                return false;

        return keys == std::size (shapes);
    }());

    const Shape* shape = nullptr;

    for (const auto& candidate : shapes)
        if (candidate.key == key)
            shape = &candidate;

    if (shape == nullptr)
        return;

    const float v = velocity / 127.0f;
    const float jitter = drawJitter();
    humanizeJitter = jitter;

    const float stringStep = velocity < 101.0f ? 0.004f
                          : (velocity > 110.0f ? 0.04f : (velocity - 100.0f) / 10.0f * 0.04f);

    currentString = shape->topString;
    const int keyedNote = openNoteOfString (currentString) + shape->fret;

    for (int k = 0; k < 3; ++k)
    {
        const int string = shape->firstString - k;

        GridNote tone;
        tone.layer = 0;
        tone.string = string;
        tone.note = keyedNote;
        tone.velocity = v;
        tone.startDelay = jitter + (float) k * stringStep;
        tone.articulation = 0;
        tone.noteOffset = openNoteOfString (string) + shape->fret - keyedNote;
        startGridNote (tone);

        GridNote partner = tone;
        partner.layer = 2;
        partner.articulation = (guitarType >= 3 && guitarType <= 5) ? 2 : 4;
        startGridNote (partner);
    }
}
