// taliq-render's built-in phrases, and the reading of standard MIDI files.

#include "RenderPerformances.h"
#include "RenderNames.h"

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

// JUCE's reader cuts a meta event that says it is longer than what is left of its track to what is
// left, and the track ends there: a tempo event that said it held 127 bytes with 2 left was read as
// one of 2 bytes, skipped, and the file played. Each meta event's length is read again from its own
// bytes: one longer than they hold, or one whose own bytes end before it does (the reader then
// stops the track too), tells of a track cut off. The reason names the first.
juce::String cutOffMetaEvent (const juce::MidiFile& read)
{
    for (int track = 0; track < read.getNumTracks(); ++track)
    {
        for (const auto* event : *read.getTrack (track))
        {
            const auto& message = event->message;

            if (! message.isMetaEvent())
                continue;

            // The event's type and length follow its 0xFF.
            const auto held = message.getRawDataSize() - 2;
            const auto length = held > 0 ? juce::MidiMessage::readVariableLengthValue (message.getRawData() + 2, held)
                                         : juce::MidiMessage::VariableLengthValue();
            const auto where = "track " + juce::String (track + 1) + ", tick " + juce::String ((juce::int64) message.getTimeStamp());

            if (! length.isValid())
                return "a meta event at " + where + " is cut off in its length";

            const auto left = held - length.bytesUsed;

            if (length.value > left)
                return "a meta event at " + where + " says it holds " + countOfBytes (length.value) + ", where its track has "
                       + juce::String (left) + " left";
        }
    }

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

    juce::String headerFault;
    juce::MidiFile midi;

    if (bytes.getSize() <= mostBytes)
        headerFault = readHeaderAsTheStandardDoes (bytes);

    juce::MemoryInputStream stream (bytes, false);
    const auto wasRead = bytes.getSize() <= mostBytes && headerFault.isEmpty() && midi.readFrom (stream, true);
    const auto fault = wasRead ? cutOffMetaEvent (midi) : headerFault;

    if (! wasRead || fault.isNotEmpty())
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
