#include "processor/PluginProcessor.h"

// Every block moves the clock on, including blocks that end early and blocks of no samples,
// whose events count as at the next block's start.
void TaliqAudioProcessor::advanceAudioClock (int numSamples)
{
    blockStartMs = audioClockMs;

    if (currentSampleRate > 0.0 && numSamples > 0)
        audioClockMs += 1000.0 * numSamples / currentSampleRate;
}

double TaliqAudioProcessor::audioTimeMs (int samplePosition) const
{
    return currentSampleRate > 0.0 ? blockStartMs + 1000.0 * samplePosition / currentSampleRate
                                   : blockStartMs;
}
