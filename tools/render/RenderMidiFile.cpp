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
// sounding key at one tick end the earlier note and start the new one, and a key that sounded before
// the tick keeps that order, as it always has. A zero-length note, which some exports write (a
// note-on, then at the same tick a note-off of its key and channel, the key not sounding), was
// turned round by that: its on came last, was never ended, and rang until another note took its
// string. Such a note keeps the file's order: its off follows its on.
//
// So do the note events at one tick of a key not sounding before it, however many: notes stacked
// on one key (on, on, off) rang on where the second on found the key sounding, and JUCE's sort, whose
// comparison orders only an off before an on, can carry an on past later events of its key when it
// merges runs of events. Each event that starts a run of its kind in the key's events at the tick,
// in the file's order (the first off after ons, the first on after offs), waits until every event of
// the run before it has played, and then plays at once after the last of them: so the key sounds after
// the tick only where its last note event there is an on.
class TrackPlayer
{
public:
    // The track's events, read in the file's order, into `played` with their ticks: in the order
    // JUCE's reader leaves them but for the note events of keys not sounding before their tick (above),
    // its meta events left out.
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

        // Of a key sounding before the tick: each zero-length note whose off JUCE's sort put first,
        // its off, by the rank of its on.
        offAfter.assign (sorted.size(), none);
        moved.assign (sorted.size(), false);

        // Of a key not sounding before the tick: the runs of its events, each event linked to the
        // next of its run; what each waits for, and the event its run lets go.
        nextInRun.assign (sorted.size(), none);
        waitingFor.assign (sorted.size(), 0);
        letsGo.assign (sorted.size(), none);
        waiting.assign (sorted.size(), false);
        auto keys = sounding;

        for (size_t rank = 0; rank < inFileOrder.size(); ++rank)
        {
            const auto& message = events[inFileOrder[rank]];

            if (! message.isNoteOn() && ! message.isNoteOff())
                continue;

            const auto channel = (size_t) message.getChannel() - 1, key = (size_t) message.getNoteNumber();

            if (! sounding[channel][key])
            {
                addToRun (runs[channel][key], rank, message.isNoteOn());
                continue;
            }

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

        for (auto* run : touchedRuns)
            *run = {};

        touched.clear();
        touchedRuns.clear();

        for (const auto index : sorted)
        {
            auto rank = rankInFile (index);

            if (moved[rank])
                continue;

            if (waitingFor[rank] > 0)
            {
                waiting[rank] = true;
                continue;
            }

            // An event lets go at most one, which plays at once where it waited for nothing more.
            while (rank != none)
            {
                playEvent (events[inFileOrder[rank]], played);

                if (offAfter[rank] != none)
                    playEvent (events[inFileOrder[offAfter[rank]]], played);

                const auto next = letsGo[rank];
                rank = next != none && --waitingFor[next] == 0 && waiting[next] ? next : none;
            }
        }
    }

    // A key's events of one kind in a row at a tick, in the file's order: the first and the last.
    struct Run
    {
        size_t first = none, last = none;
        bool on = false;
    };

    // The event at `rank` goes on its key's run of its kind, or starts a run, which waits for each
    // event of the one before it.
    void addToRun (Run& run, size_t rank, bool on)
    {
        if (run.first == none)
            touchedRuns.push_back (&run);

        if (run.first != none && run.on == on)
        {
            nextInRun[run.last] = rank;
            run.last = rank;
            return;
        }

        for (auto before = run.first; before != none; before = nextInRun[before])
        {
            letsGo[before] = rank;
            ++waitingFor[rank];
        }

        run = { rank, rank, on };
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

    // Scratch for one tick, kept from tick to tick: each key's last run of events in the tick (none
    // elsewhere), and the entries set.
    std::array<std::array<Run, 128>, 16> runs {};
    std::vector<Run*> touchedRuns;
    std::vector<size_t> nextInRun, waitingFor, letsGo;
    std::vector<bool> waiting;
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
    Performance performance;
    performance.warnings = std::move (chunks.warnings);
    std::vector<TickClock::Change> changes;
    std::vector<TrackEvent> events;
    constexpr int tempoBytes = 3;
    juce::String firstOfNoTempo;
    int ofNoTempo = 0;

    for (int track = 0; track < (int) chunks.tracks.size(); ++track)
    {
        const auto trackEvents = eventsInFileOrder (chunks.tracks[(size_t) track]);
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

    TickClock clock (std::move (changes), chunks.timeFormat);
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
