// What a controller lane costs a render: the CPU time taliq-render reports for the instrument over a
// minute of notes, alone and under a lane of one event a millisecond (expression, CC 11, the pitch
// wheel, and the sustain pedal repeating its value), each event handed to the instrument at its own
// sample. Prints seconds, the best of three renders, and each lane's ratio to the same notes without
// it, at blocks of 64, 512 and 2048 samples.
//
//   taliq-bench-controllers
//
// It runs the taliq-render built beside it, or the program TALIQ_RENDER_TOOL names.

#include "MidiFileBytes.h"
#include "BenchSteps.h"
#include "ChildRun.h"
#include "ScratchHome.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

namespace
{
using namespace taliq::bench;
using namespace taliq::render;

// A tick is a millisecond: 500 a quarter note at 120 bpm.
constexpr juce::uint16 ticksPerQuarter = 500;
constexpr int songTicks = 60000;

// Eighth notes for a minute, up and down a two-octave scale from the low E, each let go as the
// next is struck, with the lane's events beside them (none, where `laneEvent` gives none).
std::vector<TrackEventBytes> song (const std::function<std::optional<MidiBytes> (int tick)>& laneEvent)
{
    static constexpr int scale[] = { 52, 54, 55, 57, 59, 60, 62, 64, 66, 67, 69, 71, 72, 74,
                                     76, 74, 72, 71, 69, 67, 66, 64, 62, 60, 59, 57, 55, 54 };
    const auto key = [] (size_t note) { return (juce::uint8) scale[note % std::size (scale)]; };
    std::vector<TrackEventBytes> events;
    size_t note = 0;

    for (int tick = 0; tick < songTicks; ++tick)
    {
        if (tick % 250 == 0)
        {
            if (note > 0)
                events.push_back ({ tick, { 0x80, key (note - 1), 0 } });

            events.push_back ({ tick, { 0x90, key (note++), 100 } });
        }

        if (auto event = laneEvent (tick))
            events.push_back ({ tick, std::move (*event) });
    }

    events.push_back ({ songTicks, { 0x80, key (note - 1), 0 } });
    return events;
}

// The plug-in's CPU seconds taliq-render reports for the file at this block size, the best of three
// renders; a render that fails stops the benchmark, naming the case and what the tool said. A
// render fails that does not exit 0, a crash after its report among them.
double cpuSeconds (const juce::File& midi, const char* name, int blockSize)
{
    const auto render = "render of \"" + juce::String (name) + "\" in blocks of " + juce::String (blockSize);
    const auto tool = juce::SystemStats::getEnvironmentVariable ("TALIQ_RENDER_TOOL", TALIQ_RENDER_TOOL);
    double best = 0.0;

    for (int run = 0; run < 3; ++run)
    {
        const auto ran = runToTheEnd ({ tool, "--midi", midi.getFullPathName(), "--tail", "0", "--block", juce::String (blockSize) },
                                      600000);
        const auto output = ran.output.trimEnd();

        if (! ran.exitedWith (0))
            throw StepFailed (render + " failed: " + tool + " " + ran.howItEnded() + (ran.started ? ":\n" + output : juce::String()));

        if (! output.contains ("\ncpu: "))
            throw StepFailed (render + " failed: " + tool + " printed no CPU time:\n" + output);

        const auto seconds = output.fromFirstOccurrenceOf ("\ncpu: ", false, false).getDoubleValue();
        best = run == 0 ? seconds : std::min (best, seconds);
    }

    return best;
}

void measure()
{
    // The tool installs the factory presets in the user's documents folder: keep that in a scratch home.
    const ScratchHome home ("taliq-bench-controllers");

    struct Song
    {
        const char* name;
        std::function<std::optional<MidiBytes> (int tick)> laneEvent;
        int without;   // the song that is the same notes without the lane; -1 for none
    };

    const auto none = [] (int) { return std::optional<MidiBytes>(); };
    const auto pedal = [] (juce::uint8 value) { return std::optional<MidiBytes> ({ 0xb0, 64, value }); };

    // Expression swells from 64 to 127 and back every two seconds; the wheel sways a quarter of its
    // range up and down every second. The pedal lanes repeat one value, as a drawn lane or a
    // keyboard sending its pedal all the while does: up throughout, or down from the first tick,
    // against the same pedal pressed once.
    Song songs[] = {
        { "notes alone", none, -1 },
        { "+ CC 11 lane",
          [] (int tick) { return std::optional<MidiBytes> ({ 0xb0, 11, (juce::uint8) (64 + std::abs (tick % 2000 - 1000) * 63 / 1000) }); },
          0 },
        { "+ pitch-wheel lane",
          [] (int tick)
          {
              const auto value = 8192 + (int) std::lround (4095.0 * std::sin (juce::MathConstants<double>::twoPi * tick / 1000.0));
              return std::optional<MidiBytes> ({ 0xe0, (juce::uint8) (value & 0x7f), (juce::uint8) (value >> 7) });
          },
          0 },
        { "+ CC 64 = 0 lane", [pedal] (int) { return pedal (0); }, 0 },
        { "pedal pressed once", [pedal, none] (int tick) { return tick == 0 ? pedal (127) : none (tick); }, -1 },
        { "+ CC 64 = 127 lane", [pedal] (int) { return pedal (127); }, 4 },
    };

    juce::File files[std::size (songs)];

    for (size_t i = 0; i < std::size (songs); ++i)
    {
        const auto bytes = standardMidiFile ({ song (songs[i].laneEvent) }, ticksPerQuarter);
        files[i] = home.folder.getChildFile ("song" + juce::String ((int) i) + ".mid");
        writeFile (files[i], bytes);
    }

    std::printf ("a minute of eighth notes (240 notes) at 48 kHz; a lane is 60,000 events, one a millisecond\n");

    for (const auto blockSize : { 64, 512, 2048 })
    {
        std::printf ("blocks of %d\n", blockSize);
        double seconds[std::size (songs)];

        for (size_t i = 0; i < std::size (songs); ++i)
        {
            seconds[i] = cpuSeconds (files[i], songs[i].name, blockSize);
            std::printf ("  %-20s %8.3f s", songs[i].name, seconds[i]);

            if (const auto without = songs[i].without; without >= 0)
                std::printf ("  (%4.2fx %s)", seconds[i] / seconds[without], songs[without].name);

            std::printf ("\n");
            std::fflush (stdout);
        }
    }
}
} // namespace

int main()
{
    return runBenchmark ("taliq-bench-controllers", measure);
}
