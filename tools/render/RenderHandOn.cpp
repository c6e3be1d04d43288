// How taliq-render hands a performance's events to the plug-in.

#include "RenderHandOn.h"

#include <algorithm>
#include <cmath>

namespace taliq::render
{
juce::int64 samplesRendered (const Performance& performance, const Options& options)
{
    // The end time plus the tail, in samples, rounded up: a 2.0 s performance with a 0.5 s tail at
    // 48000 Hz gives 120000.
    return (juce::int64) std::ceil ((performance.events.getEndTime() + options.tailSeconds) * options.sampleRate);
}

EventHandOn::EventHandOn (const Performance& performance, double sampleRate)
{
    events.reserve ((size_t) performance.events.getNumEvents());

    // Each event's sample is its time stamp rounded to the nearest, never below 0, and the events
    // keep the sequence's order.
    for (const auto* event : performance.events)
        events.push_back ({ juce::jmax ((juce::int64) 0, (juce::int64) std::llround (event->message.getTimeStamp() * sampleRate)),
                            &event->message });
}

std::optional<juce::int64> EventHandOn::nextSample() const
{
    return next < events.size() ? std::optional (events[next].sample) : std::nullopt;
}

juce::int64 EventHandOn::takePart (juce::int64 from, juce::int64 end, juce::MidiBuffer& midi)
{
    constexpr auto most = mostEventsHandedOnAtOnce;
    size_t due = 0;

    // The count stops at one past the most, so that due > most tells that the block holds more
    // than the host takes at once.
    while (due <= most && next + due < events.size() && events[next + due].sample < end)
        ++due;

    // An event left over from before `from` falls at `from`.
    const auto sampleOf = [this, from] (size_t event) { return juce::jmax (from, events[event].sample); };
    auto partEnd = end;

    if (due > most)
    {
        due = most;
        const auto last = sampleOf (next + most - 1);

        if (const auto after = sampleOf (next + most); after > last)
        {
            partEnd = after;
        }
        else if (sampleOf (next) == last)
        {
            // All of the part's events share one sample, so the part ends just after it and the
            // rest fall on the next sample.
            partEnd = last + 1;
        }
        else
        {
            const auto first = events.begin() + (std::ptrdiff_t) next;
            // A binary search, which holds because the events are in time order, holds back the
            // events at the last sample; the part then ends before that sample.
            const auto before = std::partition_point (first, first + (std::ptrdiff_t) most,
                                                      [last] (const TimedEvent& event) { return event.sample < last; });
            due = (size_t) (before - first);
            partEnd = last;
        }
    }

    // MidiBuffer::addEvent finds each event's place by a scan of those before it; a part holds no
    // more than the host hands on at once, which bounds that scan.
    midi.clear();

    for (auto i = next; i < next + due; ++i)
        midi.addEvent (*events[i].message, (int) (sampleOf (i) - from));

    next += due;
    return partEnd;
}
} // namespace taliq::render
