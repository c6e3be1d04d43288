// PANIC, MIDI Stop, the window's all-notes-off and a keyboard's all-notes-off or all-sound-off on
// the instrument's channel stop everything the instrument plays, what is under way included: a
// strum's strings not yet plucked and a slide's next steps start nothing after the stop.

#include "PerformanceTestSupport.h"
#include "SeededInstrumentTest.h"
#include "SignalAnalysis.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace taliq::test;

struct TimedEvent
{
    double seconds;
    juce::MidiMessage message;
};

enum class Stop { none, panic, midiStop, window, allNotesOff, allSoundOff };

constexpr Stop everyStop[] { Stop::panic, Stop::midiStop, Stop::window, Stop::allNotesOff, Stop::allSoundOff };

const char* nameOf (Stop stop)
{
    switch (stop)
    {
        case Stop::panic:    return "PANIC";
        case Stop::midiStop: return "MIDI Stop";
        case Stop::window:   return "the window's all-notes-off";
        case Stop::allNotesOff: return "CC 123 (all notes off)";
        case Stop::allSoundOff: return "CC 120 (all sound off)";
        case Stop::none:     break;
    }

    return "no stop";
}

class StopsTest : public SeededInstrumentTest
{
protected:
    static constexpr double rate = 44100.0;

    struct Heard
    {
        std::vector<float> samples;
        int startsBeforeStop = 0, startsInAll = 0;   // voices started, counted over the grid
    };

    // Every voice start so far: each synthesiser counts its starts in the voices' start stamps.
    static int voiceStarts (TaliqAudioProcessor& p)
    {
        int starts = 0;

        for (auto& layer : p.stringSynths)
            for (auto& synth : layer)
            {
                juce::uint32 newest = 0;

                for (int i = 0; i < synth.getNumVoices(); ++i)
                    newest = std::max (newest, synth.getVoice (i)->noteOnTime);

                starts += (int) newest;
            }

        return starts;
    }

    // Renders `seconds` of the events at their own samples, the stop at `stopSeconds`. The
    // window's request, carried out at a block's start, is raised before the first block that
    // starts at or after that time.
    static Heard play (TaliqAudioProcessor& p, std::vector<TimedEvent> events, Stop stop, double stopSeconds,
                       double seconds, int size = blockSize)
    {
        if (stop == Stop::panic)
        {
            events.push_back ({ stopSeconds, on (21) });
            events.push_back ({ stopSeconds + 0.05, off (21) });
        }
        else if (stop == Stop::midiStop)
        {
            events.push_back ({ stopSeconds, juce::MidiMessage::midiStop() });
        }
        else if (stop == Stop::allNotesOff)
        {
            events.push_back ({ stopSeconds, juce::MidiMessage::allNotesOff (1) });
        }
        else if (stop == Stop::allSoundOff)
        {
            events.push_back ({ stopSeconds, juce::MidiMessage::allSoundOff (1) });
        }

        const int stopSample = (int) std::lround (stopSeconds * rate);
        const int total = (int) (seconds * rate);
        Heard heard;
        juce::AudioBuffer<float> buffer (2, size);
        bool requested = false;

        for (int start = 0; start < total; start += size)
        {
            if (stop == Stop::window && ! requested && start >= stopSample)
            {
                p.raiseEditorRequests (TaliqAudioProcessor::allNotesOffRequest);
                requested = true;
            }

            juce::MidiBuffer midi;

            for (const auto& e : events)
                if (const int sample = (int) std::lround (e.seconds * rate); sample >= start && sample < start + size)
                    midi.addEvent (e.message, sample - start);

            p.processBlock (buffer, midi);
            heard.samples.insert (heard.samples.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + size);

            // The block in which the stop acts.
            if (stopSample >= start && (stopSample < start + size || (stop == Stop::window && requested)))
                heard.startsBeforeStop = voiceStarts (p);
        }

        heard.startsInAll = voiceStarts (p);
        return heard;
    }

    static double levelOver (const std::vector<float>& x, double from, double seconds)
    {
        const auto first = x.begin() + (long) (from * rate);
        return rms (std::vector<float> (first, first + (long) (seconds * rate)));
    }

    static bool startsAfterStop (const Heard& heard) { return heard.startsInAll > heard.startsBeforeStop; }

    // Nothing starts after the stop; `after` it (0.1 s, or the 0.3 s a played note's own release
    // takes to fall that far), the sound is a small part of what rings on without the stop, and it
    // has died away before the end.
    static void expectStopped (const Heard& heard, const Heard& unstopped, double stopAt, double end, double after = 0.1)
    {
        const double ringing = levelOver (unstopped.samples, stopAt + after, 0.1);
        ASSERT_GT (ringing, 0.05);

        EXPECT_FALSE (startsAfterStop (heard)) << "voices started after the stop";
        EXPECT_LT (levelOver (heard.samples, stopAt + after, 0.1), 0.1 * ringing);
        EXPECT_LT (levelOver (heard.samples, end - 0.2, 0.2), 1.0e-3);
    }
};

// The strum key at 0.3 s with a C major chord held, every key up 50 ms after it.
TEST_F (StopsTest, AStrumUnderWayEndsAtTheStop)
{
    constexpr double strumAt = 0.3;
    constexpr double end = 1.6;
    const auto strum = [] (int modWheel)
    {
        return std::vector<TimedEvent> {
            { 0.0, on (19, 10) }, { 0.05, off (19) }, { 0.1, cc (1, modWheel) },
            { 0.2, on (36) }, { 0.2, on (40) }, { 0.2, on (43) },
            { strumAt, on (65) },
            { strumAt + 0.05, off (65) }, { strumAt + 0.05, off (36) }, { strumAt + 0.05, off (40) },
            { strumAt + 0.05, off (43) },
        };
    };

    // 1 ms after the key the stop comes in the key's own block, the one place where a stop acting at
    // the block's start, before the key, would let the strum go on; the others come in later blocks.
    constexpr double afterTheKey[] { 0.001, 0.01, 0.06 };
    const auto blockOf = [] (double seconds) { return std::lround (seconds * rate) / blockSize; };
    ASSERT_EQ (blockOf (strumAt + afterTheKey[0]), blockOf (strumAt));
    ASSERT_GT (blockOf (strumAt + afterTheKey[1]), blockOf (strumAt));

    // Strings still to come at the time of the stop, in the strum left alone.
    int stopsWithinTheStrum = 0;

    for (const int modWheel : { 0, 64, 100 })
        for (const double after : afterTheKey)
            for (const auto stop : everyStop)
            {
                SCOPED_TRACE (std::string (nameOf (stop)) + " " + std::to_string (after) + " s after the key, mod wheel "
                              + std::to_string (modWheel));
                nowMs = 1000000;
                auto unstopped = seededInstrument();
                auto stopped = seededInstrument();
                const double stopAt = strumAt + after;
                const auto strummed = play (*unstopped, strum (modWheel), Stop::none, stopAt, end);
                expectStopped (play (*stopped, strum (modWheel), stop, stopAt, end), strummed, stopAt, end);
                stopsWithinTheStrum += startsAfterStop (strummed) ? 1 : 0;
            }

    // All but the fastest strum 60 ms after its key, which has ended by then.
    EXPECT_EQ (stopsWithinTheStrum, (3 + 3 + 2) * (int) std::size (everyStop));
}

// Another channel's all-notes-off, from a second track merged into the same input, is not the
// instrument's: the strum plays on as if it had not come.
TEST_F (StopsTest, AnotherChannelsAllNotesOffLetsTheStrumPlayOn)
{
    constexpr double stopAt = 0.31;
    constexpr double end = 1.0;
    const std::vector<TimedEvent> strum {
        { 0.0, on (19, 10) }, { 0.05, off (19) }, { 0.1, cc (1, 64) },
        { 0.2, on (36) }, { 0.2, on (40) }, { 0.2, on (43) }, { 0.3, on (65) },
    };
    auto withOtherStops = strum;
    withOtherStops.push_back ({ stopAt, juce::MidiMessage::allNotesOff (2) });
    withOtherStops.push_back ({ stopAt, juce::MidiMessage::allSoundOff (2) });

    nowMs = 1000000;
    auto alone = seededInstrument();
    auto others = seededInstrument();
    const auto strummed = play (*alone, strum, Stop::none, stopAt, end);
    const auto heard = play (*others, withOtherStops, Stop::none, stopAt, end);

    ASSERT_TRUE (startsAfterStop (strummed));
    EXPECT_EQ (heard.startsInAll, strummed.startsInAll);
    EXPECT_NEAR (levelOver (heard.samples, stopAt + 0.1, 0.3), levelOver (strummed.samples, stopAt + 0.1, 0.3), 1.0e-6);
}

// Slide from 55 to 67 at a soft touch, about 0.1 s a semitone, both keys held to the end.
TEST_F (StopsTest, ASlideUnderWayEndsAtTheStop)
{
    constexpr double stopAt = 0.5;
    constexpr double end = 1.8;
    const std::vector<TimedEvent> slide {
        { 0.0, on (43) }, { 0.05, off (43) }, { 0.1, on (22) }, { 0.2, on (55, 20) }, { 0.3, on (67, 20) },
    };

    for (const auto stop : everyStop)
    {
        SCOPED_TRACE (nameOf (stop));
        nowMs = 1000000;
        auto unstopped = seededInstrument();
        auto stopped = seededInstrument();
        const auto sliding = play (*unstopped, slide, Stop::none, stopAt, end);
        ASSERT_TRUE (startsAfterStop (sliding));
        expectStopped (play (*stopped, slide, stop, stopAt, end), sliding, stopAt, end);
        EXPECT_FALSE (stopped->isSlideActive);
    }
}

// A stop acts at its place among its block's events, at every block size: it stops the note struck
// 30 ms before it, and leaves the note struck 10 ms after it sounding as it would without the stop.
// At the larger sizes the two share a block: PANIC and MIDI Stop acted before the block's notes and
// spared the first, and an all-notes-off, acted on as the block rendered, silenced the second.
TEST_F (StopsTest, StopsActAtTheirPlaceAmongTheirBlocksEvents)
{
    constexpr double struckAt = 0.28;   // 12348 samples: at 512 and 2048, the stop 10 ms before shares its block
    constexpr double end = 1.6;
    const std::vector<TimedEvent> solo { { 0.0, on (43) }, { 0.05, off (43) } };
    const auto withNote = [&solo] (double at)
    {
        auto events = solo;
        events.push_back ({ at, on (60) });
        return events;
    };

    for (const int size : { 64, 512, 2048 })
        for (const auto stop : { Stop::panic, Stop::midiStop, Stop::allNotesOff, Stop::allSoundOff })
        {
            SCOPED_TRACE (std::string (nameOf (stop)) + ", blocks of " + std::to_string (size));

            {
                SCOPED_TRACE ("the note 30 ms before the stop");
                nowMs = 1000000;
                auto unstopped = seededInstrument (size);
                auto stopped = seededInstrument (size);
                const double stopAt = struckAt + 0.03;
                const auto ringing = play (*unstopped, withNote (struckAt), Stop::none, stopAt, end, size);
                // An all-notes-off lets the key go as its note-off would, with the note's own release.
                expectStopped (play (*stopped, withNote (struckAt), stop, stopAt, end, size), ringing, stopAt, end, 0.3);
                EXPECT_FALSE (sounds (*stopped, 60));
            }

            {
                SCOPED_TRACE ("the note 10 ms after the stop");
                nowMs = 1000000;
                auto alone = seededInstrument (size);
                auto afterStop = seededInstrument (size);
                const double stopAt = struckAt - 0.01;
                const auto expected = play (*alone, withNote (struckAt), Stop::none, stopAt, end, size);
                const auto heard = play (*afterStop, withNote (struckAt), stop, stopAt, end, size);
                const double level = levelOver (expected.samples, struckAt + 0.1, 0.5);
                ASSERT_GT (level, 0.05);
                EXPECT_NEAR (levelOver (heard.samples, struckAt + 0.1, 0.5), level, 0.05 * level);
                EXPECT_TRUE (sounds (*afterStop, 60));
            }
        }
}

// At one sample a stop ends what was written before it and nothing written after it, in chord mode
// too, where the right hand's keys wait for the left hand's: a strum written before PANIC or the
// instrument's all-notes-off at its tick rang on for seconds, as the right hand's keys crossed the
// stop. Another channel's all-notes-off is no stop of the instrument's.
TEST_F (StopsTest, AStopAtAStrumsSampleEndsTheStrumWrittenBeforeIt)
{
    constexpr double strumAt = 0.3;
    constexpr double end = 1.6;
    const std::vector<TimedEvent> triad {
        { 0.0, on (19, 10) }, { 0.05, off (19) }, { 0.2, on (36) }, { 0.2, on (40) }, { 0.2, on (43) },
    };

    struct Case
    {
        const char* name;
        std::vector<juce::MidiMessage> atTheStrum;
        bool rings;
    };

    const Case cases[] = {
        { "the strum, then PANIC", { on (72), on (21) }, false },
        { "the strum, then CC 123", { on (72), juce::MidiMessage::allNotesOff (1) }, false },
        { "the strum, then CC 120", { on (72), juce::MidiMessage::allSoundOff (1) }, false },
        { "the strum, then MIDI Stop", { on (72), juce::MidiMessage::midiStop() }, false },
        { "PANIC, then the strum", { on (21), on (72) }, true },
        { "the strum, then CC 123 on channel 2", { on (72), juce::MidiMessage::allNotesOff (2) }, true },
    };

    const auto withAtTheStrum = [&triad] (const std::vector<juce::MidiMessage>& messages)
    {
        auto events = triad;

        for (const auto& m : messages)
            events.push_back ({ strumAt, m });

        events.push_back ({ strumAt + 0.05, off (21) });
        return events;
    };

    for (const int size : { 64, 512, 2048 })
    {
        nowMs = 1000000;
        auto alone = seededInstrument (size);
        const auto strummed = play (*alone, withAtTheStrum ({ on (72) }), Stop::none, strumAt, end, size);
        const double ringing = levelOver (strummed.samples, strumAt + 0.1, 0.3);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.name) + ", blocks of " + std::to_string (size));
            nowMs = 1000000;
            auto p = seededInstrument (size);
            const auto heard = play (*p, withAtTheStrum (c.atTheStrum), Stop::none, strumAt, end, size);

            if (c.rings)
            {
                EXPECT_NEAR (levelOver (heard.samples, strumAt + 0.1, 0.3), ringing, 0.1 * ringing);
            }
            else
            {
                expectStopped (heard, strummed, strumAt, end);
                EXPECT_EQ (p->strumStep, 0);
            }
        }
    }
}
} // namespace
