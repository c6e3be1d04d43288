#include "GridTestSupport.h"
#include "processor/PluginProcessor.h"
#include "tone/ReleaseTimes.h"
#include "VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using taliq::test::countDifferences;
using taliq::test::energy;
using taliq::test::NoteArgs;
using taliq::test::StandaloneVoice;
using taliq::tone::openNoteOfString;

namespace
{
NoteArgs sustained (int string, int fret)
{
    NoteArgs a;
    a.string = string;
    a.fret = fret;
    a.articulation = 1;
    return a;
}

//==============================================================================
TEST (ReleaseTimes, ShortenTowardsTheHighFrets)
{
    struct TimeCase { int string, fret; double base; float main; float shelf[5]; };
    const TimeCase cases[]
    {
        { 1, 0, 0.5, 0.5f, { 0.2f, 0.7f, 0.2f, 0.2f, 0.15f } },
        { 1, 12, 0.5, 0.32f, { 0.15f, 0.4f, 0.15f, 0.15f, 0.125f } },
        { 1, 24, 0.5, 0.14f, { 0.1f, 0.1f, 0.1f, 0.1f, 0.1f } },
        { 2, 24, 0.5, 0.17f, { 0.1f, 0.1f, 0.1f, 0.1f, 0.1f } },
        { 3, 12, 0.5, 0.35f, { 0.15f, 0.4f, 0.15f, 0.15f, 0.125f } },
        { 4, 12, 0.5, 0.35f, { 0.15f, 0.4f, 0.15f, 0.15f, 0.15f } },
        { 6, 12, 1.0, 0.6f, { 0.125f, 0.4f, 0.15f, 0.15f, 0.125f } },
        { 7, 0, 0.5, 0.5f, { 0.15f, 0.7f, 0.2f, 0.2f, 0.15f } },
        { 7, 24, 0.5, 0.2f, { 0.1f, 0.1f, 0.1f, 0.1f, 0.1f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("string " + std::to_string (c.string) + " fret " + std::to_string (c.fret));
        const auto times = taliq::tone::releaseTimesAt (c.string, c.fret, c.base);
        ASSERT_TRUE (times.has_value());
        EXPECT_FLOAT_EQ (times->main, c.main);

        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ (times->shelf[i], c.shelf[i]) << "shelf " << i;
    }

    EXPECT_FALSE (taliq::tone::releaseTimesAt (0, 3, 0.5).has_value());
    EXPECT_FALSE (taliq::tone::releaseTimesAt (8, 3, 0.5).has_value());
    EXPECT_FALSE (taliq::tone::releaseTimesAt (3, -1, 0.5).has_value());
    EXPECT_FALSE (taliq::tone::releaseTimesAt (3, 25, 0.5).has_value());
}

TEST (ReleaseTimes, VoiceTakesTheTimesAndTurnsSustainIntoMute)
{
    StandaloneVoice v;
    v.start (sustained (1, 12));
    auto& voice = *v.voice;
    const float rateBefore = voice.componentEnvelopes[2].releaseRate;

    voice.setReleaseTimes (1, voice.playedNote, 1.0, 0.5f);

    EXPECT_EQ (voice.articulation, 2);
    EXPECT_TRUE (voice.releasedAsMute);
    EXPECT_FLOAT_EQ (voice.componentEnvelopes[2].parameters.release, 0.32f);
    EXPECT_FLOAT_EQ (voice.componentEnvelopes[5].parameters.release, 0.32f);
    EXPECT_FLOAT_EQ (voice.shelfEnvelopes[1].parameters.release, 0.4f);
    EXPECT_FLOAT_EQ (voice.shelfEnvelopes[4].parameters.release, 0.125f);

    // Only the times: the rates follow when the release starts.
    EXPECT_EQ (voice.componentEnvelopes[2].releaseRate, rateBefore);
}

TEST (ReleaseTimes, OffTheNeckOnlyTurnsSustainIntoMute)
{
    StandaloneVoice v;
    v.start (sustained (7, -2));
    v.voice->componentEnvelopes[2].parameters.release = 0.7f;

    v.voice->setReleaseTimes (7, v.voice->playedNote, 1.0, 0.5f);

    EXPECT_EQ (v.voice->articulation, 2);
    EXPECT_TRUE (v.voice->releasedAsMute);
    EXPECT_EQ (v.voice->componentEnvelopes[2].parameters.release, 0.7f);

    // A muted note stays muted and is not marked as released from a sustain.
    StandaloneVoice muted;
    muted.start ([] { auto a = sustained (3, 2); a.articulation = 2; return a; }());
    muted.voice->setReleaseTimes (3, muted.voice->playedNote, 1.0, 0.5f);
    EXPECT_EQ (muted.voice->articulation, 2);
    EXPECT_FALSE (muted.voice->releasedAsMute);
}

//==============================================================================
TEST (AttackTiming, BlocksByStringAndFret)
{
    struct AttackCase { int string, fret; float velocity, level1, decay2, level2, decay3; };
    const AttackCase cases[]
    {
        { 7, 0, 1.0f, 0.013f, 0.35f, 0.001f, 1.0f },
        { 7, 6, 0.5f, 0.013f * 0.5f * 0.5f, 0.325f, 0.0005f, 0.8f },
        { 5, 13, 1.0f, 0.0f, 0.1f - 0.05f * 13.0f / 24.0f, 0.0f, 0.5f - 0.4f * 13.0f / 24.0f },
        { 4, 0, 1.0f, 0.0015f, 0.1f, 0.0002f, 0.5f },
        { 6, 12, 1.0f, 0.0f, 0.15f, 0.0f, 0.3f },
        { 2, 0, 1.0f, 0.0f, 0.2f, 0.0002f, 2.0f },
        { 1, 24, 1.0f, 0.0f, 0.1f, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("string " + std::to_string (c.string) + " fret " + std::to_string (c.fret));
        const auto b = taliq::tone::attackTimingBlock (c.string, c.fret, c.velocity);
        EXPECT_EQ (b.attack, 0.0f);
        EXPECT_EQ (b.hold, 0.0f);
        EXPECT_EQ (b.decay1, 0.0f);
        EXPECT_FLOAT_EQ (b.level1, c.level1);
        EXPECT_FLOAT_EQ (b.decay2, c.decay2);
        EXPECT_FLOAT_EQ (b.level2, c.level2);
        EXPECT_FLOAT_EQ (b.decay3, c.decay3);
        EXPECT_EQ (b.level3, 0.0f);
        EXPECT_EQ (b.decay4, 1.0f);
        EXPECT_EQ (b.sustain, 0.0f);
        EXPECT_EQ (b.release, 1.0f);
    }

    // Off the strings or the neck: the default block.
    const taliq::tone::EnvelopeBlock defaults;
    EXPECT_EQ (taliq::tone::attackTimingBlock (8, 0, 1.0f).attack, defaults.attack);
    EXPECT_EQ (taliq::tone::attackTimingBlock (3, 25, 1.0f).decay1, defaults.decay1);
}

TEST (AttackTiming, EnvelopeCourse)
{
    // String 7, fret 0, full velocity: from 0.013 down to 0.001 in 0.35 s, then to 0 in 1 s more.
    StandaloneVoice v;
    v.voice->setupAttackType1And2 (7, 47, 1.0f);
    auto& e = v.voice->attackEnvelope;

    EXPECT_EQ (e.state, MultiStageEnvelope::decay2State);
    EXPECT_FLOAT_EQ (e.envelopeVal, 0.013f);

    for (int i = 0; i < (int) (0.35 * 48000.0) + 2; ++i)
        e.getNextSample();

    EXPECT_NEAR (e.envelopeVal, 0.001f, 1.0e-5f);

    for (int i = 0; i < 48000 + 2; ++i)
        e.getNextSample();

    EXPECT_EQ (e.envelopeVal, 0.0f);

    // String 5, fret 13: every level is 0 and the envelope rests at 0.
    v.voice->setupAttackType1And2 (5, 70, 1.0f);
    EXPECT_EQ (v.voice->attackEnvelope.getNextSample(), 0.0f);
    EXPECT_EQ (v.voice->attackEnvelope.state, MultiStageEnvelope::sustainState);
}

//==============================================================================
// Note stop with a tail.
TEST (NoteStop, ReleaseEncodings)
{
    struct EncodingCase { const char* name; int string, fret; float releaseTime; float mainRelease; int articulationAfter; };
    const EncodingCase cases[]
    {
        { "explicit time", 3, 5, 0.3f, 0.3f, 1 },
        { "explicit zero", 3, 5, 0.0f, 0.0f, 1 },
        { "keep the tone model's", 3, 5, -1.0f, -1.0f, 1 },
        { "exactly -100 keeps too", 3, 5, -100.0f, -1.0f, 1 },
        { "per fret, open string 7", 7, 0, -100.5f, 0.5f, 2 },
        { "per fret, string 7 fret 24", 7, 24, -100.5f, 0.2f, 2 },
        { "per fret, base 0.194", 1, 0, -100.194f, 0.194f, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StandaloneVoice v;
        v.start (sustained (c.string, c.fret));
        const float setUp = v.voice->componentEnvelopes[2].parameters.release;

        v.voice->stopNote (1.0f, true, c.releaseTime);

        EXPECT_NEAR (v.voice->componentEnvelopes[2].parameters.release, c.mainRelease < 0.0f ? setUp : c.mainRelease, 1.0e-6f);
        EXPECT_EQ (v.voice->articulation, c.articulationAfter);
        EXPECT_TRUE (v.voice->isVoiceActive());
    }
}

TEST (NoteStop, ReleaseFallsLinearlyFromTheCurrentLevel)
{
    StandaloneVoice v;
    v.start (sustained (4, 2));
    auto& voice = *v.voice;
    v.renderSamples (4800);

    auto& main = voice.componentEnvelopes[2];
    const float level = main.envelopeVal;
    ASSERT_GT (level, 0.0f);

    voice.stopNote (1.0f, true, 0.25f);
    EXPECT_EQ (main.state, MultiStageEnvelope::releaseState);
    EXPECT_FLOAT_EQ (main.releaseRate, (float) ((double) level / (0.25 * 48000.0)));

    // A second stop restarts the fade from where the level is then.
    for (int i = 0; i < 3000; ++i)
        main.getNextSample();

    const float later = main.envelopeVal;
    voice.stopNote (1.0f, true, 0.5f);
    EXPECT_FLOAT_EQ (main.releaseRate, (float) ((double) later / (0.5 * 48000.0)));
}

TEST (NoteStop, WhichEnvelopesRelease)
{
    StandaloneVoice v;
    v.start (sustained (4, 2));
    auto& voice = *v.voice;

    // An envelope with no release time stops at once; an idle one is left alone.
    voice.shelfDecayEnvelope.parameters.release = 0.0f;
    voice.sourceEnvelopes[1].state = MultiStageEnvelope::idle;
    voice.sourceEnvelopes[1].envelopeVal = 0.25f;

    voice.stopNote (1.0f, true, -1.0f);

    EXPECT_EQ (voice.componentEnvelopes[2].state, MultiStageEnvelope::releaseState);
    EXPECT_EQ (voice.componentEnvelopes[5].state, MultiStageEnvelope::releaseState);
    EXPECT_EQ (voice.upperTableEnvelope.state, MultiStageEnvelope::releaseState);
    EXPECT_EQ (voice.attackEnvelope.state, MultiStageEnvelope::releaseState);
    EXPECT_EQ (voice.brightnessEnvelopes[0].state, MultiStageEnvelope::releaseState);
    EXPECT_EQ (voice.shelfDecayEnvelope.state, MultiStageEnvelope::idle);
    EXPECT_EQ (voice.shelfDecayEnvelope.envelopeVal, 0.0f);
    EXPECT_EQ (voice.sourceEnvelopes[1].envelopeVal, 0.25f);

    // The partials and the fifth-harmonic layer keep their own course under the main envelope.
    EXPECT_EQ (voice.partialEnvelopes[1].state, MultiStageEnvelope::decay2State);
    EXPECT_EQ (voice.componentEnvelopes[4].state, MultiStageEnvelope::attackState);
}

TEST (NoteStop, WithoutTailTheVoiceIsFreeAtOnce)
{
    StandaloneVoice v;
    v.start (sustained (4, 2));
    const float release = v.voice->componentEnvelopes[2].parameters.release;

    v.voice->stopNote (0.0f, false, 0.3f);

    EXPECT_FALSE (v.voice->isVoiceActive());
    EXPECT_EQ (v.voice->getCurrentlyPlayingSound(), nullptr);
    EXPECT_EQ (v.voice->componentEnvelopes[2].state, MultiStageEnvelope::idle);
    EXPECT_EQ (v.voice->partialEnvelopes[1].state, MultiStageEnvelope::idle);
    EXPECT_EQ (v.voice->componentEnvelopes[2].parameters.release, release);
}

TEST (NoteStop, PreReleaseOfAnIdleVoiceOnlySetsTheMainRelease)
{
    SamplerVoice voice;
    voice.stopNote (1.0f, true, 0.01f);
    EXPECT_EQ (voice.componentEnvelopes[2].parameters.release, 0.01f);
    EXPECT_EQ (voice.componentEnvelopes[2].state, MultiStageEnvelope::idle);
}

TEST (NoteStop, EnvelopesWithoutARateStopInsteadOfDividingByZero)
{
    MultiStageEnvelope e;
    e.sampleRate = 0.0;
    e.state = MultiStageEnvelope::sustainState;
    e.envelopeVal = 0.5f;
    e.release();
    EXPECT_EQ (e.state, MultiStageEnvelope::idle);
    EXPECT_EQ (e.envelopeVal, 0.0f);
}

//==============================================================================
// The string enters 50 ms (scaled by the velocity) after the note starts: at 40 ms for these
// notes. A note let go before then has still plucked its string: the string rises as usual and
// fades under the main envelope's release. Let go after the rise, the note sounds exactly as
// when the string's envelope is released at once with the others.
TEST (NoteStop, StringReleasedBeforeItEntersStillSounds)
{
    struct HoldCase { const char* name; int heldSamples; bool beforeTheString; };
    const HoldCase cases[]
    {
        { "let go at 20 ms, before the string", 960, true },
        { "let go at 100 ms, after the rise", 4800, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StandaloneVoice played, releasedAtOnce;

        for (auto* v : { &played, &releasedAtOnce })
        {
            v->start (sustained (3, 2));
            v->renderSamples (c.heldSamples);
            v->voice->stopNote (1.0f, true, 0.3f);
        }

        releasedAtOnce.voice->componentEnvelopes[6].release();
        const auto tail = played.renderSamples (24000);
        const auto cutTail = releasedAtOnce.renderSamples (24000);

        if (c.beforeTheString)
        {
            EXPECT_EQ (energy (cutTail), 0.0);
            EXPECT_GT (std::sqrt (energy (tail) / (double) tail.size()), 0.005);
        }
        else
        {
            EXPECT_GT (energy (tail), 0.0);
            EXPECT_EQ (countDifferences (tail, cutTail), 0);
        }
    }
}

// However long the main release, the string fades by its own one-second release from the top
// of its rise, as a string let go after the rise does; and a voice stopped without a tail is
// silent at once, with no rise left waiting.
TEST (NoteStop, StringWaitingToEnterFadesByItsOwnReleaseOrStopsAtOnce)
{
    StandaloneVoice v;
    v.start (sustained (3, 2));
    v.renderSamples (960);
    v.voice->stopNote (1.0f, true, 2.0f);

    auto& string = v.voice->componentEnvelopes[6];
    EXPECT_EQ (string.state, MultiStageEnvelope::attackState);

    for (int i = 0; i < 2400 && string.state == MultiStageEnvelope::attackState; ++i)
        v.renderSamples (1);

    ASSERT_EQ (string.state, MultiStageEnvelope::releaseState);
    EXPECT_EQ (string.envelopeVal, 1.0f);

    v.renderSamples (24000);
    EXPECT_NEAR (string.envelopeVal, 0.5f, 0.01f);
    EXPECT_GT (v.voice->componentEnvelopes[2].envelopeVal, 0.5f);

    StandaloneVoice stopped;
    stopped.start (sustained (3, 2));
    stopped.renderSamples (960);
    stopped.voice->stopNote (1.0f, true, -1.0f);
    stopped.voice->stopNote (0.0f, false, -1.0f);

    EXPECT_FALSE (stopped.voice->isVoiceActive());
    EXPECT_EQ (stopped.voice->componentEnvelopes[6].state, MultiStageEnvelope::idle);
    EXPECT_FALSE (stopped.voice->componentEnvelopes[6].releaseAtTop);
    EXPECT_EQ (energy (stopped.renderSamples (4800)), 0.0);
}

//==============================================================================
// Through the instrument, at fixed seeds: staccato notes in Solo with the pick noise off, so that
// only the string is heard, and without the auto release, so that the main release does not
// change with the hold. At these seeds the string enters some 40 to 46 ms after the key (the
// humanizer's offset moves it). Every hold sounds it, and the level grows smoothly with the hold
// instead of jumping from silence where the hold passes the entry.

// RMS of the first 150 ms of key 69 at velocity 100, held for holdMs, played in blocks of 1 ms.
double levelOfStaccatoNote (int holdMs, juce::int64 seed)
{
    constexpr int msSamples = 48;

    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor p;
    p.startupPresetPending = false;
    p.prepareToPlay (48000.0, msSamples);
    *p.is_ampAllBypass = true;
    *p.pickNoiseVolume = 0.0f;
    *p.isAutoRelease = false;

    juce::AudioBuffer<float> buffer (2, msSamples);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    taliq::test::seedRandomSources (p, seed);

    auto block = [&] (const std::vector<juce::MidiMessage>& events)
    {
        midi.clear();

        for (const auto& e : events)
            midi.addEvent (e, 0);

        p.processBlock (buffer, midi);
    };

    block ({ juce::MidiMessage::noteOn (1, 43, (juce::uint8) 100) });
    block ({ juce::MidiMessage::noteOff (1, 43) });

    std::vector<float> out;

    for (int ms = 0; ms < 150; ++ms)
    {
        if (ms == 0)
            block ({ juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100) });
        else if (ms == holdMs)
            block ({ juce::MidiMessage::noteOff (1, 69) });
        else
            block ({});

        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + msSamples);
    }

    return std::sqrt (energy (out) / (double) out.size());
}

TEST (Staccato, EveryHoldSoundsItsStringAndTheLevelGrowsWithTheHold)
{
    const int holds[] = { 30, 36, 40, 50 };

    for (const juce::int64 seed : { 99, 101 })
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        const double held = levelOfStaccatoNote (100, seed);
        std::vector<double> levels;

        for (int hold : holds)
        {
            levels.push_back (levelOfStaccatoNote (hold, seed));
            EXPECT_GT (levels.back(), 0.02 * held) << "held " << hold << " ms";
        }

        // Rising, and no step between neighbouring holds far beyond the rise over the whole span.
        const double risePerMs = (levels.back() - levels.front()) / (holds[3] - holds[0]);

        for (size_t i = 1; i < levels.size(); ++i)
        {
            const double step = (levels[i] - levels[i - 1]) / (holds[i] - holds[i - 1]);
            EXPECT_GT (step, 0.0) << "from " << holds[i - 1] << " to " << holds[i] << " ms";
            EXPECT_LT (step, 2.0 * risePerMs) << "from " << holds[i - 1] << " to " << holds[i] << " ms";
        }
    }
}

// A stop with an encoded release rings out as a muted note and
// frees the voice once the main envelope is gone.
TEST (NoteStop, ReleasedNoteEndsAfterItsTail)
{
    StandaloneVoice v;
    v.start (sustained (6, 5));
    v.renderSamples (4800);

    v.voice->stopNote (1.0f, true, -100.1f);
    EXPECT_EQ (v.voice->articulation, 2);

    // 0.1 s at fret 5 on string 6: 0.1 - (0.1 - 0.2) x 5/24.
    const float release = v.voice->componentEnvelopes[2].parameters.release;
    EXPECT_NEAR (release, 0.1 + 0.1 * 5.0 / 24.0, 1.0e-5);

    v.renderSamples ((int) (release * 48000.0f) + 10);
    EXPECT_EQ (v.voice->componentEnvelopes[2].state, MultiStageEnvelope::idle);
    EXPECT_TRUE (v.voice->isVoiceActive());

    v.renderSamples (60);
    EXPECT_FALSE (v.voice->isVoiceActive());
}
} // namespace
