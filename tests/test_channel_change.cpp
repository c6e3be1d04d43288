// MIDI CH changed while notes sound or keys are held on the channel played until then.

#include "PerformanceTestSupport.h"
#include "SeededInstrumentTest.h"
#include "SignalAnalysis.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace taliq::test;

//==============================================================================
// MIDI CH changed while keys are held on the channel the instrument listened to until then:
// there they are let go as their own note-offs would let them go, whose note-offs no longer
// count. Nothing they held sounds on or stays latched.
using Steps = std::vector<std::vector<juce::MidiMessage>>;

class ChannelChangeTest : public SeededInstrumentTest
{
protected:
    using Renders = std::vector<std::vector<float>>;

    static constexpr int blocksPerStep = 8;     // about 93 ms
    static constexpr uint64_t msPerBlock = 12;  // the clock moves with the audio

    // Each step's events at the first of its blocks; every block rendered, the clock moved on
    // after it.
    Renders playSteps (TaliqAudioProcessor& p, const Steps& steps)
    {
        Renders heard;

        for (const auto& events : steps)
            for (int b = 0; b < blocksPerStep; ++b)
            {
                heard.push_back (render (p, b == 0 ? events : std::vector<juce::MidiMessage> {}, blockSize));
                nowMs += msPerBlock;
            }

        return heard;
    }

    struct Played
    {
        std::unique_ptr<TaliqAudioProcessor> instrument;
        Renders afterChange;
    };

    // A fresh instrument plays `before` on channel 1, the events `atChange` in a block of no
    // samples, then `after` with MIDI CH set to 2.
    Played playAcrossChange (const Steps& before, const std::vector<juce::MidiMessage>& atChange, const Steps& after)
    {
        nowMs = 1000000;
        auto p = seededInstrument();
        playSteps (*p, before);

        if (! atChange.empty())
            render (*p, atChange, 0);

        p->myChannelNum = 2;
        auto heard = playSteps (*p, after);
        return { std::move (p), std::move (heard) };
    }

    // What the held keys leave behind them: the counts, the latches and the window's key lights.
    static std::vector<int> keyState (const TaliqAudioProcessor& p)
    {
        std::vector<int> state { p.heldNoteCount, p.heldChordKeyCount, p.heldStrumKeyCount,
                                 p.isSlideKeyHeld.get(), p.isNoiseOffHeld.get(), p.isLegatoHold,
                                 p.isStringKeyHeld, p.isStringForceKeyHeld, p.isStringForced.get(),
                                 p.stringKey.get(), p.pickDirectionKey.get(), p.isChordForceKeyHeld,
                                 p.isChordPositionKeyHeld, p.isChordPositionLatched.get(), p.chordPositionKey.get() };

        for (const auto& held : p.chordHelpKeyHeld)
            state.push_back (held.get());

        for (int key = 0; key < 128; ++key)
            state.push_back (p.isModeKeyHeld[key].get());

        return state;
    }

    static std::vector<int> keysLeftHeld (const Steps& steps)
    {
        bool held[128] = {};

        for (const auto& events : steps)
            for (const auto& m : events)
                if (m.isNoteOnOrOff())
                    held[m.getNoteNumber()] = m.isNoteOn();

        std::vector<int> keys;

        for (int key = 0; key < 128; ++key)
            if (held[key])
                keys.push_back (key);

        return keys;
    }

};

struct HeldAcrossCase
{
    const char* name;
    Steps before;   // channel 1: the keys these leave held are held across the change
    Steps after;    // channel 2
};

// Played from the change on, the instrument renders, to the sample, what one whose held keys
// were released just before the change renders: in an empty block, at the same moment, lowest
// key first.
TEST_F (ChannelChangeTest, KeysHeldAcrossAChannelChangeAreLetGoAsTheirNoteOffsWould)
{
    const auto on2 = [] (int key, int velocity = 100) { return on (key, velocity, 2); };
    const auto off2 = [] (int key) { return off (key, 64, 2); };

    const HeldAcrossCase cases[] = {
        { "a played note",
          { { on (43), off (43) }, { on (60) } },
          { {}, {}, {}, {} } },
        { "Slide",
          { { on (43), off (43) }, { on (22) } },
          { { on2 (60) }, { on2 (64) }, {}, { off2 (64) }, { off2 (60) }, {} } },
        { "Slide, in the middle of a slide",
          { { on (43), off (43) }, { on (22) }, { on (55) }, { on (67) } },
          { {}, {}, {}, {} } },
        { "the legato hold of a mode key",
          { { on (43) } },
          { { on2 (60) }, { on2 (64) }, {}, { off2 (64) }, { off2 (60) } } },
        { "NS Off",
          { { on (36), off (36) }, { on (25) } },
          { { on2 (60) }, {}, { off2 (60) }, {}, {} } },
        { "a string key, then S Force on the new channel",
          { { on (43), off (43) }, { on (29) } },
          { { on2 (23), off2 (23) }, { on2 (60) }, {}, { off2 (60) }, { on2 (62) }, {} } },
        { "S Force, then a string key on the new channel",
          { { on (43), off (43) }, { on (23) } },
          { { on2 (24), off2 (24) }, { on2 (60) }, {}, { off2 (60) }, { on2 (62) }, {} } },
        { "Auto P",
          { { on (43), off (43) }, { on (34, 100) } },
          { { on2 (60) }, { off2 (60), on2 (62) }, { off2 (62), on2 (64) }, { off2 (64), on2 (65) }, {} } },
        { "a chord position key, then S Force on the new channel",
          { { on (19, 10) }, { on (26) } },
          { { on2 (23), off2 (23) }, { on2 (36), on2 (40), on2 (43) }, { on2 (65) }, {}, {}, {} } },
        { "S Force in chord mode, then a shape key on the new channel",
          { { on (19, 10) }, { on (23) } },
          { { on2 (35), off2 (35) }, { on2 (36), on2 (40), on2 (43) }, { on2 (65) }, {},
            { off2 (65), off2 (36), off2 (40), off2 (43), on2 (43), on2 (47), on2 (50) }, { on2 (65) }, {}, {} } },
        { "a muted strum, with its chord",
          { { on (19, 10) }, { on (36), on (40), on (43) }, { on (74) } },
          { {}, {}, {}, {} } },
        { "a single string key, with its chord",
          { { on (19, 10) }, { on (36), on (40), on (43) }, { on (83) } },
          { {}, {}, {}, {} } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<juce::MidiMessage> releases;

        for (int key : keysLeftHeld (c.before))
            releases.push_back (off (key));

        ASSERT_FALSE (releases.empty());

        const auto released = playAcrossChange (c.before, releases, c.after);
        const auto changed = playAcrossChange (c.before, {}, c.after);
        const auto& expected = released.afterChange;
        const auto& heard = changed.afterChange;
        ASSERT_EQ (heard.size(), expected.size());

        size_t firstDifferent = 0;
        double loudest = 0.0;

        while (firstDifferent < heard.size() && heard[firstDifferent] == expected[firstDifferent])
            ++firstDifferent;

        for (const auto& x : expected)
            loudest = std::max (loudest, rms (x));

        EXPECT_EQ (firstDifferent, heard.size()) << "the first block after the change heard otherwise";
        EXPECT_EQ (keyState (*changed.instrument), keyState (*released.instrument));
        EXPECT_GT (loudest, 0.01);
    }
}

// Held, the note would ring for about 12 s; released at the change, it has died away a second on.
TEST_F (ChannelChangeTest, ANoteHeldAcrossAChannelChangeDiesAwayAsAReleasedNote)
{
    auto p = seededInstrument();
    const auto held = playSteps (*p, { { on (43), off (43) }, { on (60) } });
    const double levelHeld = rms (held.back());
    ASSERT_GT (levelHeld, 0.01);

    p->myChannelNum = 2;
    const auto after = playSteps (*p, Steps (11, std::vector<juce::MidiMessage> {}));
    EXPECT_LT (rms (after.back()), 0.01 * levelHeld);
}

// A note left ringing on the channel before (by the pedal) is stopped by MIDI Stop and by the
// window's all-notes-off, after the new channel has played a note of its own.
TEST_F (ChannelChangeTest, StopAndTheWindowsNotesOffReachTheNotesOfTheChannelBefore)
{
    for (const bool fromWindow : { false, true })
    {
        SCOPED_TRACE (fromWindow ? "the window's all-notes-off" : "MIDI Stop");
        nowMs = 1000000;
        auto p = seededInstrument();
        playSteps (*p, { { on (43), off (43) }, { cc (64, 127), on (60) }, { off (60) } });

        p->myChannelNum = 2;
        const auto ringing = playSteps (*p, { { on (67, 100, 2) }, { off (67, 64, 2) } });
        const double levelRinging = rms (ringing.back());
        ASSERT_GT (levelRinging, 0.01);

        std::vector<juce::MidiMessage> stop;

        if (fromWindow)
            p->raiseEditorRequests (TaliqAudioProcessor::allNotesOffRequest);
        else
            stop.push_back (juce::MidiMessage::midiStop());

        const auto after = playSteps (*p, { stop, {}, {}, {}, {}, {}, {}, {}, {}, {}, {} });
        EXPECT_LT (rms (after.back()), 0.01 * levelRinging);
    }
}
} // namespace

//==============================================================================
// What rings on channel 1 at a change of MIDI CH obeys the player's stops once channel 2 has
// played a note: the pedal's release on either channel, the chord-mode stop keys and leaving
// chord mode. Each case is heard against the same playing on channel 1 alone, with the held keys
// let go at the moment of the change.
struct LeftRingingCase
{
    const char* name;
    Steps before;                          // channel 1, up to the change
    std::vector<juce::MidiMessage> note;   // channel 2's note, before the stop
};

struct StopCase
{
    const char* name;
    std::vector<juce::MidiMessage> stop;
};

class LeftRingingTest : public ChannelChangeTest
{
protected:
    static juce::MidiMessage onChannel (juce::MidiMessage m, int channel)
    {
        m.setChannel (channel);
        return m;
    }

    static Steps onChannel (const Steps& steps, int channel)
    {
        Steps moved = steps;

        for (auto& events : moved)
            for (auto& m : events)
                m = onChannel (m, channel);

        return moved;
    }

    // The same playing without the change: the keys held at the change released there, and
    // channel 2's events played on channel 1.
    Renders playWithoutChange (const Steps& before, const Steps& after)
    {
        nowMs = 1000000;
        auto p = seededInstrument();
        playSteps (*p, before);

        std::vector<juce::MidiMessage> releases;

        for (int key : keysLeftHeld (before))
            releases.push_back (off (key));

        if (! releases.empty())
            render (*p, releases, 0);

        return playSteps (*p, onChannel (after, 1));
    }

    static double level (const Renders& blocks, size_t first, size_t count)
    {
        std::vector<float> joined;

        for (size_t b = first; b < first + count && b < blocks.size(); ++b)
            joined.insert (joined.end(), blocks[b].begin(), blocks[b].end());

        return rms (joined);
    }
};

TEST_F (LeftRingingTest, WhatRingsFromTheChannelBeforeObeysTheStops)
{
    const auto on2 = [] (int key, int velocity = 100) { return on (key, velocity, 2); };
    const auto off2 = [] (int key) { return off (key, 64, 2); };

    const LeftRingingCase ringing[] = {
        { "a note the pedal holds, its key up",
          { { on (43), off (43) }, { cc (64, 127), on (60) }, { off (60) } },
          { on2 (67) } },
        { "a note the pedal holds, its key held",
          { { on (43), off (43) }, { cc (64, 127), on (60) } },
          { on2 (67) } },
        { "a chord-mode strum",
          { { on (19, 10) }, { off (19) }, { on (36), on (40), on (43) }, { on (65) }, { off (65) },
            { off (36), off (40), off (43) } },
          { on2 (45), on2 (48), on2 (52) } },
    };

    const StopCase stops[] = {
        { "the pedal's release on channel 1", { cc (64, 0, 1) } },
        { "the pedal's release on channel 2", { cc (64, 0, 2) } },
        { "stop key 64", { on2 (64), off2 (64) } },
        { "stop key 76", { on2 (76), off2 (76) } },
        { "key 19", { on2 (19, 10), off2 (19) } },
    };

    for (const auto& r : ringing)
        for (const auto& s : stops)
        {
            SCOPED_TRACE (std::string (r.name) + ", " + s.name);
            std::vector<juce::MidiMessage> noteOffs;

            for (const auto& m : r.note)
                noteOffs.push_back (off (m.getNoteNumber(), 64, 2));

            // Channel 2's note, its release, the stop, then about a second of what follows.
            const Steps after { r.note, noteOffs, s.stop, {}, {}, {}, {}, {}, {}, {}, {}, {}, {} };
            const auto changed = playAcrossChange (r.before, {}, after).afterChange;
            const auto alone = playWithoutChange (r.before, after);
            ASSERT_EQ (changed.size(), alone.size());

            // From 0.1 s after the stop (a step is 8 blocks, about 93 ms) to the end.
            const size_t stopBlock = 2 * blocksPerStep;
            const size_t from = stopBlock + blocksPerStep + 1;
            const size_t count = changed.size() - from;
            const double before = level (changed, stopBlock - 4, 4);
            const double heard = level (changed, from, count);
            const double expected = level (alone, from, count);

            EXPECT_GT (before, 0.005) << "nothing rang before the stop";
            EXPECT_LE (heard, expected * 1.05 + 1.0e-4) << "before the stop " << before;
        }
}
