// taliq-render's reading of a standard MIDI file's chunks: the header, each track up to its end
// event, checked as the standard stores it, and what the file holds around them passed over.

#include "RenderMidiChunks.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace taliq::render
{
namespace
{
// Every chunk opens with a 4-byte tag and a 4-byte length, big-endian, of what follows.
constexpr size_t chunkHead = 8;

// The header chunk's fields: its format, its count of tracks and its division.
constexpr size_t headerFields = 6;

juce::uint32 bigEndianAt (const juce::uint8* data, size_t size)
{
    juce::uint32 value = 0;

    for (size_t i = 0; i < size; ++i)
        value = (value << 8) | data[i];

    return value;
}

bool isTagAt (const juce::uint8* data, size_t at, size_t size, const char* tag)
{
    return at + 4 <= size && std::memcmp (data + at, tag, 4) == 0;
}

// A chunk's kind is named by four ASCII characters, as in every file of the family the standard
// comes from: printing characters or spaces, and no space before a printing one ("fmt " but not
// " fmt" or four spaces). What is not such a name is no chunk: padding, or a damaged one.
bool isChunkTag (const juce::uint8* tag, size_t size = 4)
{
    for (size_t i = 0; i < size; ++i)
        if (tag[i] < 0x20 || tag[i] > 0x7e || (tag[i] == ' ' && (i == 0 || (i + 1 < size && tag[i + 1] != ' '))))
            return false;

    return true;
}

// A chunk as a message names it: a chunk "XYZW".
juce::String chunkName (const juce::uint8* tag)
{
    return "a chunk \"" + juce::String::fromUTF8 (reinterpret_cast<const char*> (tag), 4) + "\"";
}

// The bytes read as a standard MIDI file, and how messages name where they end. Where the MIDI
// file's own end is not known (an RMID file's "data" chunk whose length is unset), the bytes run to
// the file's end, and what follows the last track counted is the RIFF's as much as the MIDI file's.
struct MidiData
{
    const juce::uint8* data;
    size_t size;
    juce::String holder = "the file", end = "the file's end";
    bool endUnknown = false;
};

// The MIDI file an RMID file holds: the body of its RIFF form's "data" chunk that opens with a MIDI
// header, wherever that chunk stands among the form's others (an INFO list, a DLS bank, before or
// after it), up to its length, or to the file's end where its length is unset or the file is cut
// short. What the RIFF holds around it is the RIFF's, not MIDI: read as MIDI, the pad byte and the
// INFO list after a file whose header counted its other chunks among its tracks refused it. None
// where no such chunk stands before a chunk cut off.
std::optional<MidiData> midiDataInRiff (const juce::uint8* file, size_t size)
{
    // "RIFF", the form's length and its kind ("RMID"); the form's length is not relied on, as
    // writers get it wrong, and the walk ends at the file's end.
    constexpr size_t riffHead = 12;
    const auto littleEndianAt = [file] (size_t at)
    { return (size_t) file[at] | (size_t) file[at + 1] << 8 | (size_t) file[at + 2] << 16 | (size_t) file[at + 3] << 24; };

    for (auto at = riffHead; at <= size && size - at >= chunkHead;)
    {
        const auto bodyAt = at + chunkHead, length = littleEndianAt (at + 4), left = size - bodyAt;

        // A length too short for a MIDI header is no length, and nor is 0xFFFFFFFF: a writer that
        // streams leaves one or the other. The MIDI file then runs to the file's end, as it does
        // where the file is cut short.
        if (isTagAt (file, at, size, "data") && isTagAt (file, bodyAt, size, "MThd"))
        {
            const auto unset = length < chunkHead + headerFields || length == 0xffffffff;

            if (! unset && length < left)
                return MidiData { file + bodyAt, length, "its RIFF \"data\" chunk", "the end of its RIFF \"data\" chunk" };

            MidiData toTheEnd { file + bodyAt, left };
            toTheEnd.endUnknown = unset;
            return toTheEnd;
        }

        if (length >= left)
            break;

        // A body of odd length is followed by a pad byte, which some writers leave out.
        auto next = bodyAt + length;
        const auto tagAt = [&] (size_t where) { return where <= size && size - where >= 4 && isChunkTag (file + where); };

        if (length % 2 != 0 && (tagAt (next + 1) || ! tagAt (next)))
            ++next;

        at = next;
    }

    return std::nullopt;
}

// "1 track", "2 tracks".
juce::String countOf (juce::int64 count, const char* one, const char* many)
{
    return juce::String (count) + " " + (count == 1 ? one : many);
}

// Each data byte of a channel event lies between 0 and 127: a byte with its top bit set is a status.
// JUCE's reader takes one where a data byte stands as it is, and its VST3 host looks a controller's
// number up in a table of 130 entries: a controller numbered 135 read past its end. Why the event is
// not one the standard allows, else "".
juce::String checkDataBytes (const juce::uint8* bytes, int count, int track, juce::int64 tick)
{
    for (int i = 0; i < count; ++i)
        if (bytes[i] >= 0x80)
            return "a channel event at track " + juce::String (track) + ", tick " + juce::String (tick) + " has the data byte 0x"
                   + juce::String::toHexString ((int) bytes[i]).toUpperCase() + ", where the standard allows 0x00 to 0x7F";

    return {};
}

// One track chunk's events, read as the standard stores them, up to the track's end event, and
// written anew for JUCE's MidiMessage, which finds where a system-exclusive event ends by its bytes,
// not its length: JUCE's reader took one to end at its first byte of a status and an F7 event to be
// that byte alone, and read what followed as delta times and notes (a divided one before a note left
// a file that played no note, and an escape before it rendered 17.5 s). Each event is found where
// that reader finds it, its running status kept across meta and system-exclusive events as it keeps
// it, and written on after its own delta time (summed, delta times could outgrow their four bytes):
// meta and channel events byte for byte, and each system-exclusive packet or escape as an empty
// sequencer-specific meta event, which the tool drops: the instrument reads no system-exclusive event.
//
// The end event ends the track. What its chunk holds after it, which some writers fill with padding,
// is not read, and its count goes into `passedOver`: JUCE's reader read on past the end, so that
// zero bytes after the end of a pitch-bend lane played, under running status, as bends to the
// bottom of the range, and a stray byte there refused the file.
//
// Where that reader stops a track before its end event, what follows was dropped without a word and
// the file played cut short: a data byte where no running status applies (first in its track, or
// after system-exclusive and meta events only, which set none), a delta time written in more than
// the standard's four bytes or cut off by the track's end, and a delta time with no event after it.
// Each tells of a broken track.
//
// The reader also cuts a meta event that says it is longer than what is left of its track to what is
// left, and the track ends there: a tempo event that said it held 127 bytes with 2 left was read as
// one of 2 bytes, skipped, and the file played. A meta or system-exclusive event longer than what is
// left, or whose length is itself cut off or written in more bytes than the standard allows, and a
// channel event with fewer data bytes left than its status takes, tell of a track cut off; a channel
// event with a data byte outside 0 to 127 is not one the standard allows: why, else "".
juce::String readTrack (const juce::uint8* data, int size, int track, std::vector<juce::uint8>& written, int& passedOver)
{
    // A vector grows by doubling: a track of a million events is written in one pass, where a block
    // grown by each event's bytes was copied whole at every event.
    const auto append = [&written] (const juce::uint8* from, size_t count) { written.insert (written.end(), from, from + count); };
    constexpr juce::uint8 emptyMetaEvent[] = { 0xff, 0x7f, 0 };
    // The standard writes a length in at most 4 bytes, as JUCE reads one.
    constexpr int longestLengthForm = 4;
    constexpr juce::uint8 endOfTrack = 0x2f;
    juce::int64 tick = 0;
    juce::uint8 runningStatus = 0;
    int at = 0;
    passedOver = 0;

    while (at < size)
    {
        const auto delta = juce::MidiMessage::readVariableLengthValue (data + at, size - at);
        const auto aDeltaTime = [&] { return "a delta time at track " + juce::String (track) + " after tick " + juce::String (tick); };

        if (! delta.isValid() && size - at >= longestLengthForm)
            return aDeltaTime() + " is written in " + juce::String (longestLengthForm + 1) + " bytes or more, longer than the "
                   + juce::String (longestLengthForm) + " bytes the standard allows";

        if (! delta.isValid())
            return aDeltaTime() + " is cut off by its track's end";

        if (delta.bytesUsed == size - at)
            return aDeltaTime() + " ends its track, with no event after it";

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
            if (status != 0xff)
            {
                append (data + at, (size_t) delta.bytesUsed);
                append (emptyMetaEvent, sizeof (emptyMetaEvent));
            }
            else
            {
                append (data + at, (size_t) (next - at));

                if (data[event + 1] == endOfTrack)
                {
                    passedOver = size - next;
                    return {};
                }
            }

            at = next;
            continue;
        }

        // A running status with none before it stops the reader.
        if (status < 0x80 && runningStatus == 0)
            return "an event at track " + juce::String (track) + ", tick " + juce::String (tick) + " starts with the data byte 0x"
                   + juce::String::toHexString ((int) status).paddedLeft ('0', 2).toUpperCase()
                   + " where its status belongs, and no channel event before it in its track gives a running status";

        // Under a running status, the event starts at its first data byte.
        const auto dataAt = status < 0x80 ? event : event + 1;
        const auto eventStatus = status < 0x80 ? runningStatus : status;
        const auto dataBytes = juce::MidiMessage::getMessageLengthFromFirstByte (eventStatus) - 1;

        if ((eventStatus & 0xf0) != 0xf0 && dataBytes > size - dataAt)
            return "a channel event at track " + juce::String (track) + ", tick " + juce::String (tick) + " takes "
                   + juce::String (dataBytes) + (dataBytes == 1 ? " data byte" : " data bytes") + ", where its track has "
                   + juce::String (size - dataAt) + " left";

        if ((eventStatus & 0xf0) != 0xf0)
            if (auto fault = checkDataBytes (data + dataAt, dataBytes, track, tick); fault.isNotEmpty())
                return fault;

        if ((status & 0xf0) != 0xf0 && status >= 0x80)
            runningStatus = status;

        next = dataAt + std::min (dataBytes, size - dataAt);
        append (data + at, (size_t) (next - at));
        at = next;
    }

    return {};
}

// Why the header chunk at the start of `midi` is not one the standard allows, else "" with the
// division in `chunks` and where its tracks start in `tracksAt`.
juce::String readHeader (const MidiData& midi, MidiChunks& chunks, size_t& tracksAt)
{
    const auto* data = midi.data;
    const auto size = midi.size;
    const auto cutOff = [&] { return "its header chunk is cut off by " + midi.end + ", after " + countOfBytes ((juce::int64) size)
                                     + " of its " + juce::String (chunkHead + headerFields); };

    if (chunkHead > size)
        return cutOff();

    const auto length = bigEndianAt (data + 4, 4);

    // Read as if it held six, a shorter header lends its division from the track chunk after it.
    if (length < headerFields)
        return "its header is " + juce::String (length) + " bytes long, where the standard's holds 6";

    if (chunkHead + headerFields > size)
        return cutOff();

    // A header that runs past the file's end is cut off, as a file cut short is: read to the end,
    // the tracks after its fields were dropped as its extra bytes, and one that said it held no
    // track played as an empty file. The length is compared with what is left, which cannot overflow.
    if (length > size - chunkHead)
        return "its header says it is " + juce::String (length) + " bytes long, which runs past " + midi.end;

    const auto format = bigEndianAt (data + chunkHead, 2), tracks = bigEndianAt (data + chunkHead + 2, 2);
    const auto division = bigEndianAt (data + chunkHead + 4, 2);

    if (format > 2)
        return "its header gives format " + juce::String (format) + ", where the standard has formats 0, 1 and 2";

    if (format == 0 && tracks != 1)
        return "its header gives format 0, which holds a single track, and counts " + countOf (tracks, "track", "tracks");

    // A file of no track plays nothing, whatever follows its header.
    if (tracks == 0)
        return "its header counts no track";

    // A division of 0 gives the ticks no timing at all, and JUCE's reader takes them for seconds
    // (one 480-tick note rendered for 8 minutes); SMPTE timing (its top bit set) of 0 ticks a frame
    // gives none either (its length came out as -nan). Other SMPTE timing plays as it is.
    if (division == 0)
        return "its header's division, the timing of its ticks, is 0";

    if ((division & 0x8000) != 0 && (division & 0xff) == 0)
        return "its header's SMPTE timing has 0 ticks per frame";

    chunks.timeFormat = (juce::int16) division;

    // The standard lets a later version lengthen the header and tells a reader to skip what it does
    // not know.
    tracksAt = chunkHead + length;
    return {};
}

// Where a counted track should stand and the bytes left cannot be a chunk's head: too few of them to
// hold one, their start no chunk's tag.
bool noChunkAt (const juce::uint8* data, size_t left)
{
    return left == 0 || ! isChunkTag (data, std::min (left, (size_t) 4));
}
} // namespace

juce::String countOfBytes (juce::int64 count)
{
    return countOf (count, "byte", "bytes");
}

juce::String readMidiChunks (const juce::MemoryBlock& bytes, const juce::String& shown, MidiChunks& chunks)
{
    const auto* file = static_cast<const juce::uint8*> (bytes.getData());
    const auto fileSize = bytes.getSize();

    if (fileSize > mostMidiFileBytes)
        return "it is larger than " + juce::String (mostMidiFileBytes / (1024 * 1024)) + " MB, the most the tool reads of a MIDI file";

    if (fileSize == 0)
        return "it is empty";

    // A file cut off inside the header's tag is a header cut off.
    std::optional<MidiData> found;

    if (isTagAt (file, 0, fileSize, "RIFF"))
        found = midiDataInRiff (file, fileSize);
    else if (std::memcmp (file, "MThd", std::min (fileSize, (size_t) 4)) == 0)
        found = MidiData { file, fileSize };

    if (! found.has_value())
        return isTagAt (file, 0, fileSize, "RIFF") ? "it is a RIFF file with no MIDI header chunk (\"MThd\") where an RMID file holds one"
                                                   : "it does not start with a MIDI header chunk (\"MThd\")";

    const auto& midi = *found;
    const auto* data = midi.data;
    const auto size = midi.size;
    size_t at = 0;

    if (auto fault = readHeader (midi, chunks, at); fault.isNotEmpty())
        return fault;

    // The header counts the track chunks ("MTrk"), and a chunk of another kind is passed over wherever
    // it stands. JUCE's reader counted every chunk and refused a file with anything after the count:
    // a file that counted its other chunks among its tracks played there, and plays here, where it
    // holds that many chunks and ends after them, each such chunk named. Bytes that are no chunk
    // where a counted track should stand (padding, a damaged tag) mean the file holds fewer tracks:
    // read as chunks of another kind, a track whose tag was damaged was dropped without a word.
    const auto counted = (int) bigEndianAt (data + chunkHead + 2, 2);
    const auto trackName = [&] (size_t index) { return "track " + juce::String (index + 1); };
    const auto afterLast = [&]
    { return chunks.tracks.empty() ? juce::String ("after its header") : "after " + trackName (chunks.tracks.size() - 1); };

    // The MIDI data (the file, or an RMID file's "data" chunk of set length) holding too few tracks.
    const auto tooFewHeld = [&]
    {
        return "its header counts " + countOf (counted, "track", "tracks") + " and " + midi.holder + " holds "
               + (chunks.tracks.empty() ? juce::String ("none") : juce::String (chunks.tracks.size()));
    };
    int chunksRead = 0, firstWithBytesAfterEnd = 0, withBytesAfterEnd = 0, bytesAfterFirstEnd = 0;

    // The chunks of other kinds read among the counted ones: where each starts and its place.
    std::vector<std::pair<size_t, int>> others;

    while ((int) chunks.tracks.size() < counted)
    {
        const auto left = size - at;

        if (left == 0 && chunksRead == counted)
            break;

        if (noChunkAt (data + at, left))
            return tooFewHeld()
                   + (left == 0 ? juce::String()
                                : ", then " + countOfBytes ((juce::int64) left) + (left == 1 ? " that is no chunk" : " that are no chunk"));

        if (left < chunkHead)
            return midi.holder + " ends inside the tag and length of the chunk " + afterLast() + ", "
                   + countOfBytes ((juce::int64) left) + " of their " + juce::String (chunkHead) + " there";

        const auto length = bigEndianAt (data + at + 4, 4);
        const auto isTrack = isTagAt (data, at, size, "MTrk");

        if (length > left - chunkHead)
            return (isTrack ? trackName (chunks.tracks.size()) + "'s chunk" : chunkName (data + at) + " " + afterLast())
                   + " says it holds " + countOfBytes (length) + ", where " + midi.holder + " has "
                   + juce::String ((juce::int64) (left - chunkHead)) + " left";

        if (isTrack)
        {
            std::vector<juce::uint8> events;
            int passedOver = 0;

            if (auto fault = readTrack (data + at + chunkHead, (int) length, (int) chunks.tracks.size() + 1, events, passedOver);
                fault.isNotEmpty())
                return fault;

            if (passedOver > 0 && withBytesAfterEnd++ == 0)
            {
                firstWithBytesAfterEnd = (int) chunks.tracks.size() + 1;
                bytesAfterFirstEnd = passedOver;
            }

            chunks.tracks.push_back (std::move (events));
        }
        else
        {
            others.emplace_back (at, chunksRead + 1);
        }

        ++chunksRead;
        at += chunkHead + length;
    }

    // Where the header counts chunks of other kinds among its tracks, each stands in a track's place.
    if ((int) chunks.tracks.size() < counted)
    {
        juce::StringArray names;

        for (const auto& [otherAt, place] : others)
            names.add (chunkName (data + otherAt));

        if (chunks.tracks.empty())
            return tooFewHeld() + ", only " + names.joinIntoString (", ");

        for (size_t i = 0; i < others.size(); ++i)
        {
            const auto [otherAt, place] = others[i];
            const auto length = bigEndianAt (data + otherAt + 4, 4);
            chunks.warnings.add (shown + " holds " + names[(int) i] + " in place of track " + juce::String (place) + " of the "
                                 + juce::String (counted) + " its header counts; its " + countOfBytes (length)
                                 + (length == 1 ? " is" : " are") + " not played");
        }
    }

    if (withBytesAfterEnd > 0)
        chunks.warnings.add (shown + " has " + countOfBytes (bytesAfterFirstEnd) + " after the end event of track "
                             + juce::String (firstWithBytesAfterEnd)
                             + (withBytesAfterEnd > 1 ? ", and " + countOf (withBytesAfterEnd - 1, "more track has", "more tracks have")
                                                            + " bytes after theirs"
                                                      : juce::String())
                             + (withBytesAfterEnd == 1 && bytesAfterFirstEnd == 1 ? "; it is" : "; they are") + " passed over");

    // After the last track counted nothing more is read. Chunks there (a Yamaha XF file's, say) pass
    // without a word; bytes that are no chunk (old transfers padded files with zeros or 0x1A to a
    // block) and further track chunks are passed over with a warning. In an RMID file whose MIDI
    // data runs to the file's end for want of a length, what follows is the RIFF's chunks after the
    // data chunk (an INFO list, whose little-endian length reads as no chunk's), and passes without a
    // word, as it does after a data chunk of set length.
    if (midi.endUnknown)
        return {};

    int tracksAfter = 0;

    while (size - at >= chunkHead && isChunkTag (data + at))
    {
        const auto length = bigEndianAt (data + at + 4, 4);

        if (length > size - at - chunkHead)
            break;

        tracksAfter += isTagAt (data, at, size, "MTrk") ? 1 : 0;
        at += chunkHead + length;
    }

    if (tracksAfter > 0)
        chunks.warnings.add (shown + " holds " + countOf (tracksAfter, "track chunk", "track chunks") + " after the "
                             + countOf (counted, "track", "tracks") + " its header counts; "
                             + (tracksAfter == 1 ? "it is" : "they are") + " passed over");

    if (size > at)
        chunks.warnings.add (shown + " has " + countOfBytes ((juce::int64) (size - at)) + " " + afterLast()
                             + (size - at == 1 ? " that is no chunk; it is" : " that are no chunk; they are") + " passed over");

    return {};
}
} // namespace taliq::render
