#pragma once

// The bytes of a standard MIDI file made from events, for the MIDI reader's tests and benchmark:
// the render tool itself reads such files and writes none.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

namespace taliq::render
{
using MidiBytes = std::vector<juce::uint8>;

// An event of a track: its tick and its bytes.
struct TrackEventBytes
{
    int tick;
    MidiBytes bytes;
};

using TracksOfEvents = std::vector<std::vector<TrackEventBytes>>;

// A format-1 file of these tracks, each in time order and ended, its ticks divided as `division`
// says (ticks a quarter note, or SMPTE timing with its top bit set).
inline juce::MemoryBlock standardMidiFile (const TracksOfEvents& tracks, juce::uint16 division)
{
    const auto appendNumber = [] (MidiBytes& bytes, juce::uint32 value, int size)
    {
        for (int i = size; --i >= 0;)
            bytes.push_back ((juce::uint8) (value >> (8 * i)));
    };

    MidiBytes file { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1 };
    appendNumber (file, (juce::uint32) tracks.size(), 2);
    appendNumber (file, division, 2);

    for (const auto& track : tracks)
    {
        MidiBytes body;
        int tick = 0;

        for (const auto& event : track)
        {
            // A delta time, seven bits a byte, every byte but the last with its top bit set.
            auto delta = (juce::uint32) (event.tick - tick);
            MidiBytes reversed { (juce::uint8) (delta & 0x7f) };

            while ((delta >>= 7) != 0)
                reversed.push_back ((juce::uint8) ((delta & 0x7f) | 0x80));

            body.insert (body.end(), reversed.rbegin(), reversed.rend());
            body.insert (body.end(), event.bytes.begin(), event.bytes.end());
            tick = event.tick;
        }

        body.insert (body.end(), { 0, 0xff, 0x2f, 0 });
        file.insert (file.end(), { 'M', 'T', 'r', 'k' });
        appendNumber (file, (juce::uint32) body.size(), 4);
        file.insert (file.end(), body.begin(), body.end());
    }

    return { file.data(), file.size() };
}

// All the tracks' events in one track, at one tick in the order of the tracks.
inline TracksOfEvents asOneTrack (const TracksOfEvents& tracks)
{
    std::vector<TrackEventBytes> all;

    for (const auto& track : tracks)
        all.insert (all.end(), track.begin(), track.end());

    std::stable_sort (all.begin(), all.end(), [] (const TrackEventBytes& a, const TrackEventBytes& b) { return a.tick < b.tick; });
    return { all };
}
} // namespace taliq::render
