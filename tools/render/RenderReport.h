#pragma once

// What taliq-render prints: the levels and CPU time of a render, a warning when its file clipped,
// and whether the report itself reached standard output. The report is the tool's answer, so one
// that cannot be printed fails the run.

#include "RenderOptions.h"
#include "RenderPerformances.h"

#include <juce_core/juce_core.h>

namespace taliq::render
{
// What a render measured of the audio it played.
struct Levels
{
    juce::int64 totalSamples = 0; // frames
    double peak = 0.0;
    double sumOfSquares = 0.0;
    juce::int64 clipped = 0; // samples past full scale, which a 24-bit file holds at full scale
    double cpuSeconds = 0.0;
};

// Readies standard output for the report, first thing: a standard stream the tool starts without
// is held open on /dev/null, so that no file it opens takes its number, and the report is kept
// whole until the end, where a failed write leaves its reason (a terminal sees each line as it
// comes).
void openReport();

// Prints the render's length, levels and CPU time.
void printReport (const Options& options, const Performance& performance, double bpm, const Levels& levels);

// Says on the error output how many samples the 24-bit file held at full scale that passed it, and
// by how much, as sox does; `volumeNow` is Master Volume's text, empty when it is not known.
void warnOfClipping (const Levels& levels, const juce::String& volumeNow);

// The exit code once the report is out: `result`, or a write failure, with a message, when the
// report could not be printed (standard output onto a full device, or closed).
int reportPrinted (int result);
} // namespace taliq::render
