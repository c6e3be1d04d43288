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

inline void appendBigEndian (MidiBytes& bytes, juce::uint32 value, int size)
{
    for (int i = size; --i >= 0;)
        bytes.push_back ((juce::uint8) (value >> (8 * i)));
}

// A chunk: its 4-character tag, the length of its body and its body.
inline MidiBytes chunk (const char* tag, const MidiBytes& body)
{
    MidiBytes bytes (tag, tag + 4);
    appendBigEndian (bytes, (juce::uint32) body.size(), 4);
    bytes.insert (bytes.end(), body.begin(), body.end());
    return bytes;
}

// A header chunk of this format and count of tracks, its ticks divided as `division` says (ticks a
// quarter note, or SMPTE timing with its top bit set).
inline MidiBytes headerChunk (int format, int tracks, juce::uint16 division)
{
    MidiBytes fields;
    appendBigEndian (fields, (juce::uint32) format, 2);
    appendBigEndian (fields, (juce::uint32) tracks, 2);
    appendBigEndian (fields, division, 2);
    return chunk ("MThd", fields);
}

// A track chunk's body: its events in time order, each after its delta time (seven bits a byte,
// every byte but the last with its top bit set), then its end event where they do not end in one.
inline MidiBytes trackBody (const std::vector<TrackEventBytes>& track)
{
    MidiBytes body;
    int tick = 0;

    for (const auto& event : track)
    {
        auto delta = (juce::uint32) (event.tick - tick);
        MidiBytes reversed { (juce::uint8) (delta & 0x7f) };

        while ((delta >>= 7) != 0)
            reversed.push_back ((juce::uint8) ((delta & 0x7f) | 0x80));

        body.insert (body.end(), reversed.rbegin(), reversed.rend());
        body.insert (body.end(), event.bytes.begin(), event.bytes.end());
        tick = event.tick;
    }

    if (track.empty() || track.back().bytes != MidiBytes { 0xff, 0x2f, 0 })
        body.insert (body.end(), { 0, 0xff, 0x2f, 0 });

    return body;
}

// A format-1 file of these tracks, each in time order and ended.
inline juce::MemoryBlock standardMidiFile (const TracksOfEvents& tracks, juce::uint16 division)
{
    auto file = headerChunk (1, (int) tracks.size(), division);

    for (const auto& track : tracks)
    {
        const auto trackChunk = chunk ("MTrk", trackBody (track));
        file.insert (file.end(), trackChunk.begin(), trackChunk.end());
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
