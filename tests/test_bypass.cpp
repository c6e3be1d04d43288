// A block the host bypasses sounds nothing, yet what the host sends in it counts: the keys and the
// pedal let go are let go, a key struck and still down counts as held, and its note-off once the
// instrument plays again is a release like any other.

#include "PerformanceTestSupport.h"
#include "SeededInstrumentTest.h"

#include <string>
#include <vector>

namespace
{
using namespace taliq::test;

void playBypassed (TaliqAudioProcessor& p, const std::vector<juce::MidiMessage>& events, int numSamples = 512)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    juce::MidiBuffer midi;
    int position = 0;

    for (const auto& e : events)
        midi.addEvent (e, position++);

    p.processBlockBypassed (audio, midi);
    EXPECT_EQ (audio.getMagnitude (0, numSamples), 0.0f);
}

class BypassTest : public PerformanceTest
{
};

// The first bypassed block stops every voice at once; a key let go then is let go (its later
// note-off is a stray), a key struck then and still down counts as held, and the pedal and the
// wheel follow. The next block the host plays plays again.
TEST_F (BypassTest, BypassedBlocksSoundNothingButKeepTheKeysAndThePedal)
{
    prepare();
    p().playMode = 43;
    block ({ cc (64, 127), on (60), on (62) });
    ASSERT_TRUE (p().isSustainPedalDown);
    log.clear();

    playBypassed (p(), { off (60), on (64), cc (64, 0), juce::MidiMessage::pitchWheel (1, 12000) });
    EXPECT_TRUE (log.starts.empty());
    EXPECT_FALSE (log.stops.empty()) << "the voices sounding as the bypass began";
    EXPECT_FALSE (p().isNoteHeld[60]);
    EXPECT_FALSE (p().isKeyTaken[60]);
    EXPECT_TRUE (p().isNoteHeld[62]);
    EXPECT_TRUE (p().isNoteHeld[64]);
    EXPECT_EQ (p().heldNoteCount, 2);
    EXPECT_FALSE (p().isSustainPedalDown);
    EXPECT_FALSE (p().isLegatoHold);
    EXPECT_EQ (p().pitchWheelValue, 12000 - 8192);

    // Played again: a note sounds, and 60's note-off, let go before, is no release.
    log.clear();
    block ({ off (60), on (65) });
    EXPECT_TRUE (log.stopsOf (60).empty());
    EXPECT_EQ (log.startsOnLayer (0).size(), 1u);
}

class BypassVoicesTest : public SeededInstrumentTest
{
};

// "Solo", its key held for a legato hold: 60 held, 64 struck during the bypass; after it, 60 let
// go returns the hand to 64 as a pull-off, and 64's own note-off stops it. Struck where nothing
// played, 64 was counted as held but its note-off passed over as a stray, and it rang on with no
// key down.
TEST_F (BypassVoicesTest, AKeyStruckDuringTheBypassIsReleasedByItsNoteOff)
{
    for (const int size : { 64, 512, 2048 })
    {
        SCOPED_TRACE ("blocks of " + std::to_string (size));
        auto p = seededInstrument (size);
        render (*p, { on (43) }, size);
        render (*p, { on (60) }, size);
        playBypassed (*p, { on (64) }, size);
        render (*p, { off (60) }, size);

        for (int b = 0; b < 4; ++b)
            render (*p, {}, size);

        ASSERT_TRUE (sounds (*p, 64)) << "no pull-off to 64";
        render (*p, { off (64) }, size);
        render (*p, { off (43) }, size);
        EXPECT_FALSE (sounds (*p, 64)) << "64 rings on past its note-off";
        EXPECT_EQ (p->heldNoteCount, 0);
    }
}
} // namespace
