#include "GridTestSupport.h"
#include "VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using taliq::test::allFinite;
using taliq::test::energy;
using taliq::test::GridPlayer;
using taliq::test::NoteArgs;
using taliq::test::StandaloneVoice;
using taliq::tone::openNoteOfString;

namespace
{
constexpr double rate = GridPlayer::rate;

//==============================================================================
// Every partner and noise kind sounds on the guitar types that play it, stays finite, and
// keeps to its path: the strum partner of an acoustic type is played as a muted note.
TEST (NoiseKinds, EachKindSoundsWhereItIsPlayed)
{
    struct Case { int type, articulation, string, fret; };
    const Case cases[]
    {
        { 2, 3, 3, 5 },     // chop: partner sines over a noise
        { 2, 4, 6, 0 },     // strum partner saw
        { 3, 4, 6, 0 },     // ... played as a muted note on an acoustic type
        { 2, 5, 5, 2 },     // release noise, swept noise
        { 3, 5, 1, 12 },    // release noise, ring-out
        { 4, 5, 6, 0 },
        { 5, 5, 4, 7 },
        { 2, 53, 6, 3 },    // chord-change noise
        { 5, 53, 2, 20 },
        { 2, 52, 1, 0 },    // stop noise
        { 3, 52, 7, 0 },
        { 5, 52, 5, 9 },
        { 2, 7, 7, 5 },     // noise mode
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("type " + std::to_string (c.type) + ", kind " + std::to_string (c.articulation)
                      + ", string " + std::to_string (c.string) + ", fret " + std::to_string (c.fret));
        GridPlayer g;
        g.setGuitarType (c.type);
        auto* voice = g.play (2, c.string, openNoteOfString (c.string) + c.fret, 0.8f, c.articulation);
        ASSERT_NE (voice, nullptr);

        const auto x = g.renderVoices ((int) (0.5 * rate));
        EXPECT_TRUE (allFinite (x));
        EXPECT_GT (energy (x), 1.0e-6);
    }
}

// The noise mode's comb is tuned for notes 47 to 63; any other note is silent for its whole life.
TEST (NoiseKinds, NoiseModeSoundsOnlyForNotes47To63)
{
    struct Case { int string, note; bool sounds; };
    const Case cases[]
    {
        { 7, 45, false }, { 7, 46, false }, { 7, 47, true }, { 5, 63, true }, { 7, 64, false }, { 4, 71, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("note " + std::to_string (c.note));
        GridPlayer g;
        g.setGuitarType (2);
        auto* voice = g.play (2, c.string, c.note, 0.8f, 7);
        ASSERT_NE (voice, nullptr);

        // Held four seconds at 120 beats per minute, then a 20 ms fall; the voice ends at its
        // limit one second later.
        const auto x = g.renderVoices ((int) (5.1 * rate));
        EXPECT_EQ (energy (x) > 0.0, c.sounds);
        EXPECT_FALSE (voice->isVoiceActive());
    }
}

//==============================================================================
// Chord mode lets the strings ring into each other: the swept noise is 25 times louder on the
// electric type (0.5 against 0.02) and 125 times on the acoustic and classical types (2.5), while
// the ring-out of the acoustic release noise ignores the mode.
TEST (NoiseKinds, ChordModeLevels)
{
    struct Case { int type, articulation; double amplitudeRatio; };
    const Case cases[]
    {
        { 2, 5, 25.0 }, { 2, 53, 25.0 }, { 3, 53, 125.0 }, { 5, 53, 125.0 }, { 3, 5, 1.0 }, { 5, 5, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("type " + std::to_string (c.type) + ", kind " + std::to_string (c.articulation));
        double e[2] {};

        for (int chordMode = 0; chordMode < 2; ++chordMode)
        {
            GridPlayer g;
            g.processor.isChordMode = chordMode != 0;
            g.setGuitarType (c.type);
            g.play (2, 6, openNoteOfString (6) + 4, 0.9f, c.articulation);
            e[chordMode] = energy (g.renderVoices ((int) (0.5 * rate)));
        }

        ASSERT_GT (e[0], 0.0);
        EXPECT_NEAR (std::sqrt (e[1] / e[0]) / c.amplitudeRatio, 1.0, 1.0e-5);
    }
}

//==============================================================================
// The partner sines of a chop follow the pitch of the tonal voice that rendered last (through
// the settings voice) and the pitch wheel; the strum partner's saw has its own glide and
// humanized pitch and ignores bend, vibrato, unison, slide and drift.
TEST (NoiseKinds, PitchOfThePartnerKinds)
{
    for (int articulation : { 3, 4 })
    {
        SCOPED_TRACE ("kind " + std::to_string (articulation));
        StandaloneVoice v;
        auto& s = *v.settings;
        s.guitarType = 2;
        s.lastPitchRatio = 1.01;
        s.lastGlideRatio = 1.02;
        s.downTuningRatio = 0.95;
        s.fineTuningRatio = 1.001;
        s.pitchBendRatio = 1.5;
        s.vibratoRatio = 1.25;
        s.slideRatio = 1.03;
        s.driftRatio = 0.99;

        NoteArgs args;
        args.string = 4;
        args.fret = 5;
        args.articulation = articulation;
        args.velocity = 0.8f;
        v.start (args);

        // Up to the first sample from the 50 ms window on.
        const auto& voice = *v.voice;

        for (int i = 0; i < 3000 && voice.sampleCounter == 0.0f; ++i)
            v.renderSamples (1);

        const double noteHz = (double) (float) juce::MidiMessage::getMidiNoteInHertz (voice.playedNote, 440.0);
        const auto step = [] (double hz) { return (double) ((float) hz / (float) rate) * juce::MathConstants<double>::twoPi; };

        if (articulation == 3)
        {
            ASSERT_NE (voice.sineRatio[0], 0.0f);
            const double hz = noteHz * 0.5 * 1.01 * (double) voice.sineRatio[0] * 1.02 * 0.95 * 1.001 * 1.5 * 1.25 * 1.03 * 0.99;
            EXPECT_DOUBLE_EQ (voice.sinePhase[1], step (hz));
            EXPECT_DOUBLE_EQ (voice.sinePhase[0], step (hz));
        }
        else
        {
            const float cents = 0.8f * 50.0f * (1.0f - 5.0f / 24.0f) + (voice.humanizeStep + 25.0f);
            EXPECT_DOUBLE_EQ (voice.glideRatio, std::pow (2.0, cents / 1200.0));
            const double hz = noteHz * 0.5 * voice.humanizePitchRatio * voice.glideRatio * 0.95 * 1.001;
            EXPECT_DOUBLE_EQ (voice.sawIncrement, step (hz));
        }

        EXPECT_EQ (voice.sampleCounter, 1.0f);
    }
}

// A chop whose five sine ratios are all 0 renders its noise part alone: the same samples as a
// chop whose sines are silent, and the sine envelopes stand still.
TEST (NoiseKinds, ChopWithoutSinesIsItsNoise)
{
    NoteArgs args;
    args.string = 3;
    args.fret = 2;
    args.articulation = 3;

    StandaloneVoice noRatios, noLevels;

    for (auto* v : { &noRatios, &noLevels })
    {
        v->settings->guitarType = 2;
        v->start (args);
    }

    for (int i = 0; i < 5; ++i)
    {
        noRatios.voice->sineRatio[i] = 0.0f;
        noLevels.voice->sineLevel[i] = 0.0f;
    }

    const float envelopeBefore = noRatios.voice->sineEnvelopes[0].envelopeVal;

    constexpr int n = 4800;
    juce::AudioBuffer<float> a (2, n), b (2, n);
    a.clear();
    b.clear();
    noRatios.render (a, 0, n);
    noLevels.render (b, 0, n);

    ASSERT_GT (a.getMagnitude (0, 0, n), 0.0f);

    for (int i = 0; i < n; ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;

    EXPECT_EQ (noRatios.voice->sineEnvelopes[0].envelopeVal, envelopeBefore);
    EXPECT_NE (noLevels.voice->sineEnvelopes[0].envelopeVal, envelopeBefore);
}

//==============================================================================
// Kinds 3 and 4 end on the sample on which their main envelope comes to rest at 0; a noise kind
// does not, and runs on to its time limit.
TEST (NoiseKinds, DecayToZeroEndsOnlyThePartnerKinds)
{
    for (int articulation : { 3, 4, 5 })
    {
        SCOPED_TRACE ("kind " + std::to_string (articulation));
        StandaloneVoice v;
        v.settings->guitarType = 2;

        NoteArgs args;
        args.string = 6;
        args.fret = 3;
        args.articulation = articulation;
        v.start (args);

        auto& main = v.voice->componentEnvelopes[2];
        main.setParameters ({ 0.0f, 0.0f, 0.01f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f });
        main.envelopeVal = 0.0f;
        main.noteOn();

        MultiStageEnvelope copy;
        copy.sampleRate = main.sampleRate;
        copy.setParameters (main.parameters);
        copy.noteOn();
        int restsAt = 0;

        for (;; ++restsAt)
        {
            const float level = copy.getNextSample();
            const int stage = copy.getStageCode();

            if (stage >= 21 && stage <= 24 && level == 0.0f)
                break;
        }

        v.renderSamples (restsAt);
        EXPECT_TRUE (v.voice->isVoiceActive());
        v.renderSamples (1);
        EXPECT_EQ (v.voice->isVoiceActive(), articulation == 5);
    }
}
} // namespace
