#pragma once

// How taliq-render hands a performance's events to the plug-in: block by block, each event at its
// own sample, and a block with more events than the host hands on at once in parts, one
// processBlock call each. The render plays them so, and the warning of silent notes reads them
// so, the instrument's own way (performance/PassKeys.h), in the same MidiBuffers.

#include "RenderOptions.h"
#include "RenderPerformances.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

namespace taliq::render
{
// JUCE's VST3 host hands a plug-in at most this many of the MIDI events of one processBlock call and
// drops the rest without a word (MidiEventList::toEventList in juce_VST3Common.h, whose constant
// stays inside it: Steinberg's host checker allows no more). It counts every event it is given.
constexpr size_t mostEventsHandedOnAtOnce = 2048;

// How many samples (frames) the render of the performance lasts with the options' tail.
juce::int64 samplesRendered (const Performance& performance, const Options& options);

// The performance's events as the render hands them on, a part of a block at a time.
class EventHandOn
{
public:
    EventHandOn (const Performance& performance, double sampleRate);

    // Fills `midi` with the events of the part of the block from `from` to `end` that comes next, at
    // their samples from `from`, and gives where that part ends. Where the events due before the
    // block's end are no more than the host hands on at once, the rest of the block takes them all.
    // Else the part takes that many and ends at the sample of the event after them, so that each
    // falls on its own. Where that event shares the last one's sample, the part ends before that
    // sample, and one that starts there ends just after it: each sample takes as many as the host
    // hands on, and the events left there fall on the next sample, in order, before that sample's
    // own (into the next block if it ends there).
    juce::int64 takePart (juce::int64 from, juce::int64 end, juce::MidiBuffer& midi);

    // The sample of the first event not yet handed on; none where all have been.
    std::optional<juce::int64> nextSample() const;

private:
    // An event of the performance, and the sample it falls on.
    struct TimedEvent
    {
        juce::int64 sample;
        const juce::MidiMessage* message;
    };

    std::vector<TimedEvent> events; // in time order
    size_t next = 0;
};

// Calls `take` with each MidiBuffer of events the render of the performance hands the plug-in, in
// order: its blocks of the options' size over the render's length, in their parts. The blocks
// that hand on no event are passed over.
template <typename Take>
void forEachHandedOnPart (const Performance& performance, const Options& options, Take&& take)
{
    EventHandOn handOn (performance, options.sampleRate);
    const auto total = samplesRendered (performance, options);
    const juce::int64 blockSize = options.blockSize;
    juce::MidiBuffer midi;
    juce::int64 reached = 0;

    for (auto next = handOn.nextSample(); next.has_value() && reached < total; next = handOn.nextSample())
    {
        // The block the next event falls in; an event left over from a sample at the end of the
        // block before, which took more than the host hands on at once, waits for the block after it.
        const auto start = juce::jmax (reached, *next / blockSize * blockSize);
        const auto end = juce::jmin (total, start + blockSize);

        for (reached = start; reached < end;)
        {
            reached = handOn.takePart (reached, end, midi);
            take (static_cast<const juce::MidiBuffer&> (midi));
        }
    }
}
} // namespace taliq::render
