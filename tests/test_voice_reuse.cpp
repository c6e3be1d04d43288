#include "VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using taliq::test::NoteArgs;
using taliq::test::StandaloneVoice;

namespace
{
constexpr double rate = 8000.0;

// Every way a note's life can end on its own or be ended.
enum class Ending
{
    idleMainEnvelope,   // a release with a tail runs the main envelope to idle
    stopAtZero,         // the main envelope comes to rest at exactly 0
    timeLimit,          // the kind's longest life has passed
    autoStopThenIdle,   // the auto-stop release fades until the envelope goes idle
    stopWithoutTail,
};

const char* nameOf (Ending e)
{
    switch (e)
    {
        case Ending::idleMainEnvelope: return "idle main envelope";
        case Ending::stopAtZero:       return "stop at zero";
        case Ending::timeLimit:        return "time limit";
        case Ending::autoStopThenIdle: return "auto-stop then idle";
        case Ending::stopWithoutTail:  return "stop without tail";
    }

    return "";
}

// Every envelope of a voice but the four that ending a voice leaves as they are.
std::vector<std::pair<std::string, MultiStageEnvelope*>> envelopesEndingStops (SamplerVoice& v)
{
    std::vector<std::pair<std::string, MultiStageEnvelope*>> list;

    auto add = [&list] (const std::string& name, MultiStageEnvelope* first, int count, int skip = -1)
    {
        for (int i = 0; i < count; ++i)
            if (i != skip)
                list.push_back ({ name + "[" + std::to_string (i) + "]", first + i });
    };

    add ("partialEnvelopes", v.partialEnvelopes, 50, 0);
    add ("upperTableEnvelope", &v.upperTableEnvelope, 1);
    add ("shelfDecayEnvelope", &v.shelfDecayEnvelope, 1);
    add ("shelfBoostEnvelope", &v.shelfBoostEnvelope, 1);
    add ("spareToneEnvelope", &v.spareToneEnvelope, 1);
    add ("sourceEnvelopes", v.sourceEnvelopes, 3);
    add ("onsetEnvelope", &v.onsetEnvelope, 1);
    add ("brightnessEnvelopes", v.brightnessEnvelopes, 2);
    add ("componentEnvelopes", v.componentEnvelopes, 23, 7);
    add ("lowStringEnvelope", &v.lowStringEnvelope, 1);
    add ("attackEnvelope", &v.attackEnvelope, 1);
    add ("shelfEnvelopes", v.shelfEnvelopes, 5);
    add ("sineEnvelopes", v.sineEnvelopes, 5);
    return list;
}

NoteArgs noteOf (int articulation, int string, int fret)
{
    NoteArgs a;
    a.string = string;
    a.fret = fret;
    a.articulation = articulation;
    a.velocity = 0.9f;
    return a;
}

// Plays a note on the voice and ends it the given way; false if it never ended.
bool playAndEnd (StandaloneVoice& v, int articulation, Ending ending)
{
    auto args = noteOf (articulation, 2, 5);

    if (ending == Ending::autoStopThenIdle)
    {
        args.autoStopTime = 0.05f;
        args.releaseTime = 0.001f;
    }

    v.start (args);
    v.renderSamples (200);   // into the note, with every envelope of the kind under way

    if (! v.voice->isVoiceActive())
        return true;   // a short kind whose own limit came first: ended all the same

    switch (ending)
    {
        case Ending::idleMainEnvelope:
            v.voice->stopNote (0.0f, true, 0.002f);
            break;

        case Ending::stopAtZero:
        {
            auto& main = v.voice->componentEnvelopes[2];
            main.setParameters ({ 0.0f, 0.0f, 0.002f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.1f });
            main.noteOn();
            break;
        }

        case Ending::timeLimit:
            v.holdMainEnvelope();
            v.voice->elapsedSamples = 61.0 * rate;
            break;

        case Ending::autoStopThenIdle:
            break;

        case Ending::stopWithoutTail:
            v.voice->stopNote (0.0f, false, -1.0f);
            break;
    }

    for (int i = 0; i < 100 && v.voice->isVoiceActive(); ++i)
        v.renderSamples (100);

    return ! v.voice->isVoiceActive();
}

std::vector<float> renderNote (StandaloneVoice& v, const NoteArgs& args, int samples)
{
    v.voice->setRandomSeeds (11, 12);
    v.start (args);

    juce::AudioBuffer<float> buffer (2, samples);
    buffer.clear();
    v.render (buffer, 0, samples);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + samples };
}
} // namespace

// A voice that ends, however it ends, stops every envelope it owns, so the next note it plays
// sounds exactly as on a voice that never played.
TEST (VoiceReuse, AnEndedVoiceStopsItsEnvelopesAndPlaysLikeAFreshOne)
{
    for (int type = 2; type <= 5; ++type)
    {
        for (int kind : { 0, 1, 2, 5 })
        {
            for (auto ending : { Ending::idleMainEnvelope, Ending::stopAtZero, Ending::timeLimit,
                                 Ending::autoStopThenIdle, Ending::stopWithoutTail })
            {
                SCOPED_TRACE ("type " + std::to_string (type) + ", kind " + std::to_string (kind) + ", " + nameOf (ending));

                StandaloneVoice reused (rate);
                reused.settings->guitarType = type;
                ASSERT_TRUE (playAndEnd (reused, kind, ending));

                for (const auto& [name, envelope] : envelopesEndingStops (*reused.voice))
                {
                    EXPECT_EQ (envelope->state, MultiStageEnvelope::idle) << name;
                    EXPECT_EQ (envelope->envelopeVal, 0.0f) << name;
                }

                StandaloneVoice fresh (rate);
                fresh.settings->guitarType = type;
                const auto next = noteOf (kind, 2, 5);
                const int samples = (int) (0.15 * rate);
                EXPECT_EQ (renderNote (reused, next, samples), renderNote (fresh, next, samples));
            }
        }
    }
}
