#include "processor/PluginProcessor.h"

#include <limits>
#include <utility>

// Notes slower than the chosen note value start with a down-stroke; faster runs alternate.
void TaliqAudioProcessor::decideStrokeDirection()
{
    if (pickDirectionKey == 1)
    {
        isDownStroke = true;
        return;
    }

    if (pickDirectionKey == 2)
    {
        isDownStroke = false;
        return;
    }

    previousNoteOnTimeMs = lastNoteOnTimeMs;
    lastNoteOnTimeMs = (uint64_t) eventTimeMs;
    const bool followsANote = std::exchange (hasPickedANote, true);

    // Notes per four beats, by the "Alternate Picking Note" value "1/2" .. "1/32".
    static constexpr float notesPerBar[] = { 2.0f, 3.0f, 3.66f, 4.0f, 5.33f, 6.0f, 8.0f, 11.66f, 12.0f, 16.0f, 24.0f, 32.0f };
    const int noteValue = apNote->get();
    const float notes = (noteValue >= 1 && noteValue <= 12) ? notesPerBar[noteValue - 1] : 16.0f;

    float tempo = apTempo->get();

    // A host reporting a tempo of 1 bpm or less reports no tempo at all. A chosen tempo of 1
    // makes the threshold infinite: every note alternates.
    if (tempo == 0.0f)
    {
        const float hostTempo = bpm.get();
        tempo = hostTempo > 1.0f ? hostTempo : 120.0f;
    }

    const float thresholdMs = tempo == 1.0f ? std::numeric_limits<float>::infinity()
                                            : 240000.0f / (tempo - 1.0f) / notes;
    const auto gapMs = lastNoteOnTimeMs - previousNoteOnTimeMs;

    if (! followsANote || (float) gapMs > thresholdMs)
        isDownStroke = true;
    else
        isDownStroke = ! isDownStroke;
}
