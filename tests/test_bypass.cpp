// A block the host bypasses sounds nothing, yet what the host sends in it counts: the keys and the
// pedal let go are let go, a key struck and still down counts as held, and its note-off once the
// instrument plays again is a release like any other; a switch key pressed or let go switches.

#include "PerformanceTestSupport.h"
#include "RecordingInstrument.h"
#include "SeededInstrumentTest.h"

#include <cmath>
#include <initializer_list>
#include <string>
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

// "Solo", its key held for a legato hold: 60 held, 64 struck during the bypass; after it, 67
// struck and let go returns the hand to 64 as a pull-off, and 64's own note-off stops it. Struck
// where nothing played, 64 was counted as held but its note-off passed over as a stray, and it
// rang on with no key down.
TEST_F (BypassVoicesTest, AKeyStruckDuringTheBypassIsReleasedByItsNoteOff)
{
    for (const int size : { 64, 512, 2048 })
    {
        SCOPED_TRACE ("blocks of " + std::to_string (size));
        auto p = seededInstrument (size);
        render (*p, { on (43) }, size);
        render (*p, { on (60) }, size);
        playBypassed (*p, { on (64) }, size);
        render (*p, { on (67) }, size);
        render (*p, { off (67) }, size);

        for (int b = 0; b < 4; ++b)
            render (*p, {}, size);

        ASSERT_TRUE (sounds (*p, 64)) << "no pull-off to 64";
        render (*p, { off (64) }, size);
        render (*p, { off (60) }, size);
        render (*p, { off (43) }, size);
        EXPECT_FALSE (sounds (*p, 64)) << "64 rings on past its note-off";
        EXPECT_EQ (p->heldNoteCount, 0);
    }
}

class BypassSwitchKeysTest : public ::testing::Test
{
protected:
    ScopedTempHome home;
};

// A key pressed or let go while the host bypasses the instrument is taken as it would be in a
// played block, sounding nothing: the notes after the bypass start on the same voices, strings,
// articulations and times as the same events without it. The bypass once counted a switch key as
// held or let go but never switched: a Slide key let go during it still slid the next note, a
// legato mode key let go still played hammer-ons and pull-offs, the string and S Force latches
// held on, and a mode chosen during it was never chosen. It then switched, but a played key struck
// during it was never the note the next one followed (67 slid from 60 where 64 came between, a
// string key waited on for the note after it), and a chord changed during it was never
// recognised: the strum after it strummed the chord before it. "Solo" is chosen first where a
// case names it; the instrument starts in "PC".
TEST_F (BypassSwitchKeysTest, AKeyPressedOrLetGoDuringTheBypassIsTakenAsInAPlayedBlock)
{
    constexpr double rate = 44100.0;
    // The bypass covers the blocks that start from 0.5 s to before 1 s, the keys in it at 0.6 to
    // 0.8 s lie in it at every block size.
    constexpr int bypassFrom = (int) (0.5 * rate), bypassTo = (int) (1.0 * rate), songEnd = (int) (2.6 * rate);

    const std::vector<TimedEvent> solo { { 0.0, on (43) }, { 0.02, off (43) } };
    const std::vector<TimedEvent> chordMode { { 0.0, on (19, 40) }, { 0.02, off (19) } };

    // C (36, 40, 43) held and strummed before the bypass.
    const auto cStrummed = with (chordMode, { { 0.1, on (36) }, { 0.1, on (40) }, { 0.1, on (43) }, { 0.2, on (72) }, { 0.3, off (72) } });
    const auto cLetGo = std::initializer_list<TimedEvent> { { 0.6, off (36) }, { 0.6, off (40) }, { 0.6, off (43) } };

    struct Case
    {
        const char* what;
        std::vector<TimedEvent> events;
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
        { "in chord mode, C let go and G struck and held during the bypass: the strum after it strums G",
          with (with (cStrummed, cLetGo), { { 0.7, on (43) }, { 0.7, on (47) }, { 0.7, on (50) }, { 1.5, on (72) }, { 1.7, off (72) },
                                            { 2.2, off (43) }, { 2.2, off (47) }, { 2.2, off (50) } }) },
        { "in chord mode, C let go and G struck and let go during the bypass: the strum after it strums G, the last chord",
          with (with (cStrummed, cLetGo), { { 0.7, on (43) }, { 0.7, on (47) }, { 0.7, on (50) }, { 0.8, off (43) }, { 0.8, off (47) },
                                            { 0.8, off (50) }, { 1.5, on (72) }, { 1.7, off (72) } }) },
        { "in chord mode, C changed to Cm during the bypass (40 let go, 39 struck): the strum after it strums Cm",
          with (cStrummed, { { 0.6, off (40) }, { 0.7, on (39) }, { 1.5, on (72) }, { 1.7, off (72) }, { 2.2, off (36) }, { 2.2, off (39) },
                             { 2.2, off (43) } }) },
        { "Slide (22) held in Solo, 60 let go before the bypass, 64 struck during it and held: 67 slides from 64",
          with (solo, { { 0.05, on (22) }, { 0.1, on (60) }, { 0.3, off (60) }, { 0.7, on (64) }, { 1.5, on (67) }, { 2.2, off (67) },
                        { 2.3, off (64) }, { 2.4, off (22) } }) },
        { "Slide (22) held in Solo, 60 held, 64 struck during the bypass: the slide to 64 has ended there, 67 slides from 64",
          with (solo, { { 0.05, on (22) }, { 0.1, on (60) }, { 0.7, on (64) }, { 0.8, off (60) }, { 1.5, on (67) }, { 2.2, off (67) },
                        { 2.3, off (64) }, { 2.4, off (22) } }) },
        { "Solo (43) held for legato, 62 struck during the bypass and held: 64 after it is a hammer-on from 62, its release a pull-off",
          { { 0.0, on (43) }, { 0.1, on (60) }, { 0.3, off (60) }, { 0.7, on (62) }, { 1.5, on (64) }, { 1.8, off (64) }, { 2.2, off (62) },
            { 2.4, off (43) } } },
        { "S 7 (35) tapped in Solo, 64 struck and let go during the bypass: the string key is spent, 80 is placed by the hand",
          with (solo, { { 0.1, on (35) }, { 0.2, off (35) }, { 0.7, on (64) }, { 0.8, off (64) }, { 1.5, on (80) }, { 2.0, off (80) } }) },
        { "PC, 60 before the bypass and 50 struck during it: the hand moves with 50, 62 after it is placed from there",
          { { 0.1, on (60) }, { 0.3, off (60) }, { 0.7, on (50) }, { 0.8, off (50) }, { 1.5, on (62) }, { 2.0, off (62) } } },
        { "Slide (22) and 60 held in Solo, 67 struck softly before the bypass: the slide goes on unheard, 72 after it slides from 67 as far into its envelopes",
          with (solo, { { 0.05, on (22) }, { 0.1, on (60) }, { 0.4, on (67, 20) }, { 1.5, on (72) }, { 2.0, off (72) }, { 2.1, off (67) },
                        { 2.2, off (60) }, { 2.3, off (22) } }) },
        { "Slide (22) and 60 held in Solo, 67 struck at the softest as the bypass begins: the slide's last steps sound after it",
          with (solo, { { 0.05, on (22) }, { 0.1, on (60) }, { 0.45, on (67, 1) }, { 1.5, off (67) }, { 1.6, off (60) }, { 1.7, off (22) } }) },
        { "74 and 77 struck together in Solo as the bypass begins: the bend goes on, 60 after it is put on the bent string as without the bypass",
          with (solo, { { 0.4, on (74) }, { 0.4, on (77) }, { 1.5, on (60) }, { 1.8, off (77) }, { 1.9, off (74) }, { 1.95, off (60) },
                        { 2.0, on (48) }, { 2.3, off (48) } }) },
        { "in chord mode, C strummed slowly (the mod wheel up) as the bypass begins: the strings left sound after it, then 72 strums C",
          with (chordMode, { { 0.1, on (36) }, { 0.1, on (40) }, { 0.1, on (43) }, { 0.2, juce::MidiMessage::controllerEvent (1, 1, 120) },
                             { 0.4, on (72) }, { 0.45, off (72) }, { 1.5, on (72) }, { 1.7, off (72) }, { 2.2, off (36) }, { 2.2, off (40) },
                             { 2.2, off (43) } }) },
    };

    for (const int size : { 64, 512, 2048 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.what) + ", blocks of " + std::to_string (size));
            const auto song = songAtSamples (c.events, rate);
            RecordingInstrument heard (size), twin (size);

            playSong (heard.p, song, songEnd, size, {}, [&] (int start)
            {
                if (isFirstBlockFrom (start, bypassFrom, size))
                    heard.log.clear();

                if (isFirstBlockFrom (start, bypassTo, size))
                {
                    EXPECT_TRUE (heard.log.starts.empty()) << "a voice started during the bypass";
                    heard.log.clear();
                    heard.p.humanizeRandom.setSeed (99);
                }
            },
            [] (int start) { return start >= bypassFrom && start < bypassTo; });

            playSong (twin.p, song, songEnd, size, {}, [&] (int start)
            {
                if (isFirstBlockFrom (start, bypassTo, size))
                {
                    twin.log.clear();
                    twin.p.humanizeRandom.setSeed (99);
                }
            });

            expectSameVoices (heard.log, twin.log, "after the bypass");
            EXPECT_EQ (heard.p.slashChordName.get(), twin.p.slashChordName.get()) << "the chord named";
        }
}

// Random songs of played notes, slides, unison pairs and chord-mode strums, the host's bypass coming
// for a while among them: once it has gone, the instrument plays on as its twin that was never
// bypassed, voice for voice, and ends in the same state. What was under way as the bypass began (a
// slide, a bend, a strum) was ended there, and in about a third of such songs the notes after it
// played otherwise.
class BypassRandomSongs : public SeededInstrumentTest
{
};

TEST_F (BypassRandomSongs, PlayOnAfterTheBypassAsWithoutIt)
{
    constexpr int size = 256, blocks = 320, lastEventBlock = 250, letGoBlock = 260;
    static constexpr int keys[] = { 22, 43, 55, 60, 62, 64, 67, 71, 72, 74, 77, 36, 40, 43, 65, 69 };

    for (int run = 0; run < 100; ++run)
    {
        SCOPED_TRACE ("run " + std::to_string (run));
        juce::Random random (7000 + run);
        const int bypassFrom = 60 + random.nextInt (120), bypassTo = bypassFrom + 5 + random.nextInt (60);
        std::vector<AtSample> song;
        bool held[128] = {};

        const auto add = [&song] (int block, const juce::MidiMessage& m) { song.push_back ({ block * size, m }); };

        add (0, on (43));
        add (0, off (43));

        for (int b = 1; b < lastEventBlock; ++b)
        {
            for (int e = 0, events = random.nextInt (10) == 0 ? 1 + random.nextInt (2) : 0; e < events; ++e)
            {
                const int pick = random.nextInt ((int) std::size (keys) + 2);

                if (pick == (int) std::size (keys))
                {
                    const bool toChordMode = random.nextBool();
                    add (b, on (19, toChordMode ? 40 : 100));
                    add (b, off (19));
                }
                else if (pick > (int) std::size (keys))
                {
                    add (b, cc (1, random.nextInt (128)));
                }
                else
                {
                    const int key = keys[pick];
                    add (b, held[key] ? off (key) : on (key, 1 + random.nextInt (127)));
                    held[key] = ! held[key];
                }
            }
        }

        for (int key = 0; key < 128; ++key)
            if (held[key])
                add (letGoBlock, off (key));

        RecordingInstrument heard (size), twin (size);
        const auto clearAt = [&] (RecordingInstrument& instrument)
        {
            return [&instrument, bypassTo] (int start)
            {
                if (start == bypassTo * size)
                    instrument.log.clear();
            };
        };

        playSong (heard.p, song, blocks * size, size, {}, clearAt (heard),
                  [bypassFrom, bypassTo] (int start) { return start >= bypassFrom * size && start < bypassTo * size; });
        playSong (twin.p, song, blocks * size, size, {}, clearAt (twin));

        // The stops are not compared: the twin's voices from before the bypass still take room in
        // its synthesisers, which then steal voices where the bypassed instrument's need not.
        EXPECT_EQ (fieldsOfEach (heard.log.starts), fieldsOfEach (twin.log.starts)) << "the voices started after the bypass";
        expectSamePlayingState (heard.p, twin.p);
    }
}
} // namespace
