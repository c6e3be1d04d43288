// A block the host bypasses sounds nothing, yet what the host sends in it counts: the keys and the
// pedal let go are let go, a key struck and still down counts as held, and its note-off once the
// instrument plays again is a release like any other; a switch key pressed or let go switches.

#include "PerformanceTestSupport.h"
#include "SeededInstrumentTest.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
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

// An instrument whose grid records what the performance layer asks of it, for blocks of `size`.
struct RecordingInstrument
{
    explicit RecordingInstrument (int size)
    {
        p.startupPresetPending = false;
        p.humanizeRandom.setSeed (1234);
        p.prepareToPlay (44100.0, size);
        recordGridInto (p, log);
    }

    TaliqAudioProcessor p;
    GridLog log;
};

// What a voice start asks for, all but the settings voice it points to.
auto fieldsOf (const GridStart& s)
{
    return std::make_tuple (s.layer, s.slot, s.note, s.string, s.articulation, s.noteOffset, s.noteShape, s.unisonBent, s.velocity,
                            s.attackTime, s.decayTime, s.decayLevel, s.releaseTime, s.startDelay, s.spareTime, s.autoStopTime,
                            s.timeOffset, s.startOffset);
}

auto fieldsOf (const GridStop& s)
{
    return std::make_tuple (s.layer, s.slot, s.note, s.allowTailOff, s.releaseTime);
}

template <typename Call>
auto fieldsOfEach (const std::vector<Call>& calls)
{
    std::vector<decltype (fieldsOf (calls.front()))> fields;

    for (const auto& call : calls)
        fields.push_back (fieldsOf (call));

    return fields;
}

class BypassSwitchKeysTest : public ::testing::Test
{
protected:
    ScopedTempHome home;
};

// A switch key pressed or let go while the host bypasses the instrument switches as it would in a
// played block, sounding nothing: the notes after the bypass start on the same voices, strings,
// articulations and times as the same events without it. The bypass once counted such a key as
// held or let go but never switched: a Slide key let go during it still slid the next note, a
// legato mode key let go still played hammer-ons and pull-offs, the string and S Force latches
// held on, and a mode chosen during it was never chosen. "Solo" is chosen first where a case names
// it; the instrument starts in "PC".
TEST_F (BypassSwitchKeysTest, ASwitchKeyPressedOrLetGoDuringTheBypassSwitchesAsInAPlayedBlock)
{
    constexpr double rate = 44100.0;
    // The bypass covers the blocks that start from 0.5 s to before 1 s, the keys in it at 0.7 and
    // 0.8 s lie in it at every block size.
    constexpr int bypassFrom = (int) (0.5 * rate), bypassTo = (int) (1.0 * rate), songEnd = (int) (2.6 * rate);

    struct Timed
    {
        double seconds;
        juce::MidiMessage message;
    };

    const std::vector<Timed> solo { { 0.0, on (43) }, { 0.02, off (43) } };
    const auto with = [] (std::vector<Timed> events, std::initializer_list<Timed> more)
    {
        events.insert (events.end(), more);
        return events;
    };

    struct Case
    {
        const char* what;
        std::vector<Timed> events;
    };

    const Case cases[] = {
        { "Slide (22) held, let go during the bypass, in Solo: 67 after 60 is no slide",
          with (solo, { { 0.1, on (22) }, { 0.8, off (22) }, { 1.5, on (60) }, { 1.8, on (67) }, { 2.0, off (67) }, { 2.2, off (60) } }) },
        { "S Force (23) held, let go during the bypass, in Solo: the string key after it forces no string",
          with (solo, { { 0.1, on (23) }, { 0.8, off (23) }, { 1.2, on (35) }, { 1.3, off (35) }, { 1.5, on (64) }, { 1.7, off (64) },
                        { 1.8, on (80) }, { 2.0, off (80) } }) },
        { "S 7 (35) held, let go during the bypass, in Solo: S Force after it forces no string",
          with (solo, { { 0.1, on (35) }, { 0.8, off (35) }, { 1.2, on (23) }, { 1.3, off (23) }, { 1.5, on (64) }, { 1.7, off (64) },
                        { 1.8, on (80) }, { 2.0, off (80) } }) },
        { "NS Off (25) held, let go during the bypass, in PC: the release noise plays",
          { { 0.1, on (25) }, { 0.8, off (25) }, { 1.5, on (60) }, { 1.8, off (60) } } },
        { "Auto P (34) struck softly, let go during the bypass: the first note after it is a down-stroke",
          { { 0.1, on (34, 40) }, { 0.8, off (34) }, { 1.5, on (60) }, { 1.6, off (60) }, { 1.7, on (62) }, { 1.8, off (62) },
            { 1.9, on (64) }, { 2.0, off (64) } } },
        { "Solo (43) held for legato, let go during the bypass: no hammer-on or pull-off",
          { { 0.1, on (43) }, { 0.8, off (43) }, { 1.5, on (60) }, { 1.8, on (62) }, { 2.0, off (62) }, { 2.2, off (60) } } },
        { "PC (36) tapped during the bypass, from Solo: 48 plays a power chord",
          with (solo, { { 0.7, on (36) }, { 0.8, off (36) }, { 1.5, on (48) }, { 2.0, off (48) } }) },
        { "PC 4 (41) tapped during the bypass, from Solo: 45 plays",
          with (solo, { { 0.7, on (41) }, { 0.8, off (41) }, { 1.5, on (45) }, { 2.0, off (45) } }) },
        { "key 19 struck softly during the bypass: a triad and its strum strum the chord",
          { { 0.7, on (19, 40) }, { 0.8, off (19) }, { 1.5, on (48) }, { 1.5, on (52) }, { 1.5, on (55) }, { 1.6, on (65) },
            { 1.8, off (65) }, { 2.2, off (48) }, { 2.2, off (52) }, { 2.2, off (55) } } },
        { "key 19 struck softly before the bypass and hard during it, a chord position key held across it: 60 plays as a note",
          { { 0.1, on (19, 40) }, { 0.2, off (19) }, { 0.3, on (24) }, { 0.7, on (19, 100) }, { 0.8, off (19) }, { 1.2, off (24) },
            { 1.5, on (60) }, { 2.0, off (60) } } },
    };

    for (const int size : { 64, 512, 2048 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.what) + ", blocks of " + std::to_string (size));
            std::vector<AtSample> song;

            for (const auto& e : c.events)
                song.push_back ({ (int) std::lround (e.seconds * rate), e.message });

            RecordingInstrument heard (size), twin (size);
            const auto firstBlockFrom = [size] (int start, int sample) { return start >= sample && start - size < sample; };

            playSong (heard.p, song, songEnd, size, {}, [&] (int start)
            {
                if (firstBlockFrom (start, bypassFrom))
                    heard.log.clear();

                if (firstBlockFrom (start, bypassTo))
                {
                    EXPECT_TRUE (heard.log.starts.empty()) << "a voice started during the bypass";
                    heard.log.clear();
                }
            },
            [] (int start) { return start >= bypassFrom && start < bypassTo; });

            playSong (twin.p, song, songEnd, size, {}, [&] (int start)
            {
                if (firstBlockFrom (start, bypassTo))
                    twin.log.clear();
            });

            EXPECT_FALSE (twin.log.starts.empty());
            EXPECT_EQ (fieldsOfEach (heard.log.starts), fieldsOfEach (twin.log.starts)) << "the voices started after the bypass";
            EXPECT_EQ (fieldsOfEach (heard.log.stops), fieldsOfEach (twin.log.stops)) << "the voices stopped after the bypass";
        }
}
} // namespace
