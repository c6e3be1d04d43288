// taliq-render's reading of standard MIDI files: each track checked as the standard stores it before
// JUCE's reader sees it, then the tracks' events timed and put in order in one pass each.

#include "RenderMidiFile.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <limits>
#include <numeric>
#include <span>
#include <string>
#include <vector>

namespace taliq::render
{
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


void appendBigEndian (juce::MemoryBlock& bytes, juce::uint32 value)
{
    const juce::uint8 form[] = { (juce::uint8) (value >> 24), (juce::uint8) (value >> 16), (juce::uint8) (value >> 8),
                                 (juce::uint8) value };
    bytes.append (form, sizeof (form));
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

// One track chunk's events, read as the standard stores them and written anew for JUCE's reader,
// which finds where a system-exclusive event ends by its bytes, not its length: it took one to end at
// its first byte of a status and an F7 event to be that byte alone, and read what followed as delta
// times and notes (a divided one before a note left a file that played no note, and an escape before
// it rendered 17.5 s). Each event is found where that reader finds it, its running status kept across
// meta and system-exclusive events as it keeps it, and written on after its own delta time (summed,
// delta times could outgrow their four bytes): meta and channel events byte for byte, and each
// system-exclusive packet or escape as an empty sequencer-specific meta event, which the tool drops:
// the instrument reads no system-exclusive event.
//
// Where that reader stops a track before its end event, what follows was dropped without a word and
// the file played cut short: a data byte where no running status applies (first in its track, or
// after system-exclusive and meta events only, which set none), a delta time written in more than
// the standard's four bytes or cut off by the track's end, and a delta time with no event after it.
// Each tells of a broken track. Past the end event the track is over, and what the reader makes of
// bytes there is left as it was: written on as they are, from where it stops.
//
// The reader also cuts a meta event that says it is longer than what is left of its track to what is
// left, and the track ends there: a tempo event that said it held 127 bytes with 2 left was read as
// one of 2 bytes, skipped, and the file played. A meta or system-exclusive event longer than what is
// left, or whose length is itself cut off or written in more bytes than the standard allows, and a
// channel event with fewer data bytes left than its status takes, tell of a track cut off; a channel
// event with a data byte outside 0 to 127 is not one the standard allows: why, else "".
juce::String writeTrackForJuce (const juce::uint8* data, int size, int track, juce::MemoryBlock& written)
{
    constexpr juce::uint8 emptyMetaEvent[] = { 0xff, 0x7f, 0 };
    // The standard writes a length in at most 4 bytes, as JUCE reads one.
    constexpr int longestLengthForm = 4;
    constexpr juce::uint8 endOfTrack = 0x2f;
    juce::int64 tick = 0;
    juce::uint8 runningStatus = 0;
    bool ended = false;
    int at = 0;

    while (at < size)
    {
        const auto delta = juce::MidiMessage::readVariableLengthValue (data + at, size - at);
        const auto aDeltaTime = [&] { return "a delta time at track " + juce::String (track) + " after tick " + juce::String (tick); };

        if (! ended && ! delta.isValid() && size - at >= longestLengthForm)
            return aDeltaTime() + " is written in " + juce::String (longestLengthForm + 1) + " bytes or more, longer than the "
                   + juce::String (longestLengthForm) + " bytes the standard allows";

        if (! ended && ! delta.isValid())
            return aDeltaTime() + " is cut off by its track's end";

        if (! ended && delta.bytesUsed == size - at)
            return aDeltaTime() + " ends its track, with no event after it";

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
                ended = ended || data[event + 1] == endOfTrack;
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
        if (status < 0x80 && runningStatus == 0 && ! ended)
            return "an event at track " + juce::String (track) + ", tick " + juce::String (tick) + " starts with the data byte 0x"
                   + juce::String::toHexString ((int) status).paddedLeft ('0', 2).toUpperCase()
                   + " where its status belongs, and no channel event before it in its track gives a running status";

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

        if ((eventStatus & 0xf0) != 0xf0)
            if (auto fault = checkDataBytes (data + dataAt, dataBytes, track, tick); fault.isNotEmpty())
                return fault;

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
// all after it, is left for the reader to refuse. Each track's events as written go into `tracks`,
// and `bytes` keeps the track's chunk, empty: JUCE's reader checks the chunks and reads the timing,
// and the events are read once, by the tool, in the file's order. Why a track is cut off or broken,
// else "".
juce::String readTracksAsTheStandardDoes (juce::MemoryBlock& bytes, std::vector<juce::MemoryBlock>& tracks)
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
            appendBigEndian (written, 0);
            tracks.push_back (std::move (events));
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

// Ticks turned into seconds as JUCE's MidiFile::convertTimestampTicksToSeconds turns them, for
// events in time order in one pass over the tempo map, where JUCE walks the map from its start for
// every event (40,000 tempo events beside as many notes took 8 s). The sum is broken at each tempo
// and time-signature event, as JUCE breaks it, so every event lands on the same second to the last
// bit, and on the same sample.
class TickClock
{
public:
    // A tempo or time-signature event: where JUCE's sum breaks, and from where a tempo holds.
    struct Change
    {
        double tick;
        std::optional<double> secondsPerQuarter; // none for a time signature
    };

    // `changes` in the file's order of tracks; `timeFormat` as the header gives it.
    TickClock (std::vector<Change> changes, int timeFormat) : format (timeFormat)
    {
        std::stable_sort (changes.begin(), changes.end(), [] (const Change& a, const Change& b) { return a.tick < b.tick; });
        const auto tickLength = 1.0 / (format & 0x7fff);
        current = { 0.0, 0.0, 0.5 * tickLength }; // 120 bpm until a tempo says otherwise
        auto step = current;

        // At one tick the last tempo in the file's order holds.
        for (size_t i = 0; i < changes.size();)
        {
            const auto tick = changes[i].tick;
            step.seconds += (tick - step.tick) * step.secondsPerTick;
            step.tick = tick;

            for (; i < changes.size() && changes[i].tick == tick; ++i)
                if (changes[i].secondsPerQuarter.has_value())
                    step.secondsPerTick = tickLength * *changes[i].secondsPerQuarter;

            steps.push_back (step);
        }
    }

    // The second of a tick no earlier than the last one asked.
    double secondsAt (double tick)
    {
        // SMPTE timing: frames a second (negated in the top byte) by ticks a frame.
        if (format < 0)
            return tick / (-(format >> 8) * (format & 0xff));

        while (next < steps.size() && steps[next].tick < tick)
            current = steps[next++];

        return current.seconds + (tick - current.tick) * current.secondsPerTick;
    }

private:
    // The sum at a change's tick, and the length of a tick from there on.
    struct Step
    {
        double tick, seconds, secondsPerTick;
    };

    int format;
    std::vector<Step> steps;
    Step current {};
    size_t next = 0;
};

// A channel event of a track, read in the file's order of tracks.
struct TrackEvent
{
    double tick;
    juce::MidiMessage message;
};

// A track's events in the file's order, as JUCE's reader reads them from the track's bytes: each
// after its delta time, its running status kept from the last channel event, up to where it stops.
std::vector<juce::MidiMessage> eventsInFileOrder (const juce::MemoryBlock& track)
{
    std::vector<juce::MidiMessage> events;
    const auto* data = static_cast<const juce::uint8*> (track.getData());
    auto size = (int) track.getSize();
    double tick = 0;
    juce::uint8 runningStatus = 0;

    while (size > 0)
    {
        const auto delta = juce::MidiMessage::readVariableLengthValue (data, size);

        if (! delta.isValid() || delta.bytesUsed >= size)
            break;

        data += delta.bytesUsed;
        size -= delta.bytesUsed;
        tick += delta.value;

        int used = 0;
        juce::MidiMessage message (data, size, used, runningStatus, tick);

        if (used <= 0)
            break;

        data += used;
        size -= used;

        if ((*message.getRawData() & 0xf0) != 0xf0)
            runningStatus = *message.getRawData();

        events.push_back (std::move (message));
    }

    return events;
}

// The order in which JUCE's reader leaves a track: by tick, and at one tick a note-off moved before
// a note-on, by the same stable sort, so that every track that has no zero-length note (below) plays
// in the order it always has.
std::vector<size_t> orderAsJuceSortsIt (const std::vector<juce::MidiMessage>& events)
{
    std::vector<size_t> order (events.size());
    std::iota (order.begin(), order.end(), size_t { 0 });
    std::stable_sort (order.begin(), order.end(),
                      [&] (size_t a, size_t b)
                      {
                          const auto t1 = events[a].getTimeStamp(), t2 = events[b].getTimeStamp();

                          if (t1 < t2)
                              return true;

                          if (t2 < t1)
                              return false;

                          return events[a].isNoteOff() && events[b].isNoteOn();
                      });
    return order;
}

// Plays a track's events as a host hands a track's notes on.
//
// A key struck again on its channel while it still sounds is let go first, at the same tick, as
// JUCE's matching of note-offs to note-ons has it: a note-off goes in before the second note-on.
// JUCE finds each note-on's end by a scan forward through its track, so a note held under a dense
// stream of controllers cost a scan through all of them; here the keys sounding are kept as the
// track is read, once.
//
// JUCE's reader puts every note-off before the note-ons of its tick, so that an off and an on of a
// sounding key at one tick end the earlier note and start the new one. A zero-length note, which
// some exports write (a note-on, then at the same tick a note-off of its key and channel, the key
// not sounding), was turned round by that: its on came last, was never ended, and rang until
// another note took its string. Such a note keeps the file's order: its off follows its on.
class TrackPlayer
{
public:
    // The track's events, read in the file's order, into `played` with their ticks: in the order
    // JUCE's reader leaves them but for zero-length notes, its meta events left out.
    void play (const std::vector<juce::MidiMessage>& events, std::vector<TrackEvent>& played)
    {
        const auto order = orderAsJuceSortsIt (events);

        for (size_t from = 0; from < order.size();)
        {
            auto to = from + 1;

            while (to < order.size() && events[order[to]].getTimeStamp() == events[order[from]].getTimeStamp())
                ++to;

            if (to - from == 1)
                playEvent (events[order[from]], played);
            else
                playTick (events, { order.data() + from, order.data() + to }, played);

            from = to;
        }
    }

private:
    using Keys = std::array<std::bitset<128>, 16>;

    // The events of one tick, `sorted` as JUCE sorts them.
    void playTick (const std::vector<juce::MidiMessage>& events, std::span<const size_t> sorted, std::vector<TrackEvent>& played)
    {
        // The file's order of the tick's events, and where JUCE's sort put each.
        inFileOrder.assign (sorted.begin(), sorted.end());
        std::sort (inFileOrder.begin(), inFileOrder.end());
        placeInSorted.assign (sorted.size(), 0);

        for (size_t i = 0; i < sorted.size(); ++i)
            placeInSorted[rankInFile (sorted[i])] = i;

        // Each zero-length note whose off JUCE's sort put first: its off, by the rank of its on.
        offAfter.assign (sorted.size(), none);
        moved.assign (sorted.size(), false);
        auto keys = sounding;

        for (size_t rank = 0; rank < inFileOrder.size(); ++rank)
        {
            const auto& message = events[inFileOrder[rank]];

            if (! message.isNoteOn() && ! message.isNoteOff())
                continue;

            const auto channel = (size_t) message.getChannel() - 1, key = (size_t) message.getNoteNumber();
            auto& onRank = noteOnRank[channel][key];

            if (onRank == none)
                touched.push_back (&onRank);

            if (message.isNoteOn())
            {
                onRank = keys[channel][key] ? none : rank;
                keys[channel][key] = true;
                continue;
            }

            if (onRank != none && placeInSorted[rank] < placeInSorted[onRank])
            {
                offAfter[onRank] = rank;
                moved[rank] = true;
            }

            onRank = none;
            keys[channel][key] = false;
        }

        for (auto* onRank : touched)
            *onRank = none;

        touched.clear();

        for (const auto index : sorted)
        {
            const auto rank = rankInFile (index);

            if (moved[rank])
                continue;

            playEvent (events[index], played);

            if (offAfter[rank] != none)
                playEvent (events[inFileOrder[offAfter[rank]]], played);
        }
    }

    size_t rankInFile (size_t index) const
    {
        return (size_t) (std::lower_bound (inFileOrder.begin(), inFileOrder.end(), index) - inFileOrder.begin());
    }

    // Meta events are the tempo map's, not the instrument's.
    void playEvent (const juce::MidiMessage& message, std::vector<TrackEvent>& played)
    {
        const auto tick = message.getTimeStamp();

        if (message.isMetaEvent())
            return;

        if (message.isNoteOn())
        {
            auto key = sounding[(size_t) message.getChannel() - 1][(size_t) message.getNoteNumber()];

            if (key)
                played.push_back ({ tick, juce::MidiMessage::noteOff (message.getChannel(), message.getNoteNumber()) });

            key = true;
        }
        else if (message.isNoteOff())
        {
            sounding[(size_t) message.getChannel() - 1][(size_t) message.getNoteNumber()] = false;
        }

        played.push_back ({ tick, message });
    }

    static constexpr size_t none = std::numeric_limits<size_t>::max();
    Keys sounding {};

    // Scratch for one tick, kept from tick to tick: the rank in the file's order of each key's
    // note-on still unmatched in the tick (none elsewhere), and the entries set.
    using Ranks = std::array<std::array<size_t, 128>, 16>;
    Ranks noteOnRank = []
    {
        Ranks ranks;

        for (auto& channel : ranks)
            channel.fill (none);

        return ranks;
    }();
    std::vector<size_t*> touched;
    std::vector<size_t> inFileOrder, placeInSorted, offAfter;
    std::vector<bool> moved;
};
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

std::optional<Performance> readStandardMidiFile (juce::MemoryBlock bytes, const juce::String& shown, juce::String& error)
{
    juce::String fault;
    juce::MidiFile midi;
    std::vector<juce::MemoryBlock> tracks;

    if (bytes.getSize() <= mostMidiFileBytes)
        fault = readHeaderAsTheStandardDoes (bytes);

    if (bytes.getSize() <= mostMidiFileBytes && fault.isEmpty())
        fault = readTracksAsTheStandardDoes (bytes, tracks);

    // The tracks written anew can be a few bytes longer (an empty system-exclusive event takes two,
    // what stands in for it three), and no more of them is read than of a file. JUCE's reader checks
    // the file's chunks, the tracks' left empty, and reads its timing; each track's events are read
    // below, in the file's order, its note-offs matched in one pass.
    const auto writtenBytes = std::accumulate (tracks.begin(), tracks.end(), bytes.getSize(),
                                               [] (size_t sum, const juce::MemoryBlock& track) { return sum + track.getSize(); });
    juce::MemoryInputStream stream (bytes, false);
    const auto wasRead = writtenBytes <= mostMidiFileBytes && fault.isEmpty() && midi.readFrom (stream, false)
                         && midi.getNumTracks() == (int) tracks.size();

    if (! wasRead)
    {
        error = "not a standard MIDI file: " + shown + (fault.isNotEmpty() ? " (" + fault + ")" : juce::String());
        return std::nullopt;
    }

    // A tempo event holds three bytes, the microseconds of a quarter note. JUCE's reader keeps one of
    // any other length, and its tempo and its conversion of ticks to seconds take three bytes from
    // where the event's data starts, past its end: eight notes after "FF 51 00" rendered 0 s, and
    // another file played at 14 bpm, for a length that changed from run to run. Such an event holds
    // no tempo, so the file is played without it, at the tempo before it, and one warning names the
    // first.
    Performance performance;
    std::vector<TickClock::Change> changes;
    std::vector<TrackEvent> events;
    constexpr int tempoBytes = 3;
    juce::String firstOfNoTempo;
    int ofNoTempo = 0;

    for (int track = 0; track < (int) tracks.size(); ++track)
    {
        const auto trackEvents = eventsInFileOrder (tracks[(size_t) track]);
        TrackPlayer().play (trackEvents, events);

        // JUCE's sort moves no meta event past another, so the file's order of them is its order.
        for (const auto& message : trackEvents)
        {
            const auto tick = message.getTimeStamp();

            if (! message.isMetaEvent())
                continue;

            if (message.isTimeSignatureMetaEvent())
                changes.push_back ({ tick, std::nullopt });
            else if (message.isTempoMetaEvent() && message.getMetaEventLength() == tempoBytes)
                changes.push_back ({ tick, message.getTempoSecondsPerQuarterNote() });
            else if (message.isTempoMetaEvent() && ofNoTempo++ == 0)
                firstOfNoTempo = shown + " has a tempo event of " + countOfBytes (message.getMetaEventLength()) + " at track "
                                 + juce::String (track + 1) + ", tick " + juce::String ((juce::int64) tick)
                                 + ", which holds no tempo (a tempo takes " + juce::String (tempoBytes) + " bytes); ";
        }
    }

    if (ofNoTempo == 1)
        performance.warnings.add (firstOfNoTempo + "it is skipped");
    else if (ofNoTempo > 1)
        performance.warnings.add (firstOfNoTempo + "it and " + juce::String (ofNoTempo - 1) + " more like it are skipped");

    // The tempo the host reports is the file's first: the earliest, and at one tick the first track's.
    const TickClock::Change* firstTempo = nullptr;

    for (const auto& change : changes)
        if (change.secondsPerQuarter.has_value() && (firstTempo == nullptr || change.tick < firstTempo->tick))
            firstTempo = &change;

    if (firstTempo != nullptr && *firstTempo->secondsPerQuarter > 0.0)
        performance.bpm = 60.0 / *firstTempo->secondsPerQuarter;

    // The events in time order: by tick, then by second, each time in the file's order of tracks and
    // each track's own order, as JUCE orders them when each is added to one sequence, which moved
    // every event of a later track past those after it (a 16-track song took minutes).
    std::vector<size_t> order (events.size());
    std::iota (order.begin(), order.end(), size_t { 0 });
    std::stable_sort (order.begin(), order.end(), [&] (size_t a, size_t b) { return events[a].tick < events[b].tick; });

    TickClock clock (std::move (changes), midi.getTimeFormat());
    std::vector<double> seconds (events.size());

    for (auto i : order)
        seconds[i] = clock.secondsAt (events[i].tick);

    // A tempo of 0 gives ticks apart one second: there the file's order of tracks orders them.
    std::sort (order.begin(), order.end(),
               [&] (size_t a, size_t b) { return seconds[a] < seconds[b] || (seconds[a] == seconds[b] && a < b); });

    for (auto i : order)
        performance.events.addEvent (events[i].message.withTimeStamp (seconds[i]));

    return performance;
}
} // namespace taliq::render
