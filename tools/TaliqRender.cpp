// taliq-render: a command-line host for the Taliq VST3 bundle.
//
// Loads the bundle as a host does, prepares it (which opens its start-up preset), sets parameters and
// settings over that preset, plays a standard MIDI file or a short built-in phrase through it,
// writes the result as a 24-bit stereo WAV file and prints the peak and RMS levels and how much CPU
// time the plug-in needed per second of audio.
//
// This file holds the rendering itself; the command line (RenderOptions), the phrases it plays
// (RenderPerformances), the instrument's parameters and settings (RenderSettings) and the file it
// writes (RenderOutput) have files of their own.

#include "PluginHost.h"
#include "RenderOptions.h"
#include "RenderOutput.h"
#include "RenderPerformances.h"
#include "RenderSettings.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace taliq::render
{
namespace
{
// The host transport: always playing from the start, at a fixed tempo in 4/4.
class RenderPlayHead final : public juce::AudioPlayHead
{
public:
    RenderPlayHead (double rate, double tempo) : sampleRate (rate), bpm (tempo) {}

    void setPosition (juce::int64 samples) { timeInSamples = samples; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        const auto seconds = (double) timeInSamples / sampleRate;
        const auto quarters = seconds * bpm / 60.0;

        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSamples (timeInSamples);
        info.setTimeInSeconds (seconds);
        info.setPpqPosition (quarters);
        info.setPpqPositionOfLastBarStart (std::floor (quarters / 4.0) * 4.0);
        info.setIsPlaying (true);
        return info;
    }

private:
    double sampleRate;
    double bpm;
    juce::int64 timeInSamples = 0;
};

// CPU time of the calling thread, in seconds; the plug-in renders on this thread.
double threadCpuSeconds()
{
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
#else
    return (double) std::clock() / CLOCKS_PER_SEC;
#endif
}

// Which channels a MIDI file plays notes on, for the warning that the instrument's is not among them.
juce::String channelsText (const std::bitset<17>& channels)
{
    juce::StringArray used;

    for (size_t channel = 1; channel <= 16; ++channel)
        if (channels[channel])
            used.add (juce::String ((int) channel));

    if (used.isEmpty())
        return "the file plays no note";

    return juce::String (used.size() == 1 ? "its notes are on channel " : "its notes are on channels ") + used.joinIntoString (", ")
           + " (--setting myChannelNum=" + used[0] + " plays channel " + used[0] + ")";
}

juce::String decibels (double level)
{
    return level > 0.0 ? juce::String (juce::Decibels::gainToDecibels (level, -1000.0), 1) + " dBFS"
                       : juce::String ("-inf dBFS");
}

// A test's provocation, not a wait anything relies on: TALIQ_RENDER_PAUSE_MS milliseconds let pass
// after the prepare and again before the first block, in which the plug-in's own timer ticks on a
// thread of its own (its start-up telling among them).
void pauseForTest()
{
    const auto milliseconds = juce::SystemStats::getEnvironmentVariable ("TALIQ_RENDER_PAUSE_MS", "0").getIntValue();

    if (milliseconds > 0)
        juce::Thread::sleep (milliseconds);
}

int run (const Options& options)
{
    juce::String error;
    std::optional<Performance> performance;

    if (options.midiFile != juce::File())
        performance = readMidiFile (options.midiFile, error);
    else if (options.builtIn == Options::BuiltIn::chordDemo)
        performance = makeChordDemoPerformance();
    else if (options.builtIn == Options::BuiltIn::soloStrum)
        performance = makeSoloStrumPerformance();
    else
        performance = makeDemoPerformance();

    if (! performance.has_value())
    {
        std::cerr << "taliq-render: " << error << "\n";
        return exitMidiFailed;
    }

    // The length is checked in seconds, before it becomes a count of samples: a MIDI file's last
    // event hours in, or a tail of 1e15 s, once rendered for as long as the disk lasted, or
    // overflowed the count and wrote no audio at all, with exit 0.
    const auto lastEventSeconds = performance->events.getEndTime();

    if (! (lastEventSeconds + options.tailSeconds <= longestRenderSeconds))
    {
        std::cerr << "taliq-render: "
                  << (options.midiFile != juce::File() ? "--midi " + options.midiFile.getFullPathName() : juce::String ("the phrase"))
                  << " ends at " << numberText (lastEventSeconds) << " s: with the tail of " << numberText (options.tailSeconds)
                  << " s the render would last longer than " << numberText (longestRenderSeconds) << " s (3 hours), the most the tool renders\n";
        return exitUsage;
    }

    auto plugin = taliq::host::loadBundle (options.plugin, options.sampleRate, options.blockSize, error);

    if (plugin == nullptr)
    {
        std::cerr << "taliq-render: loading failed: " << error << "\n";
        return exitLoadFailed;
    }

    const auto description = plugin->getPluginDescription();
    std::cout << "plugin: " << description.name << " " << description.version << " by "
              << description.manufacturerName << " (" << options.plugin.getFullPathName() << ")\n";

    // Every parameter value is read before anything is set, so that a refused one leaves the
    // plug-in as it loaded and nothing plays. The plug-in reads a host's text only while it is not
    // playing, so this comes before the first block.
    std::vector<ParameterValue> parameterValues;

    for (const auto& [key, value] : options.parameters)
    {
        auto* parameter = taliq::host::findParameter (*plugin, key);

        if (parameter == nullptr)
        {
            std::cerr << "taliq-render: no parameter \"" << key << "\" (see --list-params)\n";
            return exitUsage;
        }

        // A plain number in any form ("1e1") reaches the plug-in's reader, which takes no exponent,
        // as plain decimals.
        const auto number = plainNumber (value);
        const auto read = taliq::host::readPlainValue (*parameter, number.has_value() ? numberText (*number) : value);

        // A fraction for a parameter of whole numbers would play the whole number nearest to it.
        const bool fractionForWholeNumbers = number.has_value() && *number != std::floor (*number) && takesWholeNumbers (*parameter);

        if (! read.has_value() || fractionForWholeNumbers)
        {
            std::cerr << "taliq-render: --param " << parameter->getName (64) << " cannot be \"" << value
                      << "\": it takes " << valuesTaken (*parameter) << "\n";
            return exitUsage;
        }

        // A later option for the same parameter overrides an earlier one (--every-stage's among them).
        const auto same = std::find_if (parameterValues.begin(), parameterValues.end(),
                                        [parameter] (const ParameterValue& set) { return set.parameter == parameter; });

        if (same != parameterValues.end())
            *same = { parameter, *read, value };
        else
            parameterValues.push_back ({ parameter, *read, value });
    }

    const auto bpm = options.bpm > 0.0 ? options.bpm : performance->bpm;
    const auto sampleRate = options.sampleRate;
    const auto blockSize = options.blockSize;
    const auto totalSamples = (juce::int64) std::ceil ((lastEventSeconds + options.tailSeconds) * sampleRate);

    // The options change the instrument as it will play: the first prepare opens its start-up
    // preset, and they apply over it.
    RenderPlayHead playHead (sampleRate, bpm);
    plugin->setPlayHead (&playHead);
    plugin->enableAllBuses();
    plugin->prepareToPlay (sampleRate, blockSize);
    pauseForTest();

    const auto finish = [&plugin] (int exitCode)
    {
        plugin->releaseResources();
        plugin->setPlayHead (nullptr);
        return exitCode;
    };

    if (const auto failure = applyOverStartupPreset (*plugin, parameterValues, options.settings))
    {
        std::cerr << "taliq-render: " << failure->message << "\n";
        return finish (failure->exitCode);
    }

    for (const auto& set : parameterValues)
        std::cout << "param: " << set.parameter->getName (64) << " = " << set.parameter->getCurrentValueAsText() << "\n";

    const auto held = readSavedState (*plugin);

    for (const auto& [name, value] : options.settings)
        std::cout << "setting: " << name << " = " << (held.has_value() ? settingText (held->own->getStringAttribute (name)) : value) << "\n";

    if (options.listParameters)
    {
        listParameters (*plugin);
        return finish (exitOk);
    }

    // The built-in phrases play on the channel the instrument listens to; a file plays as it is.
    const auto instrumentChannel = held.has_value() ? held->own->getIntAttribute ("myChannelNum", 1) : 1;

    if (options.midiFile == juce::File())
        playOnChannel (*performance, instrumentChannel);
    else if (const auto channels = channelsWithNotes (*performance); ! channels[(size_t) juce::jlimit (1, 16, instrumentChannel)])
        std::cerr << "taliq-render: warning: " << options.midiFile.getFullPathName() << " has no note on MIDI channel "
                  << instrumentChannel << ", the one the instrument listens to (myChannelNum), and may render silence; "
                  << channelsText (channels) << "\n";

    std::unique_ptr<RenderedWav> output;

    if (options.outFile != juce::File())
    {
        output = RenderedWav::open (options.outFile, sampleRate, error);

        if (output == nullptr)
        {
            std::cerr << "taliq-render: " << error << "\n";
            return finish (exitWriteFailed);
        }
    }

    pauseForTest();

    const auto numChannels = juce::jmax (2, plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::AudioBuffer<float> stereo (2, blockSize);
    juce::MidiBuffer midi;

    double peak = 0.0;
    double sumOfSquares = 0.0;
    double cpuSeconds = 0.0;
    int nextEvent = 0;

    for (juce::int64 start = 0; start < totalSamples; start += blockSize)
    {
        const auto numSamples = (int) juce::jmin ((juce::int64) blockSize, totalSamples - start);
        const auto end = start + numSamples;

        midi.clear();

        while (nextEvent < performance->events.getNumEvents())
        {
            const auto& message = performance->events.getEventPointer (nextEvent)->message;
            const auto position = (juce::int64) std::llround (message.getTimeStamp() * sampleRate);

            if (position >= end)
                break;

            midi.addEvent (message, (int) juce::jmax ((juce::int64) 0, position - start));
            ++nextEvent;
        }

        buffer.setSize (numChannels, numSamples, false, false, true);
        buffer.clear();
        playHead.setPosition (start);

        const auto cpuBefore = threadCpuSeconds();
        plugin->processBlock (buffer, midi);
        cpuSeconds += threadCpuSeconds() - cpuBefore;

        // A mono output is written to both channels of the file.
        const auto outputs = juce::jmax (1, plugin->getTotalNumOutputChannels());
        stereo.setSize (2, numSamples, false, false, true);

        for (int channel = 0; channel < 2; ++channel)
            stereo.copyFrom (channel, 0, buffer, juce::jmin (channel, outputs - 1), 0, numSamples);

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto* samples = stereo.getReadPointer (channel);

            for (int i = 0; i < numSamples; ++i)
            {
                peak = juce::jmax (peak, (double) std::abs (samples[i]));
                sumOfSquares += (double) samples[i] * (double) samples[i];
            }
        }

        if (output != nullptr && ! output->write (stereo, numSamples, error))
        {
            std::cerr << "taliq-render: " << error << "\n";
            return finish (exitWriteFailed);
        }
    }

    finish (exitOk);

    if (output != nullptr && ! output->finish (error))
    {
        std::cerr << "taliq-render: " << error << "\n";
        return exitWriteFailed;
    }

    const auto seconds = (double) totalSamples / sampleRate;
    const auto rms = totalSamples > 0 ? std::sqrt (sumOfSquares / (2.0 * (double) totalSamples)) : 0.0;

    std::cout << "rendered: " << juce::String (seconds, 3) << " s at " << sampleRate << " Hz, block " << blockSize
              << ", " << bpm << " bpm, " << performance->events.getNumEvents() << " MIDI events\n";
    std::cout << "peak: " << juce::String (peak, 6) << " (" << decibels (peak) << ")\n";
    std::cout << "rms: " << juce::String (rms, 6) << " (" << decibels (rms) << ")\n";
    std::cout << "cpu: " << juce::String (cpuSeconds, 4) << " s for " << juce::String (seconds, 3)
              << " s of audio, real-time factor " << juce::String (seconds > 0.0 ? cpuSeconds / seconds : 0.0, 5)
              << " cpu s per audio s\n";

    if (options.outFile != juce::File())
        std::cout << "wrote: " << options.outFile.getFullPathName() << "\n";

    return exitOk;
}
} // namespace
} // namespace taliq::render

int main (int argc, char** argv)
{
    using namespace taliq::render;

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto options = parseArguments (args, error);

    if (! options.has_value())
    {
        std::cerr << "taliq-render: " << error << "\n\n" << usageText;
        return exitUsage;
    }

    if (options->help)
    {
        std::cout << usageText;
        return exitOk;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto result = run (*options);
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
