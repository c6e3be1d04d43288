// A note-off of a key that is not held, as a host sends one (playback started between a note's on
// and its off, a second track's off of the same key, a part whose on was lost), ends nothing and
// plays nothing, whatever the key: two instruments seeded alike, one given the stray offs and one
// not, render the same samples and show the same notes on the neck.

#include "SeededInstrumentTest.h"

#include <algorithm>
#include <functional>

namespace
{
using namespace taliq::test;

// Told apart from the case's own note-offs by its release velocity.
constexpr juce::uint8 strayVelocity = 1;

// Any note-off with this release velocity counts as a stray, so `off (key, strayVelocity)` turns a
// case's own note-off into one, as in the key struck twice.
juce::MidiMessage stray (int key)
{
    return juce::MidiMessage::noteOff (1, key, strayVelocity);
}

// `isNoteOff (false)` leaves a note-on of velocity 0 unmatched, so only true note-off messages
// with velocity 1 are removed for the twin.
std::vector<juce::MidiMessage> withoutStrays (const std::vector<juce::MidiMessage>& events)
{
    std::vector<juce::MidiMessage> kept;
    std::copy_if (events.begin(), events.end(), std::back_inserter (kept), [] (const juce::MidiMessage& m)
                  { return ! (m.isNoteOff (false) && m.getVelocity() == strayVelocity); });
    return kept;
}

struct StrayCase
{
    const char* name;
    // Applied alike to both instruments before the first step.
    std::function<void (TaliqAudioProcessor&)> setUp;
    std::vector<std::vector<juce::MidiMessage>> steps;   // a block of events each, then silence
};

class StrayNoteOffs : public SeededInstrumentTest
{
protected:
    // A step's events go into its first block only; the other nine blocks render with no events.
    static constexpr int blocksPerStep = 10;

    // Runs one case on two instruments seeded alike. `heard` gets every event and `twin` gets the
    // same events without the strays, block by block in lockstep.
    void expectStraysChangeNothing (const StrayCase& c)
    {
        SCOPED_TRACE (c.name);
        // The clock is reset before seeding and then only moved 150 per step, so both instruments
        // always see the same clock.
        nowMs = 1000000;
        auto heard = seededInstrument();
        auto twin = seededInstrument();
        c.setUp (*heard);
        c.setUp (*twin);

        bool hasStrays = false;
        double energy = 0.0;

        for (size_t step = 0; step < c.steps.size(); ++step)
        {
            SCOPED_TRACE ("step " + std::to_string (step));
            nowMs += 150;
            const auto& events = c.steps[step];
            // Records whether any step held a stray, for the check at the end of the case.
            hasStrays = hasStrays || withoutStrays (events).size() != events.size();

            for (int b = 0; b < blocksPerStep; ++b)
            {
                const auto none = std::vector<juce::MidiMessage> {};
                const auto got = render (*heard, b == 0 ? events : none, blockSize);
                const auto wanted = render (*twin, b == 0 ? withoutStrays (events) : none, blockSize);
                // The float samples must match exactly; the first block that differs ends the
                // case.
                ASSERT_EQ (got, wanted) << "block " << b;

                for (auto x : got)
                    energy += (double) x * x;
            }

            // Compared after the step's tenth block, once any notes it started or ended have had
            // time to act.
            expectSamePlayingState (*heard, *twin);
        }

        // Guards against a case that sends no stray, or one that renders only silence, passing
        // without testing anything.
        EXPECT_TRUE (hasStrays);
        EXPECT_GT (energy, 1.0e-3);
    }
};

TEST_F (StrayNoteOffs, EndNothingAndPlayNothing)
{
    // The cases that use this set-up are the ones named "Solo".
    const auto solo = [] (TaliqAudioProcessor& p) { p.playMode = 43; };
    // Each chord-mode case sends this as its own first step, with nine silent blocks after it
    // before the chord keys come.
    const auto enterChordMode = std::vector<juce::MidiMessage> { juce::MidiMessage::noteOn (1, 19, (juce::uint8) 40) };

    // In "keys 45 and 46 outside PC 4" the last step is `off (45, strayVelocity)`, so only `heard`
    // gets it even though key 45 was struck, and the two must still render alike.
    const StrayCase cases[] = {
        { "Solo: a played key's beside a held one", solo,
          { { on (60) }, { stray (64) }, { off (60) } } },
        { "Solo: the key just let go, its note still ringing out", solo,
          { { on (60) }, { off (60), stray (60) }, { stray (60) } } },
        { "Solo: a key struck twice sends its second note-off", solo,
          { { on (60) }, { on (60) }, { off (60) }, { off (60, strayVelocity) } } },
        { "acoustic guitar, nothing held: no release noise", [] (TaliqAudioProcessor& p) { p.playMode = 43; p.guitarType = 3; },
          { { on (60) }, { off (60) }, { stray (64) }, { stray (52) } } },
        { "PC, the pedal down: the chord rings on", [] (TaliqAudioProcessor& p) { p.playMode = 36; },
          { { cc (64, 127), on (52) }, { off (52) }, { stray (52) }, { cc (64, 0) } } },
        { "Solo, two keys ringing: the Slide key's", solo,
          { { on (55) }, { on (60) }, { stray (22) }, { off (55), off (60) } } },
        { "the Slide key and a key held: a stray off, then a key slid to at the same tick", solo,
          { { on (22) }, { on (60) }, { stray (50), on (64) }, {}, { off (64), off (60), off (22) } } },
        { "a unison bend: another key's", [] (TaliqAudioProcessor& p) { p.playMode = 43; *p.isAutoUnisonBend = true; },
          { { on (71), on (72) }, { stray (60) }, { off (71), off (72) } } },
        { "keys 45 and 46 outside PC 4", solo,
          { { on (60) }, { stray (45), stray (46) }, { on (45), off (60) }, { off (45, strayVelocity) } } },
        { "a mode key and a string key", solo,
          { { on (43) }, { on (60) }, { stray (41), stray (24) }, { on (64) }, { off (43), off (60), off (64) } } },
        { "chord mode: a muted strum key's while a strum rings after its key", [] (TaliqAudioProcessor&) {},
          { enterChordMode, { on (48), on (52), on (55) }, { on (72) }, { off (72) }, { stray (77) }, { stray (74) } } },
        { "chord mode: a chord key's before the chord is completed", [] (TaliqAudioProcessor&) {},
          { enterChordMode, { on (48), on (52) }, { stray (55) }, { on (55) }, { on (72) }, { off (72) } } },
        { "chord mode: a single-string key's and a stop key's while the strings ring", [] (TaliqAudioProcessor&) {},
          { enterChordMode, { on (48), on (52), on (55) }, { on (72) }, { off (72), stray (84) }, { stray (64) } } },
    };

    for (const auto& c : cases)
        expectStraysChangeNothing (c);
}
} // namespace
