// taliq-render's built-in phrases, and the reading of standard MIDI files.

#include "RenderPerformances.h"
#include "RenderNames.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace taliq::render
{
Performance makeDemoPerformance()
{
    Performance demo;
    constexpr int channel = 1;
    constexpr juce::uint8 velocity = 100;

    auto addNote = [&demo] (int note, double start, double length)
    {
        demo.events.addEvent (juce::MidiMessage::noteOn (channel, note, velocity), start);
        demo.events.addEvent (juce::MidiMessage::noteOff (channel, note), start + length);
    };

    const int singleNotes[] = { 52, 55, 57, 59, 62, 64, 67, 69 };
    double time = 0.1;

    for (auto note : singleNotes)
    {
        addNote (note, time, 0.35);
        time += 0.4;
    }

    // A5 power chord: root, fifth and octave.
    time += 0.2;

    for (auto note : { 45, 52, 57 })
        addNote (note, time, 1.6);

    demo.events.updateMatchedPairs();
    return demo;
}

Performance makeChordDemoPerformance()
{
    Performance demo;
    constexpr int channel = 1;
    auto& e = demo.events;

    auto press = [&e] (int key, int velocity, double start, double length)
    {
        e.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) velocity), start);
        e.addEvent (juce::MidiMessage::noteOff (channel, key), start + length);
    };

    press (19, 40, 0.0, 0.05);
    e.addEvent (juce::MidiMessage::controllerEvent (channel, 1, 30), 0.0);

    const std::vector<std::vector<int>> chords = {
        { 36, 40, 43 },       // C
        { 45, 48, 52 },       // A minor
        { 41, 45, 48 },       // F
        { 47, 50, 53, 55 },   // G7 over B, played as G over B
    };

    double time = 0.2;

    for (const auto& keys : chords)
    {
        for (auto key : keys)
            press (key, 90, time, 1.9);

        press (72, 100, time + 0.25, 0.3);
        press (73, 80, time + 0.75, 0.3);
        press (72, 100, time + 1.25, 0.3);
        time += 2.0;
    }

    press (64, 100, time + 0.5, 0.1);
    demo.events.updateMatchedPairs();
    return demo;
}

Performance makeSoloStrumPerformance()
{
    Performance strum;
    constexpr int channel = 1;
    constexpr double held = 10.0;

    strum.events.addEvent (juce::MidiMessage::noteOn (channel, 43, (juce::uint8) 100), 0.0);
    strum.events.addEvent (juce::MidiMessage::noteOff (channel, 43), 0.001);

    const int keys[] { 47, 52, 57, 62, 67, 71, 76 };

    for (int k = 0; k < 7; ++k)
    {
        const double start = 0.002 + 0.01 * k;
        strum.events.addEvent (juce::MidiMessage::noteOn (channel, keys[k], (juce::uint8) 100), start);
        strum.events.addEvent (juce::MidiMessage::noteOff (channel, keys[k]), start + held);
    }

    strum.events.updateMatchedPairs();
    return strum;
}

void playOnChannel (Performance& performance, int channel)
{
    for (auto* event : performance.events)
        if (event->message.getChannel() > 0)
            event->message.setChannel (channel);
}

std::bitset<17> channelsWithNotes (const Performance& performance)
{
    std::bitset<17> channels;

    for (const auto* event : performance.events)
        if (event->message.isNoteOn())
            channels.set ((size_t) event->message.getChannel());

    return channels;
}

namespace
{
// The header chunk, "MThd", its length and at least its format, track count and division: at the
// start of the file, or at one of the first eight 4-byte steps into a RIFF wrapper (RMID), as
// JUCE's reader finds it.
constexpr size_t headerFields = 6;

size_t headerChunkAt (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto isAt = [&] (size_t at, const char* tag) { return at + 4 <= bytes.getSize() && std::memcmp (data + at, tag, 4) == 0; };

    if (isAt (0, "MThd"))
        return 0;

    if (isAt (0, "RIFF"))
        for (size_t at = 4; at <= 32; at += 4)
            if (isAt (at, "MThd"))
                return at;

    return std::string::npos;
}

juce::uint32 bigEndianAt (const juce::MemoryBlock& bytes, size_t at, size_t size)
{
    juce::uint32 value = 0;

    for (size_t i = 0; i < size; ++i)
        value = (value << 8) | (juce::uint8) bytes[at + i];

    return value;
}

// "1 byte", "2 bytes".
juce::String countOfBytes (int count)
{
    return juce::String (count) + (count == 1 ? " byte" : " bytes");
}

// A tempo event holds three bytes, the microseconds of a quarter note. JUCE's reader keeps one of any
// other length, and its tempo and its conversion of ticks to seconds take three bytes from where the
// event's data starts, past its end: eight notes after "FF 51 00" rendered 0 s, and another file
// played at 14 bpm, for a length that changed from run to run. Such an event holds no tempo, so the
// file is played without it, at the tempo before it, and one warning names the first.
juce::MidiFile withoutTemposOfNoTempo (const juce::MidiFile& read, const juce::String& shown, juce::StringArray& warnings)
{
    constexpr int tempoBytes = 3;
    juce::MidiFile played (read);
    played.clear();
    juce::String first;
    int skipped = 0;

    for (int track = 0; track < read.getNumTracks(); ++track)
    {
        juce::MidiMessageSequence kept;

        for (const auto* event : *read.getTrack (track))
        {
            const auto& message = event->message;

            if (! message.isTempoMetaEvent() || message.getMetaEventLength() == tempoBytes)
            {
                kept.addEvent (message);
                continue;
            }

            if (skipped++ == 0)
                first = shown + " has a tempo event of " + countOfBytes (message.getMetaEventLength()) + " at track "
                        + juce::String (track + 1) + ", tick " + juce::String ((juce::int64) message.getTimeStamp())
                        + ", which holds no tempo (a tempo takes " + juce::String (tempoBytes) + " bytes); ";
        }

        played.addTrack (kept);
    }

    if (skipped == 1)
        warnings.add (first + "it is skipped");
    else if (skipped > 1)
        warnings.add (first + "it and " + juce::String (skipped - 1) + " more like it are skipped");

    return played;
}

void appendBigEndian (juce::MemoryBlock& bytes, juce::uint32 value)
{
    const juce::uint8 form[] = { (juce::uint8) (value >> 24), (juce::uint8) (value >> 16), (juce::uint8) (value >> 8),
                                 (juce::uint8) value };
    bytes.append (form, sizeof (form));
}

// One track chunk's events, read as the standard stores them and written anew for JUCE's reader,
// which finds where a system-exclusive event ends by its bytes, not its length: it took one to end at
// its first byte of a status and an F7 event to be that byte alone, and read what followed as delta
// times and notes (a divided one before a note left a file that played no note, and an escape before
// it rendered 17.5 s). Each event is found where that reader finds it, its running status kept across
// meta and system-exclusive events as it keeps it, and written on after its own delta time (summed,
// delta times could outgrow their four bytes): meta and channel events byte for byte, and each
// system-exclusive packet or escape as an empty sequencer-specific meta event, which the tool drops:
// the instrument reads no system-exclusive event. Where that reader stops the track, the rest is
// written on as it is.
//
// The reader also cuts a meta event that says it is longer than what is left of its track to what is
// left, and the track ends there: a tempo event that said it held 127 bytes with 2 left was read as
// one of 2 bytes, skipped, and the file played. A meta or system-exclusive event longer than what is
// left, or whose length is itself cut off or written in more bytes than the standard allows, and a
// channel event with fewer data bytes left than its status takes, tell of a track cut off: why, else
// "".
juce::String writeTrackForJuce (const juce::uint8* data, int size, int track, juce::MemoryBlock& written)
{
    constexpr juce::uint8 emptyMetaEvent[] = { 0xff, 0x7f, 0 };
    // The standard writes a length in at most 4 bytes, as JUCE reads one.
    constexpr int longestLengthForm = 4;
    juce::int64 tick = 0;
    juce::uint8 runningStatus = 0;
    int at = 0;

    while (at < size)
    {
        const auto delta = juce::MidiMessage::readVariableLengthValue (data + at, size - at);

        if (! delta.isValid() || delta.bytesUsed == size - at)
            break;

        tick += delta.value;
        const auto event = at + delta.bytesUsed;
        const auto status = data[event];
        int next = 0;

        if (status == 0xff || status == 0xf0 || status == 0xf7)
        {
            // A meta event's type comes before its length.
            const auto lengthAt = event + (status == 0xff ? 2 : 1);
            const auto left = size - lengthAt;
            const auto length = left > 0 ? juce::MidiMessage::readVariableLengthValue (data + lengthAt, left)
                                         : juce::MidiMessage::VariableLengthValue();
            const auto where = juce::String (status == 0xff ? "a meta event" : "a system-exclusive event") + " at track "
                               + juce::String (track) + ", tick " + juce::String (tick);

            // Each byte of a length but its last has its top bit set.
            if (! length.isValid() && left >= longestLengthForm)
                return where + " has its length written in " + juce::String (longestLengthForm + 1)
                       + " bytes or more, longer than the " + juce::String (longestLengthForm) + " bytes the standard allows";

            if (! length.isValid())
                return where + " is cut off in its length";

            if (length.value > left - length.bytesUsed)
                return where + " says it holds " + countOfBytes (length.value) + ", where its track has "
                       + juce::String (left - length.bytesUsed) + " left";

            next = lengthAt + length.bytesUsed + length.value;

            // A packet of a system-exclusive event (F0 starts one, F7 continues it) or an escape (an F7
            // event with none under way, bytes to be sent as they are) is not played.
            if (status == 0xff)
            {
                written.append (data + at, (size_t) (next - at));
            }
            else
            {
                written.append (data + at, (size_t) delta.bytesUsed);
                written.append (emptyMetaEvent, sizeof (emptyMetaEvent));
            }

            at = next;
            continue;
        }

        // A running status with none before it stops the reader.
        if (status < 0x80 && runningStatus == 0)
            break;

        // Under a running status, the event starts at its first data byte.
        const auto dataAt = status < 0x80 ? event : event + 1;
        const auto eventStatus = status < 0x80 ? runningStatus : status;
        const auto dataBytes = juce::MidiMessage::getMessageLengthFromFirstByte (eventStatus) - 1;

        if ((eventStatus & 0xf0) != 0xf0 && dataBytes > size - dataAt)
            return "a channel event at track " + juce::String (track) + ", tick " + juce::String (tick) + " takes "
                   + juce::String (dataBytes) + (dataBytes == 1 ? " data byte" : " data bytes") + ", where its track has "
                   + juce::String (size - dataAt) + " left";

        if ((status & 0xf0) != 0xf0 && status >= 0x80)
            runningStatus = status;

        next = dataAt + std::min (dataBytes, size - dataAt);
        written.append (data + at, (size_t) (next - at));
        at = next;
    }

    written.append (data + at, (size_t) (size - at));
    return {};
}

// Every track chunk of a standard MIDI file whose header has been read, each written anew for JUCE's
// reader (above), the chunks found as it finds them: the count its header gives (which the reader
// takes as signed), each after the last, a chunk of another kind passed over. A chunk cut off, and
// all after it, is left for the reader to refuse. Why a track is cut off, else "".
juce::String readTracksAsTheStandardDoes (juce::MemoryBlock& bytes)
{
    const auto at = headerChunkAt (bytes);
    const auto tracksAt = at + 8 + headerFields;

    if (at == std::string::npos || tracksAt > bytes.getSize())
        return {};

    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    const auto chunks = (short) bigEndianAt (bytes, at + 10, 2);
    juce::MemoryBlock written (data, tracksAt);
    auto chunk = tracksAt;
    int track = 0;

    for (int i = 0; i < chunks && chunk + 8 <= bytes.getSize(); ++i)
    {
        const auto size = bigEndianAt (bytes, chunk + 4, 4);
        const auto body = chunk + 8;

        if (size > bytes.getSize() - body)
            break;

        if (std::memcmp (data + chunk, "MTrk", 4) == 0)
        {
            juce::MemoryBlock events;

            if (auto fault = writeTrackForJuce (data + body, (int) size, ++track, events); fault.isNotEmpty())
                return fault;

            written.append ("MTrk", 4);
            appendBigEndian (written, (juce::uint32) events.getSize());
            written.append (events.getData(), events.getSize());
        }
        else
        {
            written.append (data + chunk, 8 + (size_t) size);
        }

        chunk = body + size;
    }

    written.append (data + chunk, bytes.getSize() - chunk);
    bytes = std::move (written);
    return {};
}
} // namespace

juce::String readHeaderAsTheStandardDoes (juce::MemoryBlock& bytes)
{
    const auto at = headerChunkAt (bytes);

    // No header at all is the reader's to refuse, as a cut-off file is.
    if (at == std::string::npos || at + 8 > bytes.getSize())
        return {};

    const auto length = bigEndianAt (bytes, at + 4, 4);

    // Read as if it held six, a shorter header lends its division from the track chunk after it.
    if (length < headerFields)
        return "its header is " + juce::String (length) + " bytes long, where the standard's holds 6";

    // A header that runs past the file's end is cut off, as a file cut short is: read to the end,
    // the tracks after its fields were dropped as its extra bytes, and one that said it held no
    // track played as an empty file. The length is compared with what is left, which cannot overflow.
    if (length > bytes.getSize() - (at + 8))
        return "its header says it is " + juce::String (length) + " bytes long, which runs past the file's end";

    // A division of 0 gives the ticks no timing at all, and JUCE's reader takes them for seconds
    // (one 480-tick note rendered for 8 minutes); SMPTE timing (its top bit set) of 0 ticks a frame
    // gives none either (its length came out as -nan). Other SMPTE timing plays as it is.
    const auto division = bigEndianAt (bytes, at + 12, 2);

    if (division == 0)
        return "its header's division, the timing of its ticks, is 0";

    if ((division & 0x8000) != 0 && (division & 0xff) == 0)
        return "its header's SMPTE timing has 0 ticks per frame";

    // The standard lets a later version lengthen the header and tells a reader to skip what it
    // does not know; JUCE's reader takes its six bytes only and then misreads the rest as a track.
    if (length > headerFields)
    {
        bytes.removeSection (at + 8 + headerFields, (size_t) length - headerFields);

        for (size_t i = 0; i < 4; ++i)
            bytes[at + 4 + i] = (char) (i == 3 ? headerFields : 0);
    }

    return {};
}

std::optional<Performance> readMidiFile (const std::string& name, juce::String& error)
{
    const auto shown = shownAbsoluteName (name);

    if (isNamedFromARemovedFolder (name))
    {
        error = "cannot open MIDI file " + shown + ": " + workingFolderGone;
        return std::nullopt;
    }

    // The name goes to the system as it was given: "link/../x" is read from the folder the link
    // leads to, and a folder named "~" is a folder like any other.
    const int fd = ::open (name.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat opened {};

    if (fd < 0 || ::fstat (fd, &opened) != 0)
    {
        error = "cannot open MIDI file " + shown + " (" + juce::String (std::strerror (errno)) + ")";

        if (fd >= 0)
            ::close (fd);

        return std::nullopt;
    }

    // As much as JUCE's reader takes of a file, and one byte more to tell a larger file by.
    constexpr size_t mostBytes = 200 * 1024 * 1024;
    juce::MemoryBlock bytes;
    std::vector<char> chunk (1 << 16);
    int readFailure = 0;

    for (;;)
    {
        const auto got = ::read (fd, chunk.data(), chunk.size());

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
            readFailure = errno;

        if (got <= 0 || bytes.getSize() > mostBytes)
            break;

        bytes.append (chunk.data(), (size_t) got);
    }

    ::close (fd);

    if (readFailure != 0)
    {
        error = "cannot read MIDI file " + shown + " (" + juce::String (std::strerror (readFailure)) + ")";
        return std::nullopt;
    }

    juce::String fault;
    juce::MidiFile midi;

    if (bytes.getSize() <= mostBytes)
        fault = readHeaderAsTheStandardDoes (bytes);

    if (bytes.getSize() <= mostBytes && fault.isEmpty())
        fault = readTracksAsTheStandardDoes (bytes);

    // The tracks written anew can be a few bytes longer (an empty system-exclusive event takes two,
    // what stands in for it three), and JUCE's reader takes no more of them than of a file.
    juce::MemoryInputStream stream (bytes, false);
    const auto wasRead = bytes.getSize() <= mostBytes && fault.isEmpty() && midi.readFrom (stream, true);

    if (! wasRead)
    {
        error = "not a standard MIDI file: " + shown + (fault.isNotEmpty() ? " (" + fault + ")" : juce::String());
        return std::nullopt;
    }

    Performance performance;
    midi = withoutTemposOfNoTempo (midi, shown, performance.warnings);

    juce::MidiMessageSequence tempoEvents;
    midi.findAllTempoEvents (tempoEvents);
    midi.convertTimestampTicksToSeconds();

    if (tempoEvents.getNumEvents() > 0)
    {
        const auto secondsPerQuarter = tempoEvents.getEventPointer (0)->message.getTempoSecondsPerQuarterNote();

        if (secondsPerQuarter > 0.0)
            performance.bpm = 60.0 / secondsPerQuarter;
    }

    for (int track = 0; track < midi.getNumTracks(); ++track)
        for (const auto* event : *midi.getTrack (track))
            if (! event->message.isMetaEvent())
                performance.events.addEvent (event->message);

    performance.events.sort();
    performance.sourceFile = std::pair { opened.st_dev, opened.st_ino };
    return performance;
}
} // namespace taliq::render
