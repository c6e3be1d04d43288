// How long taliq-render takes to read a standard MIDI file, by the shape of the file: a DAW's
// many-track song with an expression lane drawn in every track against the same events in one track,
// a dense tempo map, a part doubled in as many tracks as a header counts, and hundreds of thousands of
// note events at one tick. Prints milliseconds, the best of three reads of the file's bytes (no disk).
//
//   taliq-bench-midi [--write FOLDER]
//
// --write also saves the songs into FOLDER (song-16-tracks.mid, song-1-track.mid and
// song-notes-only.mid, the same notes without the lanes), for timing whole renders with taliq-render.

#include "BenchSteps.h"
#include "MidiFileBytes.h"
#include "RenderMidiFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace taliq::bench;
using namespace taliq::render;
using Event = TrackEventBytes;

constexpr int ticksPerQuarter = 480; // at 120 bpm, 960 ticks a second

juce::MemoryBlock midiFile (const TracksOfEvents& tracks)
{
    return standardMidiFile (tracks, ticksPerQuarter);
}

// Five minutes at 120 bpm: 600 notes, a quarter note each, shared round the tracks, and in each track
// (where `lanes`) an expression controller (CC 11) drawn at 96 points a second.
TracksOfEvents song (int trackCount, bool lanes)
{
    constexpr int seconds = 300, ticksPerSecond = 2 * ticksPerQuarter, laneStep = 10, notes = 600;
    TracksOfEvents tracks ((size_t) trackCount);

    for (int track = 0; track < trackCount; ++track)
    {
        std::map<int, std::vector<MidiBytes>> byTick;

        for (int note = track; note < notes; note += trackCount)
        {
            const auto start = note * seconds * ticksPerSecond / notes;
            const auto key = (juce::uint8) (40 + note % 36);
            byTick[start].push_back ({ 0x90, key, 100 });
            byTick[start + ticksPerQuarter].push_back ({ 0x80, key, 0 });
        }

        if (lanes)
            for (int tick = track; tick < seconds * ticksPerSecond; tick += laneStep)
                byTick[tick].push_back ({ 0xb0, 11, (juce::uint8) (64 + (tick / laneStep) % 64) });

        for (auto& [tick, events] : byTick)
            for (auto& bytes : events)
                tracks[(size_t) track].push_back ({ tick, std::move (bytes) });
    }

    return tracks;
}

// As many tempo events, in a track of their own, as notes beside them in another.
TracksOfEvents tempoMap (int count)
{
    TracksOfEvents tracks (2);

    for (int i = 0; i < count; ++i)
    {
        const auto microseconds = (juce::uint32) (400000 + 1000 * (i % 200));
        tracks[0].push_back ({ i * 60, { 0xff, 0x51, 3, (juce::uint8) (microseconds >> 16), (juce::uint8) (microseconds >> 8),
                                         (juce::uint8) microseconds } });
        tracks[1].push_back ({ i * 60, { 0x90, 52, 100 } });
        tracks[1].push_back ({ i * 60 + 30, { 0x80, 52, 0 } });
    }

    return tracks;
}

// One key on channel 1 doubled in each of `trackCount` tracks: struck, then struck again `repeats`
// times, each repeat's on before the last note's off at one tick, so that at each such tick every
// track holds the key and each track's off ends its own note.
TracksOfEvents doubledPart (int trackCount, int repeats)
{
    TracksOfEvents tracks ((size_t) trackCount);
    const MidiBytes press { 0x90, 52, 100 }, release { 0x80, 52, 0 };

    for (auto& track : tracks)
    {
        track.push_back ({ 0, press });

        for (int repeat = 1; repeat <= repeats; ++repeat)
        {
            track.push_back ({ repeat * ticksPerQuarter, press });
            track.push_back ({ repeat * ticksPerQuarter, release });
        }

        track.push_back ({ (repeats + 1) * ticksPerQuarter, release });
    }

    return tracks;
}

// `count` note events at one tick spread over 16 tracks, all on channel 1: each track holds 48 keys
// from the tick before, and at the tick lets each go and strikes it again in turn, round the keys,
// so that every key is held by every track and has thousands of note events there.
TracksOfEvents crowdedTick (int count)
{
    constexpr int trackCount = 16, keys = 48;
    TracksOfEvents tracks (trackCount);

    for (int track = 0; track < trackCount; ++track)
    {
        auto& events = tracks[(size_t) track];

        for (int key = 0; key < keys; ++key)
            events.push_back ({ 0, { 0x90, (juce::uint8) (40 + key), 100 } });

        for (int i = 0; i < count / trackCount; ++i)
            events.push_back ({ ticksPerQuarter, { (juce::uint8) (i % 2 == 0 ? 0x80 : 0x90), (juce::uint8) (40 + (i / 2) % keys), 100 } });

        for (int key = 0; key < keys; ++key)
            events.push_back ({ 2 * ticksPerQuarter, { 0x80, (juce::uint8) (40 + key), 0 } });
    }

    return tracks;
}

// The best of three reads, in milliseconds, and how many events the file played; a file the reader
// refuses stops the benchmark with the reader's words.
std::pair<double, int> timeOfReading (const char* what, const juce::MemoryBlock& file)
{
    double best = 1.0e30;
    int events = 0;

    for (int run = 0; run < 3; ++run)
    {
        juce::String error;
        const auto start = std::chrono::steady_clock::now();
        const auto performance = readStandardMidiFile (file, "song.mid", error);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;

        if (! performance.has_value())
            throw StepFailed ("reading \"" + juce::String (what) + "\" failed: " + error);

        best = std::min (best, took.count());
        events = performance->events.getNumEvents();
    }

    return { best, events };
}

void print (const char* what, const juce::MemoryBlock& file)
{
    const auto [milliseconds, events] = timeOfReading (what, file);
    std::printf ("%-44s %8d events %10.1f ms\n", what, events, milliseconds);
    std::fflush (stdout);
}

void measure (const char* writeFolder)
{
    const auto sixteen = song (16, true);
    const auto sixteenFile = midiFile (sixteen), oneFile = midiFile (asOneTrack (sixteen));
    const auto notesFile = midiFile (song (16, false));

    if (writeFolder != nullptr)
    {
        const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (writeFolder));

        // The system's reason for the folder itself: "Not a directory" where a file stands in its path.
        if (std::error_code error; ! std::filesystem::create_directories (folder.getFullPathName().toStdString(), error) && error)
            throw StepFailed ("cannot make the folder " + folder.getFullPathName() + ": " + error.message());

        writeFile (folder.getChildFile ("song-16-tracks.mid"), sixteenFile);
        writeFile (folder.getChildFile ("song-1-track.mid"), oneFile);
        writeFile (folder.getChildFile ("song-notes-only.mid"), notesFile);
    }

    print ("5-minute song, 16 tracks with a CC 11 lane", sixteenFile);
    print ("the same events in 1 track", oneFile);
    print ("its notes only, 16 tracks", notesFile);

    for (const auto count : { 5000, 10000, 20000, 40000 })
        print (("tempo map of " + std::to_string (count) + " beside as many notes").c_str(), midiFile (tempoMap (count)));

    print ("a part doubled in 65,535 tracks, 4 repeats", midiFile (doubledPart (65535, 4)));
    print ("the same in 16 tracks", midiFile (doubledPart (16, 4)));
    print ("400,000 note events at one tick, 16 tracks", midiFile (crowdedTick (400000)));
}
} // namespace

int main (int argc, char** argv)
{
    const bool writes = argc == 3 && std::string (argv[1]) == "--write";

    if (argc != 1 && ! writes)
    {
        std::fprintf (stderr, "usage: taliq-bench-midi [--write FOLDER]\n");
        return 1;
    }

    return runBenchmark ("taliq-bench-midi", [&] { measure (writes ? argv[2] : nullptr); });
}
