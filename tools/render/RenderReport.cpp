// What taliq-render prints, and whether it reached standard output.

#include "RenderReport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

namespace taliq::render
{
namespace
{
juce::String decibels (double level)
{
    return level > 0.0 ? juce::String (juce::Decibels::gainToDecibels (level, -1000.0), 1) + " dBFS"
                       : juce::String ("-inf dBFS");
}

// Whether the tool started with its standard output closed (">&-"), which holds /dev/null since.
bool reportOutputClosed = false;

// A standard stream the tool starts without would hand its number to the next file opened, the
// WAV file or one of the plug-in's own among them, and the report would go into it: each is held
// open on /dev/null instead.
void holdStandardStreamsOpen()
{
    for (const int stream : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO })
    {
        if (::fcntl (stream, F_GETFD) >= 0 || errno != EBADF)
            continue;

        const auto held = ::open ("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);

        if (held >= 0 && held != stream)
        {
            ::dup2 (held, stream);
            ::close (held);
        }

        reportOutputClosed = reportOutputClosed || stream == STDOUT_FILENO;
    }
}

// Where the report waits whole until the end.
char reportBuffer[1 << 20];
} // namespace

void openReport()
{
    holdStandardStreamsOpen();

    if (::isatty (STDOUT_FILENO) == 0)
        std::setvbuf (stdout, reportBuffer, _IOFBF, sizeof (reportBuffer));
}

void printReport (const Options& options, const Performance& performance, double bpm, const Levels& levels)
{
    const auto seconds = (double) levels.totalSamples / options.sampleRate;
    const auto rms = levels.totalSamples > 0 ? std::sqrt (levels.sumOfSquares / (2.0 * (double) levels.totalSamples)) : 0.0;

    std::cout << "rendered: " << juce::String (seconds, 3) << " s at " << (juce::int64) options.sampleRate << " Hz, block "
              << options.blockSize << ", " << bpm << " bpm, " << performance.events.getNumEvents() << " MIDI events\n";
    std::cout << "peak: " << juce::String (levels.peak, 6) << " (" << decibels (levels.peak) << ")\n";
    std::cout << "rms: " << juce::String (rms, 6) << " (" << decibels (rms) << ")\n";
    std::cout << "cpu: " << juce::String (levels.cpuSeconds, 4) << " s for " << juce::String (seconds, 3)
              << " s of audio, real-time factor " << juce::String (seconds > 0.0 ? levels.cpuSeconds / seconds : 0.0, 5)
              << " cpu s per audio s\n";
}

void warnOfClipping (const Levels& levels, const juce::String& volumeNow)
{
    std::cerr << "taliq-render: warning: the WAV file clipped " << levels.clipped << " samples that passed full scale, by up to "
              << juce::String (juce::Decibels::gainToDecibels (levels.peak), 1) << " dB (peak " << numberShown (levels.peak)
              << "); a lower masterVol" << (volumeNow.isNotEmpty() ? " (now " + volumeNow + ")" : juce::String()) << " avoids it\n";
}

int reportPrinted (int result)
{
    if (reportOutputClosed)
    {
        std::cerr << "taliq-render: printing the report failed: its standard output is closed\n";
        return result != exitOk ? result : exitWriteFailed;
    }

    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush (stdout) == 0;
    const auto reason = errno;

    if (flushed && std::ferror (stdout) == 0 && std::cout.good())
        return result;

    std::cerr << "taliq-render: printing the report to standard output failed"
              << (reason != 0 ? ": " + juce::String (std::strerror (reason)) : juce::String()) << "\n";
    return result != exitOk ? result : exitWriteFailed;
}
} // namespace taliq::render
