#include "GridTestSupport.h"
#include "VoiceTestSupport.h"
#include "tone/RenderFilterTiming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using taliq::test::energy;
using taliq::test::GridPlayer;
using taliq::test::NoteArgs;
using taliq::test::StandaloneVoice;
using taliq::tone::openNoteOfString;

namespace
{
double windowAt (double seconds, float velocity, double offsetSamples = 0.0)
{
    return taliq::tone::attackWindow (seconds, GridPlayer::rate, offsetSamples, (double) velocity);
}

//==============================================================================
// The acoustic and classical attack is two bursts: the dull onset up to 50 ms and the click
// from 51 to 56 ms (at full velocity, shorter for softer notes), with silence between and after,
// and the voice ends at 57 ms.
TEST (PickAttack, AcousticAttackIsTwoBurstsWithSilentGaps)
{
    for (int type : { 3, 4, 5 })
    {
        for (float velocity : { 1.0f, 0.6f })
        {
            SCOPED_TRACE ("type " + std::to_string (type) + ", velocity " + std::to_string (velocity));
            GridPlayer g;
            g.setGuitarType (type);
            auto* voice = g.play (0, 4, openNoteOfString (4) + 5, velocity, 0);
            ASSERT_NE (voice, nullptr);

            const auto onsetEnd = (size_t) std::floor (windowAt (0.05, velocity));     // last onset sample
            const auto clickStart = (size_t) std::ceil (windowAt (0.051, velocity));
            const auto clickEnd = (size_t) std::floor (windowAt (0.056, velocity));
            const auto endsAt = (size_t) std::ceil (windowAt (0.057, velocity));

            auto x = g.renderVoices ((int) endsAt);
            EXPECT_TRUE (voice->isVoiceActive());
            const auto last = g.renderVoices (1);
            x.insert (x.end(), last.begin(), last.end());
            EXPECT_FALSE (voice->isVoiceActive());

            EXPECT_GT (energy (x, 0, onsetEnd + 1), 0.0);
            EXPECT_EQ (energy (x, onsetEnd + 1, clickStart), 0.0);
            EXPECT_GT (energy (x, clickStart, clickEnd + 1), 0.0);
            EXPECT_EQ (energy (x, clickEnd + 1, x.size()), 0.0);
        }
    }
}

// Guitar type 1 gives the electric attack half the level of type 2; nothing else differs. The
// processor plays type 1 as type 2, so the voice is rendered on its own here.
TEST (PickAttack, Type1AttackIsHalfOfType2)
{
    for (int articulation : { 0, 10 })
    {
        StandaloneVoice type1, type2;
        type1.settings->guitarType = 1;
        type2.settings->guitarType = 2;
        type1.settings->pickNoiseVolume = type2.settings->pickNoiseVolume = 1.0f;

        NoteArgs args;
        args.string = 6;
        args.fret = 4;
        args.articulation = articulation;
        type1.start (args);
        type2.start (args);

        constexpr int n = 6000;
        juce::AudioBuffer<float> a (2, n), b (2, n);
        a.clear();
        b.clear();
        type1.render (a, 0, n);
        type2.render (b, 0, n);

        ASSERT_GT (b.getMagnitude (0, 0, n), 0.0f) << articulation;

        for (int i = 0; i < n; ++i)
            ASSERT_EQ (a.getSample (0, i), 0.5f * b.getSample (0, i)) << articulation << " at " << i;
    }
}

// A sustained note holds its tone back for the first 50 ms (scaled by velocity); the note's
// attack voice fills that time with the pick's noise and adds to the first 60 ms as a whole.
TEST (PickAttack, AttackVoiceFillsTheStartOfASustainedNote)
{
    constexpr int first60ms = (int) (0.06 * GridPlayer::rate);
    constexpr float velocity = 0.8f;
    const auto toneEntry = (size_t) std::floor (windowAt (0.05, velocity));

    for (int type : { 2, 3, 4, 5 })
    {
        SCOPED_TRACE ("type " + std::to_string (type));
        const int string = 5, note = openNoteOfString (5) + 3;

        GridPlayer alone, withAttack;
        alone.setGuitarType (type);
        withAttack.setGuitarType (type);

        alone.play (2, string, note, velocity, 1);
        withAttack.play (0, string, note, velocity, 0);
        withAttack.play (2, string, note, velocity, 1);

        const auto a = alone.renderBlocks (first60ms);
        const auto b = withAttack.renderBlocks (first60ms);

        EXPECT_EQ (energy (a, 0, toneEntry), 0.0);
        EXPECT_GT (energy (b, 0, toneEntry), 0.0);
        EXPECT_GT (energy (b, 0, first60ms), 1.1 * energy (a, 0, first60ms));
    }
}

//==============================================================================
// The strum noise sounds on the acoustic and classical types only, and every type ends it at
// 0.3 s (scaled by velocity).
TEST (StrumNoise, SoundsOnAcousticTypesAndEndsAtItsWindow)
{
    for (int type : { 2, 3, 4, 5 })
    {
        SCOPED_TRACE ("type " + std::to_string (type));
        GridPlayer g;
        g.setGuitarType (type);
        auto* voice = g.play (0, 3, openNoteOfString (3) + 2, 0.7f, 6);
        ASSERT_NE (voice, nullptr);

        const auto lastAlive = (int) std::floor (windowAt (0.3, 0.7f)) + 1;
        const auto x = g.renderVoices (lastAlive);
        EXPECT_TRUE (voice->isVoiceActive());
        g.renderVoices (1);
        EXPECT_FALSE (voice->isVoiceActive());

        EXPECT_TRUE (taliq::test::allFinite (x));
        EXPECT_EQ (energy (x) > 0.0, type >= 3) << energy (x);
    }
}
} // namespace
