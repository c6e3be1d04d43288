// A chord progression played in chord mode through the built bundle: every string of each chord's
// voicing sounds at its pitch, the strums take their strings one after another, and the
// chord-change noise sounds between the chords.

#include "HostedTaliq.h"
#include "SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using taliq::test::HostedTaliq;
using taliq::test::testBlockSize;
using taliq::test::testSampleRate;

struct VoicedString
{
    int string, note;
};

// The chord keys, and the strings of the voicing the hand at the nut gives them: the open C and
// A minor, the F barre at the first fret and G over B (B, D, F, G held: the instrument names the
// G triad over its third, and strikes string 4 muted).
struct ProgressionChord
{
    const char* name;
    std::vector<int> keys;
    std::vector<VoicedString> sounding;   // strings 6 towards 1
    int strummed;                         // strings the strums take, muted ones included
};

const ProgressionChord progression[] = {
    { "C",    { 36, 40, 43 },     { { 5, 60 }, { 4, 64 }, { 3, 67 }, { 2, 72 }, { 1, 76 } },            5 },
    { "Am",   { 45, 48, 52 },     { { 5, 57 }, { 4, 64 }, { 3, 69 }, { 2, 72 }, { 1, 76 } },            5 },
    { "F",    { 41, 45, 48 },     { { 6, 53 }, { 5, 60 }, { 4, 65 }, { 3, 69 }, { 2, 72 }, { 1, 77 } }, 6 },
    { "G7/B", { 47, 50, 53, 55 }, { { 5, 59 }, { 3, 71 }, { 2, 74 }, { 1, 79 } },                       5 },
};

int singleStringKey (int string)
{
    const int keys[] = { 0, 93, 91, 89, 88, 86, 84 };
    return keys[string];
}

constexpr int blocksPerStrumStep = 12;   // CC 1 at 126: 0.129 s at 48 kHz in 512-sample blocks

class ChordProgression : public HostedTaliq
{
protected:
    struct Timed
    {
        int sample;
        juce::MidiMessage message;
    };

    std::vector<Timed> events;
    std::vector<float> out;

    // Whole blocks, so that strum steps fall at known samples.
    static int at (double seconds) { return (int) (seconds * testSampleRate) / testBlockSize * testBlockSize; }

    void add (double seconds, const juce::MidiMessage& message) { events.push_back ({ at (seconds), message }); }
    void press (double seconds, int key, int velocity = 100) { add (seconds, juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity)); }
    void release (double seconds, int key) { add (seconds, juce::MidiMessage::noteOff (1, key)); }

    void render (double seconds)
    {
        // The amplifier's drive would flatten every string that joins the strum into one level.
        taliq::host::setPlainValue (parameter ("is_ampAllBypass"), "true");
        plugin->enableAllBuses();
        plugin->prepareToPlay (testSampleRate, testBlockSize);
        std::stable_sort (events.begin(), events.end(), [] (const Timed& a, const Timed& b) { return a.sample < b.sample; });

        juce::AudioBuffer<float> buffer (2, testBlockSize);
        size_t next = 0;

        for (int start = 0; start < at (seconds); start += testBlockSize)
        {
            juce::MidiBuffer midi;

            for (; next < events.size() && events[next].sample < start + testBlockSize; ++next)
                midi.addEvent (events[next].message, events[next].sample - start);

            plugin->processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + testBlockSize);
        }
    }

    std::vector<float> stretch (int fromSample, double seconds) const
    {
        const auto from = (size_t) juce::jlimit (0, (int) out.size(), fromSample);
        const auto to = (size_t) juce::jlimit (0, (int) out.size(), fromSample + (int) (seconds * testSampleRate));
        return std::vector<float> (out.begin() + (long) from, out.begin() + (long) to);
    }

    // Power of one frequency in a Hann-windowed stretch (Goertzel).
    static double powerAt (const std::vector<float>& x, double hz)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * hz / testSampleRate;
        const double coefficient = 2.0 * std::cos (w);
        double s1 = 0.0, s2 = 0.0;

        for (size_t i = 0; i < x.size(); ++i)
        {
            const double hann = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) i / (double) x.size());
            const double s0 = hann * (double) x[i] + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }

        return s1 * s1 + s2 * s2 - coefficient * s1 * s2 + 1.0e-20;
    }

    static double pitchRatio (const std::vector<float>& x, int note)
    {
        return taliq::test::estimateFundamental (x, testSampleRate, 35.0) / taliq::test::pitchRuleHz (note);
    }
};

TEST_F (ChordProgression, StrumsSoundEveryStringOfEachVoicingAtItsPitch)
{
    struct Checks
    {
        int change, downStrum, upStrum;
        std::vector<int> plucks;
    };

    std::vector<Checks> checks;

    press (0.0, 19, 40);   // chord mode on
    release (0.01, 19);
    add (0.0, juce::MidiMessage::controllerEvent (1, 1, 126));

    double t = 0.3;
    const ProgressionChord* previous = nullptr;

    for (const auto& chord : progression)
    {
        Checks c;

        if (previous != nullptr)
            for (int key : previous->keys)
                release (t, key);

        for (int key : chord.keys)
            press (t, key, 90);

        c.change = at (t);

        // A down-stroke once the change noise has gone, then an up-stroke on stopped strings.
        press (t + 1.1, 72);
        release (t + 1.5, 72);
        c.downStrum = at (t + 1.1);
        press (t + 2.2, 64);
        release (t + 2.25, 64);
        press (t + 2.8, 73);
        release (t + 3.2, 73);
        c.upStrum = at (t + 2.8);
        t += 3.9;

        // Then each sounding string alone, after the stop key has damped the others.
        for (const auto& s : chord.sounding)
        {
            press (t, 64);
            release (t + 0.05, 64);
            press (t + 0.6, singleStringKey (s.string));
            release (t + 1.05, singleStringKey (s.string));
            c.plucks.push_back (at (t + 0.6));
            t += 1.1;
        }

        press (t, 64);
        release (t + 0.05, 64);
        t += 0.8;
        checks.push_back (c);
        previous = &chord;
    }

    render (t);

    for (size_t i = 0; i < checks.size(); ++i)
    {
        const auto& chord = progression[i];
        const auto& c = checks[i];
        SCOPED_TRACE (chord.name);

        // The change noise, out of silence.
        const double before = taliq::test::rms (stretch (c.change - (int) (0.15 * testSampleRate), 0.14));
        const double after = taliq::test::rms (stretch (c.change, 0.3));
        EXPECT_GT (after, 1.0e-4);
        EXPECT_GT (after, 4.0 * before);

        // Each sounding string joins the strokes at its step with its own pitch: the power at its
        // fundamental grows when it starts. Down-strokes take the strings from 6 towards 1,
        // up-strokes from 1; muted strings take their step without a pitch. In a down-stroke a
        // string an octave or a twelfth above one already ringing lands on that string's
        // harmonic, where its phase may as well cancel as add: the up-stroke hears it first.
        for (int strum : { c.downStrum, c.upStrum })
        {
            const bool down = strum == c.downStrum;
            const int lowest = chord.sounding.front().string;

            for (const auto& s : chord.sounding)
            {
                const bool onAHarmonic = std::any_of (chord.sounding.begin(), chord.sounding.end(), [&] (const VoicedString& below)
                {
                    const int interval = s.note - below.note;
                    return below.string > s.string && (interval == 12 || interval == 19 || interval == 24);
                });

                if (down && onAHarmonic)
                    continue;

                const int step = down ? lowest - s.string + 1 : s.string;
                const int onset = strum + step * blocksPerStrumStep * testBlockSize;
                const double hz = taliq::test::pitchRuleHz (s.note);
                const double gain = powerAt (stretch (onset + (int) (0.03 * testSampleRate), 0.095), hz)
                                    / powerAt (stretch (onset - (int) (0.095 * testSampleRate), 0.095), hz);
                EXPECT_GT (gain, 2.0) << (down ? "down" : "up") << "-stroke, string " << s.string;
            }
        }

        for (size_t s = 0; s < chord.sounding.size(); ++s)
        {
            // Half a semitone either way: a fresh pluck still glides down to its pitch.
            const auto window = stretch (c.plucks[s] + (int) (0.15 * testSampleRate), 0.35);
            EXPECT_GT (taliq::test::rms (window), 1.0e-4) << "string " << chord.sounding[s].string;
            EXPECT_NEAR (pitchRatio (window, chord.sounding[s].note), 1.0, 0.025) << "string " << chord.sounding[s].string;
        }
    }
}
} // namespace
