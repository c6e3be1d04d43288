// How the render tool hands a MIDI file's controllers to the instrument: each at its own sample and
// in the file's order among the notes, every value kept, so that a song plays the same at any
// --block. JUCE's VST3 host, which the tool's is built from, handed each as a change of a parameter:
// one value a block, at the block's start, ahead of the block's notes.

#include "MidiFileBytes.h"
#include "RenderToolSupport.h"
#include "SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace
{
using namespace taliq::test::render;
using taliq::render::MidiBytes;
using taliq::render::TrackEventBytes;

// A tick is a millisecond: 500 a quarter note at the 120 bpm of a file without a tempo.
constexpr juce::uint16 ticksPerQuarter = 500;

// The block sizes each song is rendered at. The events a case is about fall inside one block of
// 512 and of 2048 samples (at 48 kHz, from 1013.3 ms for the tap, from 512 ms for the others), and
// in blocks of their own at 64.
const int blockSizes[] = { 64, 512, 2048 };

// Below the instrument's release noise (-51 dB) a note is let go; a note held sounds far above the
// level it reaches then, and so does a chord ringing.
constexpr double silentLevel = 0.003, soundingLevel = 0.02;

// Expects a level measured at this block size to sound, and to be within the few dB one render's
// level strays from the next of the level at the first size, which it keeps.
void expectSoundingAsAtTheFirstSize (double level, int blockSize, double& atTheFirstSize, const char* fault)
{
    EXPECT_GT (level, soundingLevel) << fault;

    if (blockSize == blockSizes[0])
        atTheFirstSize = level;
    else
        EXPECT_NEAR (20.0 * std::log10 (level / atTheFirstSize), 0.0, 6.0) << "rms " << level << " against " << atTheFirstSize;
}

MidiBytes on (int key, int velocity = 100) { return { 0x90, (juce::uint8) key, (juce::uint8) velocity }; }
MidiBytes off (int key) { return { 0x80, (juce::uint8) key, 0 }; }
MidiBytes pedal (bool down) { return { 0xb0, 64, (juce::uint8) (down ? 127 : 0) }; }
MidiBytes wheel (int value) { return { 0xe0, (juce::uint8) (value & 0x7f), (juce::uint8) (value >> 7) }; }

class RenderToolControllers : public RenderTool
{
protected:
    // The events, in time order (at one tick in the order given), rendered at this block size with
    // the humanizer at its least.
    StereoWav render (const std::vector<TrackEventBytes>& events, int blockSize, juce::StringArray options = {})
    {
        const auto midi = folder().getChildFile ("song.mid"), out = folder().getChildFile ("song.wav");
        const auto bytes = taliq::render::standardMidiFile ({ events }, ticksPerQuarter);
        EXPECT_TRUE (midi.replaceWithData (bytes.getData(), bytes.getSize()));
        options.addArray ({ "--midi", midi.getFullPathName(), "--block", juce::String (blockSize), "--tail", "0.3", "--out",
                            out.getFullPathName(), "--param", "humanizerSound=0", "--param", "humanizerOffSet=0" });
        const auto output = runRenderTool (options).output;
        EXPECT_FALSE (output.contains ("warning")) << output;
        return readStereoWav (out);
    }
};

// A note let go while the pedal is down rings on until the pedal lifts; one let go before the pedal
// comes down stops. Each pair falls inside one block of 512 and of 2048 samples. The pedal came at
// the block's start, ahead of the note-off: a pedal 5 ms after the off held the note in blocks of
// 512 and 2048, and one written after the off at its tick held it at every block size.
TEST_F (RenderToolControllers, APedalHoldsANoteLetGoAfterItAndNoneLetGoBefore)
{
    struct Case
    {
        const char* what;
        std::vector<TrackEventBytes> pair; // the pedal's press and the note-off, in the file's order
        bool held;
    };

    const Case cases[] = {
        { "the pedal 5 ms after the note-off", { { 513, off (52) }, { 518, pedal (true) } }, false },
        { "the pedal after the note-off at its tick", { { 513, off (52) }, { 513, pedal (true) } }, false },
        { "the pedal before the note-off at its tick", { { 513, pedal (true) }, { 513, off (52) } }, true },
        { "the pedal 5 ms before the note-off", { { 513, pedal (true) }, { 518, off (52) } }, true },
    };

    for (const auto& c : cases)
    {
        std::vector<TrackEventBytes> events { { 100, on (52) } };
        events.insert (events.end(), c.pair.begin(), c.pair.end());
        events.push_back ({ 2000, pedal (false) });
        double heldAtTheFirstSize = 0.0;

        for (const auto blockSize : blockSizes)
        {
            SCOPED_TRACE (juce::String (c.what) + ", block " + juce::String (blockSize));
            const auto wav = render (events, blockSize);
            EXPECT_GT (wav.levelBetween (0.15, 0.5), soundingLevel) << "the note does not sound";

            // From well after the note-off's release to the pedal's lift.
            const auto after = wav.levelBetween (0.75, 1.95);

            if (! c.held)
            {
                EXPECT_LT (after, silentLevel) << "the note is held";
                continue;
            }

            expectSoundingAsAtTheFirstSize (after, blockSize, heldAtTheFirstSize, "the note is not held");
        }
    }
}

// In chord mode the pedal lets the old chord ring into the next: a pedal pressed and lifted inside
// one block, around a change of chord, keeps the strummed C sounding until the next strum, a second
// later. The pedal reached the instrument as its last value alone, lifted: in blocks of 512 and
// 2048 the C stopped at the change, and the second before the strum was silent.
TEST_F (RenderToolControllers, APedalTappedInsideOneBlockLetsTheChordRingIntoTheNext)
{
    std::vector<TrackEventBytes> events { { 0, on (19, 40) }, { 20, off (19) } };

    for (const auto key : { 36, 40, 43 })
        events.push_back ({ 200, on (key, 90) });

    events.insert (events.end(), { { 300, on (72) }, { 400, off (72) }, { 1014, pedal (true) } });

    // C let go and A minor held, at one tick, between the press and the lift.
    for (const auto key : { 36, 40, 43 })
        events.push_back ({ 1018, off (key) });

    for (const auto key : { 45, 48, 52 })
        events.push_back ({ 1018, on (key, 90) });

    events.insert (events.end(), { { 1022, pedal (false) }, { 2000, on (72) }, { 2100, off (72) } });

    for (const auto key : { 45, 48, 52 })
        events.push_back ({ 2600, off (key) });

    double ringingAtTheFirstSize = 0.0;

    for (const auto blockSize : blockSizes)
    {
        SCOPED_TRACE ("block " + juce::String (blockSize));
        const auto wav = render (events, blockSize);
        expectSoundingAsAtTheFirstSize (wav.levelBetween (1.1, 1.95), blockSize, ringingAtTheFirstSize, "the C stopped at the change");
    }
}

// A pitch-wheel lane of a point a millisecond bends a held A (a single note, in "Solo") up to the
// top of the wheel, two semitones: each block size plays the bend the lane draws. The instrument
// bends once a block, to the value the block ends on, so halfway up the lane a block of 2048 samples
// is at most 43 ms (0.09 semitone) ahead of one of 64. (The note starts a little sharp, and is still
// settling halfway.) One value a block at its start, as JUCE's host handed the wheel, bent the same:
// what this holds is that the wheel still arrives, and in full, as events among the notes.
TEST_F (RenderToolControllers, APitchWheelLaneBendsAsItIsDrawnAtEveryBlockSize)
{
    constexpr int key = 57;
    std::vector<TrackEventBytes> events { { 0, on (43) }, { 10, off (43) }, { 100, on (key) } };

    for (int tick = 500; tick <= 1500; ++tick)
        events.push_back ({ tick, wheel (8192 + (16383 - 8192) * (tick - 500) / 1000) });

    events.push_back ({ 2100, off (key) });

    // Semitones from the key's own pitch, over a stretch (from and to, in seconds).
    const auto bendOf = [] (const StereoWav& wav, double from, double to)
    {
        const auto* samples = wav.samples.getReadPointer (0);
        const std::vector<float> stretch (samples + (int) (from * wav.sampleRate), samples + (int) (to * wav.sampleRate));
        return 12.0 * std::log2 (taliq::test::estimateFundamental (stretch, wav.sampleRate, 80.0) / taliq::test::pitchRuleHz (key));
    };

    double halfwayAtTheFirstSize = 0.0;

    for (const auto blockSize : blockSizes)
    {
        SCOPED_TRACE ("block " + juce::String (blockSize));
        const auto wav = render (events, blockSize, { "--param", "pbUp=2" });
        ASSERT_GE (wav.samples.getNumSamples(), (int) (2.0 * wav.sampleRate));

        EXPECT_NEAR (bendOf (wav, 1.7, 2.0), 2.0, 0.1) << "at the top of the lane";
        const auto halfway = bendOf (wav, 0.95, 1.05);

        if (blockSize == blockSizes[0])
        {
            halfwayAtTheFirstSize = halfway;
            EXPECT_NEAR (halfway, 1.0, 0.3) << "halfway up the lane";
        }
        else
        {
            EXPECT_NEAR (halfway, halfwayAtTheFirstSize, 0.1) << "halfway up the lane";
        }
    }
}

// The pedal acts when it changes. "Solo", eight notes of 450 ms from 0.5 s under the pedal: 0.3 s
// after the last note-off the last note rings on as under a single press, however the file's pedal
// lane repeats; one release ends the ring; a lane that keeps the pedal up plays as no pedal. A
// lane repeating 127 every millisecond, or one second press after the last note-off, cut the ring
// (to digital silence).
TEST_F (RenderToolControllers, ThePedalActsWhenItChangesNotAtEveryMessage)
{
    constexpr int pedalAt = 400, lastNoteOff = 4450, laneEnd = 5000;

    // Each song lasts to the lane's end: expression at its full value, as it already is, marks it.
    const auto eightNotes = []
    {
        std::vector<TrackEventBytes> events { { 0, on (43) }, { 10, off (43) }, { laneEnd, { 0xb0, 11, 127 } } };

        for (int n = 0; n < 8; ++n)
        {
            events.push_back ({ 500 + 500 * n, on (52 + 2 * n) });
            events.push_back ({ 950 + 500 * n, off (52 + 2 * n) });
        }

        std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.tick < b.tick; });
        return events;
    };

    const auto lane = [] (int (*valueAt) (int k))
    {
        std::vector<TrackEventBytes> events;

        for (int tick = pedalAt; tick < laneEnd; ++tick)
            events.push_back ({ tick, { 0xb0, 64, (juce::uint8) valueAt (tick - pedalAt) } });

        return events;
    };

    struct Case
    {
        const char* what;
        std::vector<TrackEventBytes> pedalEvents;
        bool rings;
    };

    const Case cases[] = {
        { "one press", { { pedalAt, pedal (true) } }, true },
        { "127 repeated every millisecond", lane ([] (int) { return 127; }), true },
        { "a second press 10 ms after the last note-off", { { pedalAt, pedal (true) }, { lastNoteOff + 10, pedal (true) } }, true },
        { "values rising from 64 to 127 every millisecond", lane ([] (int k) { return 64 + k % 64; }), true },
        { "one press, then one release after the last note-off", { { pedalAt, pedal (true) }, { lastNoteOff + 50, pedal (false) } },
          false },
        { "0 repeated every millisecond", lane ([] (int) { return 0; }), false },
    };

    // From 0.3 s after the last note-off.
    const auto ringOf = [] (const StereoWav& wav) { return wav.levelBetween (4.75, 4.95); };

    for (const auto blockSize : blockSizes)
    {
        const auto withoutPedal = ringOf (render (eightNotes(), blockSize));

        std::optional<double> onePress;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + ", block " + juce::String (blockSize));
            auto events = eightNotes();
            events.insert (events.end(), c.pedalEvents.begin(), c.pedalEvents.end());
            std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.tick < b.tick; });
            const auto ring = ringOf (render (events, blockSize));

            if (! onePress.has_value())
            {
                onePress = ring;
                ASSERT_GT (ring, soundingLevel) << "a single press holds no ring";
                ASSERT_LT (withoutPedal, 0.03 * ring) << "the notes ring without the pedal";
            }

            if (c.rings)
                EXPECT_GT (ring, 0.5 * *onePress) << "the ring the pedal holds is cut";
            else
                EXPECT_LT (ring, 0.03 * *onePress) << "a ring after the pedal is up";
        }
    }
}
} // namespace
