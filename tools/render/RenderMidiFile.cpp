// taliq-render's reading of standard MIDI files: the tracks' events, read from their chunks as the
// standard stores them, timed and put in order in one pass each.

#include "RenderMidiFile.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <limits>
#include <numeric>
#include <span>
#include <vector>

namespace taliq::render
{
namespace
{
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
        // SMPTE timing: frames a second (negated in the top byte) by ticks a frame. The standard's 29
        // is 30-frame drop-frame time code, whose frames come 30000/1001 times a second (29.97): at 29
        // a cue drifted 2 s a minute against its picture.
        const auto framesPerSecond = -(format >> 8) == 29 ? 30000.0 / 1001.0 : (double) -(format >> 8);
        smpteTicksPerSecond = framesPerSecond * (format & 0xff);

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
        if (format < 0)
            return tick / smpteTicksPerSecond;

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
    double smpteTicksPerSecond = 0.0;
    std::vector<Step> steps;
    Step current {};
    size_t next = 0;
};

// An event the instrument is handed, and its tick.
struct TrackEvent
{
    double tick;
    juce::MidiMessage message;
};

// A track's events in the file's order, as JUCE's reader reads them from the track's bytes: each
// after its delta time, its running status kept from the last channel event, up to where it stops.
void readEventsInFileOrder (const std::vector<juce::uint8>& track, std::vector<juce::MidiMessage>& events)
{
    const auto* data = track.data();
    auto size = (int) track.size();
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
}

// Plays the events of every track as one time line, as the same events in one track would play: by
// tick, and at one tick in the file's order (tracks in order, each track's own order).
//
// Each track holds the keys it has struck and not yet let go itself: of a key on a channel, its
// note-on not yet ended by its own note-off. The note events of a key at one tick are taken
// together, whichever tracks hold them. The first note-off there of each track that holds the key
// (as the tick begins) ends that track's own note, and comes first: these offs move, in the order
// of the tracks, to just before the key's first note event there. Every other event keeps the
// file's order. So a key sounds after the tick only where the last of its other note events there
// is a note-on, and these sound on whatever the order of the tracks: a note handed from one track
// to another at one tick (JUCE's reader kept a track's sounding keys apart, and the earlier track's
// on was ended by the later track's off); a part doubled in two tracks, each writing a repeat's on
// before the last note's off (with only the key's first off moved, the later track's off, which
// ends that track's own earlier note, came after both tracks' new ons and silenced every repeat);
// and two hands holding a key in unison, one letting go where the other strikes it again. A key no
// track holds sounds after a tick only where its last note event there is an on, so zero-length
// notes end, stacked or spread over tracks.
//
// Where no key is held by two tracks at once, and no track lets go of a key it does not hold, a key
// that sounds is held by exactly one track, whose first off at a tick is the key's first off there,
// so the time line is the one of the same events in one track. (A zero-length note that an earlier
// track writes at a tick before the holder's off there is struck while the key is held.) A stray
// off, or a zero-length note, in a third track where a key is handed over still ends the new note
// where the file puts it after that note's on; so does the handing track's second off of the key
// there (two overlapping notes ending together), as only its first comes first.
//
// A key struck again on its channel while it still sounds is let go first, at the same tick, as
// JUCE's matching of note-offs to note-ons has it: a note-off goes in before the second note-on.
// That off ends the sound, not the earlier track's holding: its own off still ends its note. So
// where two tracks hold a key, the first off of either ends its sound, and the other track's note
// is not heard on to its own off.
class TimeLinePlayer
{
public:
    // `tracks` as many as the file holds.
    explicit TimeLinePlayer (size_t tracks) : held (tracks) {}

    // The events, of the tracks `trackOf` gives, `order` putting them by tick in the file's order,
    // into `played` with their ticks, meta events left out.
    void play (const std::vector<juce::MidiMessage>& events, const std::vector<juce::uint16>& trackOf, const std::vector<size_t>& order,
               std::vector<TrackEvent>& played)
    {
        played.reserve (events.size());

        for (size_t from = 0; from < order.size();)
        {
            auto to = from + 1;

            while (to < order.size() && events[order[to]].getTimeStamp() == events[order[from]].getTimeStamp())
                ++to;

            if (to - from == 1)
                playEvent (events[order[from]], trackOf[order[from]], played);
            else
                playTick (events, trackOf, { order.data() + from, order.data() + to }, played);

            from = to;
        }
    }

private:
    static constexpr size_t keys = 16 * 128;

    static size_t keyOf (const juce::MidiMessage& message)
    {
        return ((size_t) message.getChannel() - 1) * 128 + (size_t) message.getNoteNumber();
    }

    // The events of one tick, in the file's order. A track's events stand together there (the sort by
    // tick keeps the file's order, the tracks' events one track after another), so a track's first
    // off of a key is one whose track is not the last whose off of the key moves.
    void playTick (const std::vector<juce::MidiMessage>& events, const std::vector<juce::uint16>& trackOf, std::span<const size_t> tick,
                   std::vector<TrackEvent>& played)
    {
        movedBefore.assign (tick.size(), none);
        nextMoved.assign (tick.size(), notMoved);

        for (size_t i = 0; i < tick.size(); ++i)
        {
            const auto& message = events[tick[i]];

            if (! message.isNoteOn() && ! message.isNoteOff())
                continue;

            const auto key = keyOf (message);
            const auto track = trackOf[tick[i]];
            auto& place = places[key];

            if (place.first == none)
            {
                place.first = i;
                touched.push_back (&place);
            }

            if (message.isNoteOff() && held[track][key] && place.lastTrack != track)
            {
                place.lastTrack = track;
                nextMoved[i] = none;
                (place.lastMoved == none ? place.firstMoved : nextMoved[place.lastMoved]) = i;
                place.lastMoved = i;
            }
        }

        for (auto* place : touched)
        {
            movedBefore[place->first] = place->firstMoved;
            *place = {};
        }

        touched.clear();

        for (size_t i = 0; i < tick.size(); ++i)
        {
            for (auto off = movedBefore[i]; off != none; off = nextMoved[off])
                playEvent (events[tick[off]], trackOf[tick[off]], played);

            if (nextMoved[i] == notMoved)
                playEvent (events[tick[i]], trackOf[tick[i]], played);
        }
    }

    // Meta events are the tempo map's, not the instrument's.
    void playEvent (const juce::MidiMessage& message, size_t track, std::vector<TrackEvent>& played)
    {
        const auto tick = message.getTimeStamp();

        if (message.isMetaEvent())
            return;

        if (message.isNoteOn())
        {
            const auto key = keyOf (message);

            if (sounding[key])
                played.push_back ({ tick, juce::MidiMessage::noteOff (message.getChannel(), message.getNoteNumber()) });

            sounding[key] = true;
            held[track][key] = true;
        }
        else if (message.isNoteOff())
        {
            const auto key = keyOf (message);
            sounding[key] = false;
            held[track][key] = false;
        }

        played.push_back ({ tick, message });
    }

    static constexpr size_t none = std::numeric_limits<size_t>::max(), notMoved = none - 1;
    std::bitset<keys> sounding;

    // Of each track, the keys it holds: 256 bytes a track, 16 MB for the most a header counts.
    std::vector<std::bitset<keys>> held;

    // Scratch for one tick, kept from tick to tick: of each key with note events there, where its
    // first one stands, the last track whose off of it moves and the first and last of its offs
    // that move (none elsewhere), and the entries set. Of each event of the tick, the first of the
    // offs that move to just before it (none for most); of each off that moves, the next one (none
    // after the last), and notMoved for every other event.
    struct Places
    {
        size_t first = none, firstMoved = none, lastMoved = none, lastTrack = none;
    };

    std::array<Places, keys> places {};
    std::vector<Places*> touched;
    std::vector<size_t> movedBefore, nextMoved;
};
} // namespace

std::optional<Performance> readStandardMidiFile (const juce::MemoryBlock& bytes, const juce::String& shown, juce::String& error)
{
    MidiChunks chunks;

    if (auto fault = readMidiChunks (bytes, shown, chunks); fault.isNotEmpty())
    {
        error = "not a standard MIDI file: " + shown + " (" + fault + ")";
        return std::nullopt;
    }

    // A tempo event holds three bytes, the microseconds of a quarter note. JUCE's reader keeps one of
    // any other length, and its tempo and its conversion of ticks to seconds take three bytes from
    // where the event's data starts, past its end: eight notes after "FF 51 00" rendered 0 s, and
    // another file played at 14 bpm, for a length that changed from run to run. Such an event holds
    // no tempo, so the file is played without it, at the tempo before it, and one warning names the
    // first.
    //
    // A tempo of 0 microseconds a quarter note gives every tick after it no length: JUCE timed all
    // the notes from there at one instant, and a song rendered silence with exit 0. Where the ticks
    // are quarter notes' such a file cannot be timed, and is refused as a damaged file is; under
    // SMPTE timing the ticks are timed by frames, whatever the tempo.
    Performance performance;
    performance.warnings = std::move (chunks.warnings);
    std::vector<TickClock::Change> changes;
    std::vector<juce::MidiMessage> inFileOrder;
    constexpr int tempoBytes = 3;
    juce::String firstOfNoTempo;
    int ofNoTempo = 0;

    // A header counts at most 65,535 tracks, and tracks beyond the count are not read.
    std::vector<juce::uint16> trackOf;

    for (int track = 0; track < (int) chunks.tracks.size(); ++track)
    {
        const auto trackStart = inFileOrder.size();
        readEventsInFileOrder (chunks.tracks[(size_t) track], inFileOrder);
        trackOf.resize (inFileOrder.size(), (juce::uint16) track);

        for (auto i = trackStart; i < inFileOrder.size(); ++i)
        {
            const auto& message = inFileOrder[i];
            const auto tick = message.getTimeStamp();

            if (! message.isMetaEvent())
                continue;

            if (message.isTimeSignatureMetaEvent())
                changes.push_back ({ tick, std::nullopt });
            else if (message.isTempoMetaEvent() && message.getMetaEventLength() == tempoBytes)
            {
                const auto secondsPerQuarter = message.getTempoSecondsPerQuarterNote();

                if (secondsPerQuarter == 0.0 && chunks.timeFormat > 0)
                {
                    error = "not a standard MIDI file: " + shown + " (a tempo event at track " + juce::String (track + 1) + ", tick "
                            + juce::String ((juce::int64) tick) + " sets 0 microseconds per quarter note, so the file cannot be timed)";
                    return std::nullopt;
                }

                changes.push_back ({ tick, secondsPerQuarter });
            }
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

    // One time line, as one track's: by tick, at one tick in the file's order of tracks and each
    // track's own order. JUCE added each track to one sequence in turn, which moved every event of a
    // later track past those after it (a 16-track song took minutes); here they are sorted once.
    std::vector<size_t> byTick (inFileOrder.size());
    std::iota (byTick.begin(), byTick.end(), size_t { 0 });
    std::stable_sort (byTick.begin(), byTick.end(),
                      [&] (size_t a, size_t b) { return inFileOrder[a].getTimeStamp() < inFileOrder[b].getTimeStamp(); });

    std::vector<TrackEvent> events;
    TimeLinePlayer (chunks.tracks.size()).play (inFileOrder, trackOf, byTick, events);

    // The events are in tick order, and a tick's second never comes before an earlier tick's, so
    // they are timed and added in that order.
    TickClock clock (std::move (changes), chunks.timeFormat);

    for (const auto& event : events)
        performance.events.addEvent (event.message.withTimeStamp (clock.secondsAt (event.tick)));

    return performance;
}
} // namespace taliq::render
