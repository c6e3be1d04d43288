// taliq-render: a command-line host for the Taliq VST3 bundle.
//
// Loads the bundle as a host does, opens the instrument on its start-up preset, sets parameters and
// settings over that preset, plays a standard MIDI file or a short built-in phrase through it,
// writes the result as a 24-bit stereo WAV file and prints the peak and RMS levels and how much CPU
// time the plug-in needed per second of audio.
//
// This file holds the rendering itself, in the order it runs: the performance and its length
// checked, the output opened, the instrument loaded, the options applied over its start-up preset
// and the render; the command line (RenderOptions), the phrases it plays (RenderPerformances), the
// instrument's parameters and settings (RenderSettings), the file it writes (RenderOutput) and the
// report it prints (RenderReport) have files of their own.

#include "PluginHost.h"
#include "RenderHandOn.h"
#include "RenderNames.h"
#include "RenderOptions.h"
#include "RenderOutput.h"
#include "RenderPerformances.h"
#include "RenderPresetFolder.h"
#include "RenderReport.h"
#include "RenderSettings.h"
#include "RenderStops.h"
#include "performance/SoundingKeys.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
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

// The channels on which a MIDI file plays notes the instrument sounds, for the warning that the
// instrument's is not among them: the advice names only channels that sound, as one of switch keys
// alone, or of keys that sound only in play modes the channel never chooses, renders silence too.
juce::String playedChannelsText (const std::array<ChannelNotes, 17>& notes)
{
    juce::StringArray used;

    for (size_t channel = 1; channel <= 16; ++channel)
        if (notes[channel].sounding > 0)
            used.add (juce::String ((int) channel));

    if (used.isEmpty())
        return "the file plays no note the instrument sounds";

    return juce::String ("its notes the instrument sounds") + (used.size() == 1 ? " are on channel " : " are on channels ")
           + used.joinIntoString (", ") + " (--setting myChannelNum=" + used[0] + " plays channel " + used[0] + ")";
}

// The keys from 45 up that a play mode sounds, as runs: "47 to 69", "47 to 69 and 101 to 106".
juce::String keysSoundedText (int mode, bool singleNote)
{
    juce::StringArray runs;

    for (int key = 45; key <= 127; ++key)
    {
        if (! taliq::performance::isKeySoundedInMode (key, mode, singleNote))
            continue;

        const auto first = key;

        while (key < 127 && taliq::performance::isKeySoundedInMode (key + 1, mode, singleNote))
            ++key;

        runs.add (key == first ? juce::String (key) : juce::String (first) + " to " + juce::String (key));
    }

    if (runs.size() < 2)
        return runs.joinIntoString ({});

    return runs.joinIntoString (", ", 0, runs.size() - 1) + " and " + runs[runs.size() - 1];
}

// How many notes of the channel sound nothing in the mode they are struck in, in which modes, what
// those modes sound and what plays such notes, after "has ".
juce::String silentNotesText (const ChannelNotes& notes, const StartOfPlay& start, const juce::String& onChannel)
{
    using namespace taliq::performance;
    juce::StringArray modes;

    for (int mode = 36; mode <= 44; ++mode)
    {
        if (const auto count = notes.silentInMode[(size_t) (mode - 36)]; count > 0)
        {
            auto sounded = "which sounds keys " + keysSoundedText (mode, false);

            if (playsAsSingleNote (mode, start.autoRelease, start.autoReleasePlus, 0.0f, 0.0f))
                sounded << ", and a soft note that Auto Release Plus plays alone from " << keysSoundedText (mode, true);

            modes.add (juce::String (count) + " in \"" + playModeName (mode) + "\" (" + sounded + ")");
        }
    }

    if (notes.silentInChordMode > 0)
        modes.add (juce::String (notes.silentInChordMode)
                   + " in chord mode (where only the strum, string and stop keys sound; key 19 struck hard ends it)");

    const auto total = notes.silent();
    return juce::String (total) + (total == 1 ? " note" : " notes") + onChannel
           + (total == 1 ? ", that sounds nothing in the mode it is struck in: " : ", that sound nothing in the mode they are struck in: ")
           + modes.joinIntoString (", ") + "; key 43, \"" + playModeName (43) + "\", plays single notes from 47 to 100";
}

// Warns where a MIDI file is likely to render silence, or some of its notes silent: it plays no note
// on the instrument's channel, or only keys there that the instrument does not sound, or some notes
// there on keys that the mode in force does not sound. One warning at most.
void warnOfSilentNotes (const Performance& performance, const juce::String& midiFile, int instrumentChannel, const StartOfPlay& start,
                        const Options& options)
{
    const auto channel = (size_t) juce::jlimit (1, 16, instrumentChannel);
    const auto notes = notesAsPlayed (performance, start, options);
    const auto& played = notes[channel];
    const juce::String onChannel = " on MIDI channel " + juce::String (instrumentChannel) + ", the one the instrument listens to (myChannelNum)";
    const juce::String listened = onChannel + ", and may render silence";

    if (played.struck == 0)
        std::cerr << "taliq-render: warning: " << midiFile << " has no note" << listened << "; " << playedChannelsText (notes) << "\n";
    else if (played.sounding == 0)
        std::cerr << "taliq-render: warning: " << midiFile << " has no note the instrument sounds" << listened
                  << ": its keys there sound nothing in the play modes they are struck in (the keys below 45 switch how notes play; "
                     "\"Solo\" and \"Solo M\" sound 47 to 100, \"Noise\" 47 to 63, the power-chord modes 47 to 69, and 45 and 46 "
                     "only in \"PC 4\" and \"PC 4 M\", keys 41 and 42; keys above 100 only in \"PC M\" and \"Solo\"; in chord "
                     "mode the keys below 63 hold a chord, and only the strum, string and stop keys sound); "
                  << playedChannelsText (notes) << "\n";
    else if (played.silent() > 0)
        std::cerr << "taliq-render: warning: " << midiFile << " has " << silentNotesText (played, start, onChannel) << "\n";
}

// A test's provocation, not a wait anything relies on: TALIQ_RENDER_PAUSE_MS milliseconds let pass
// after the prepare of the instance that plays and again before its first block, in which the
// plug-in's own timer ticks on a thread of its own: whatever it had left to tell the host would be
// told then.
void pauseForTest()
{
    const auto milliseconds = juce::SystemStats::getEnvironmentVariable ("TALIQ_RENDER_PAUSE_MS", "0").getIntValue();

    if (milliseconds > 0)
        juce::Thread::sleep (milliseconds);
}

// Loads the bundle the options name as a host does, the name read as the system reads it; none,
// with the reason in `failure`, when it cannot be loaded.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const Options& options, std::optional<Failure>& failure)
{
    juce::String error;
    const BundleByName byName (options.plugin, error);

    if (error.isNotEmpty())
    {
        failure = Failure { exitLoadFailed, "loading failed: " + error };
        return nullptr;
    }

    auto plugin = taliq::host::loadBundle (byName.bundle(), options.sampleRate, options.blockSize, error);

    // The loader's messages name the path it was given; the user knows the bundle by their own name.
    if (plugin == nullptr)
        failure = Failure { exitLoadFailed,
                            "loading failed: " + error.replace (byName.bundle().getFullPathName(), shownAbsoluteName (options.plugin)) };

    return plugin;
}

void prepare (juce::AudioPluginInstance& plugin, const Options& options)
{
    plugin.enableAllBuses();
    plugin.prepareToPlay (options.sampleRate, options.blockSize);
}

// The two instances the tool loads: the one that opens the start-up preset, and the one it plays.
// The opener is kept to the end, dropped after the other: the plug-in tells the host from its own
// message thread, and an instance dropped while that telling ran was seen to crash the tool inside
// the plug-in, whose telling went on into a host instance being taken apart.
struct Instruments
{
    std::unique_ptr<juce::AudioPluginInstance> opener;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

// The instrument the tool plays, on its start-up preset and not yet prepared; none, with the reason
// in `failure`, when it cannot be loaded.
//
// The plug-in opens its start-up preset at its first prepare and tells the host the values it
// loaded at the next tick of its own timer; once it has told them, it tells again the values of
// every later restore at the tick after it. The timer ticks on a thread of its own, and JUCE's host
// keeps a value told from there until its next state call, which first hands it to the plug-in: a
// value told while the host restores, after that hand-over and before the plug-in has the state,
// reaches the plug-in at the next read of the state, over the restored one. The tool restores for
// the settings, and again for each value it tries to learn what a refused setting takes, and a
// tried value was read back as the one tried before it. A state restored before the first prepare
// leaves the plug-in nothing to tell: the prepare loads no preset and no restore is told again. So
// one instance is prepared only to open the start-up preset, and its state is restored into a
// second before that one's first prepare. The opener's own telling is ended with the same restore
// where it has not come yet; where it has, it tells again once, long before the opener is dropped.
Instruments loadOnStartupPreset (const Options& options, std::optional<Failure>& failure)
{
    Instruments instruments;
    auto& opener = instruments.opener;
    opener = loadPlugin (options, failure);

    if (opener == nullptr)
        return {};

    prepare (*opener, options);
    auto startupState = readSavedState (*opener);

    if (! startupState.has_value())
    {
        failure = stateUnreadable();
        return instruments;
    }

    restoreSavedState (*opener, *startupState);
    opener->releaseResources();

    instruments.plugin = loadPlugin (options, failure);

    if (instruments.plugin != nullptr)
        restoreSavedState (*instruments.plugin, *startupState);

    return instruments;
}

// Stops the tool with this failure: its message, then its exit code.
int stop (const Failure& failure)
{
    std::cerr << "taliq-render: " << failure.message << "\n";
    return failure.exitCode;
}

// The phrase or MIDI file the options name; none, with the reason in `error`, when the file cannot
// be read.
std::optional<Performance> choosePerformance (const Options& options, juce::String& error)
{
    if (options.midiFile.has_value())
        return readMidiFile (*options.midiFile, error);

    if (options.builtIn == Options::BuiltIn::chordDemo)
        return makeChordDemoPerformance();

    if (options.builtIn == Options::BuiltIn::soloStrum)
        return makeSoloStrumPerformance();

    return makeDemoPerformance();
}

// The length is checked in seconds, before it becomes a count of samples: a MIDI file's last event
// hours in, or a tail of 1e15 s, once rendered for as long as the disk lasted, or overflowed the
// count and wrote no audio at all, with exit 0.
std::optional<Failure> checkLength (const Options& options, const Performance& performance)
{
    const auto lastEventSeconds = performance.events.getEndTime();

    if (lastEventSeconds + options.tailSeconds <= longestRenderSeconds)
        return std::nullopt;

    // As many digits as tell the render's end from the longest: one that ends at 10800.007 s does
    // not end "at 10800 s".
    int digits = 6;

    while (digits < 17 && numberShown (lastEventSeconds + options.tailSeconds, digits) == numberShown (longestRenderSeconds, digits))
        ++digits;

    const auto what = options.midiFile.has_value() ? "--midi " + shownAbsoluteName (*options.midiFile) : juce::String ("the phrase");
    return Failure { exitUsage, what + " ends at " + numberShown (lastEventSeconds, digits) + " s: with the tail of "
                                    + numberShown (options.tailSeconds, digits) + " s the render would last longer than "
                                    + numberShown (longestRenderSeconds) + " s (3 hours), the most the tool renders" };
}

// Every --param read into the value the host sets, before any is set, so that a refused one leaves
// the plug-in as it loaded and nothing plays. The plug-in reads a host's text only while it is not
// playing, so this comes before the first block.
std::optional<Failure> readParameterValues (juce::AudioPluginInstance& plugin, const Options& options,
                                            std::vector<ParameterValue>& parameterValues)
{
    for (const auto& [key, value] : options.parameters)
    {
        auto* parameter = taliq::host::findParameter (plugin, key);

        if (parameter == nullptr)
            return Failure { exitUsage, "no parameter \"" + key + "\" (see --list-params)" };

        // A plain number in any form ("1e1") reaches the plug-in's reader, which takes no exponent,
        // as plain decimals.
        const auto number = plainNumber (value);
        const auto read = taliq::host::readPlainValue (*parameter, number.has_value() ? numberText (*number) : value);

        // A fraction for a parameter of whole numbers would play the whole number nearest to it.
        const bool fractionForWholeNumbers = number.has_value() && *number != std::floor (*number) && takesWholeNumbers (*parameter);

        if (! read.has_value() || fractionForWholeNumbers)
            return Failure { exitUsage, "--param " + parameter->getName (64) + " cannot be \"" + value + "\": it takes "
                                            + valuesTaken (*parameter) };

        // A later option for the same parameter overrides an earlier one (--every-stage's among them).
        const auto same = std::find_if (parameterValues.begin(), parameterValues.end(),
                                        [parameter] (const ParameterValue& set) { return set.parameter == parameter; });

        if (same != parameterValues.end())
            *same = { parameter, *read, value };
        else
            parameterValues.push_back ({ parameter, *read, value });
    }

    return std::nullopt;
}

// Sets the options over the start-up preset the instrument opened on and echoes what they set;
// then puts a built-in phrase on the channel the instrument listens to, or warns that a MIDI file
// plays no note there, none that the instrument sounds, or notes that the mode they are struck in
// does not sound.
std::optional<Failure> applyOptions (juce::AudioPluginInstance& plugin, const Options& options,
                                     const std::vector<ParameterValue>& parameterValues, Performance& performance)
{
    if (auto failure = applyOverStartupPreset (plugin, parameterValues, options.settings))
        return failure;

    for (const auto& set : parameterValues)
        std::cout << "param: " << set.parameter->getName (64) << " = " << set.parameter->getCurrentValueAsText() << "\n";

    const auto held = readSavedState (plugin);

    for (const auto& [name, value] : options.settings)
        std::cout << "setting: " << name << " = " << (held.has_value() ? settingText (held->own->getStringAttribute (name)) : value) << "\n";

    const auto instrumentChannel = held.has_value() ? held->own->getIntAttribute ("myChannelNum", 1) : 1;

    if (! options.midiFile.has_value())
    {
        playOnChannel (performance, instrumentChannel);
    }
    else
    {
        // What the start-up preset and the options leave; playMode itself is kept nowhere, and
        // starts at "PC".
        StartOfPlay start;

        if (held.has_value())
            start = { held->own->getIntAttribute ("guitarType", start.guitarType),
                      held->own->getBoolAttribute ("isSoLock"),
                      held->own->getBoolAttribute ("isChordMode"),
                      held->own->getBoolAttribute ("isAutoRelease", start.autoRelease),
                      held->own->getBoolAttribute ("isAutoReleaseP", start.autoReleasePlus),
                      held->own->getIntAttribute ("autoReleasePVelo", start.autoReleasePlusVelocity) };

        warnOfSilentNotes (performance, shownAbsoluteName (*options.midiFile), instrumentChannel, start, options);
    }

    return std::nullopt;
}

// Plays the performance through the prepared plug-in block by block, writing each to the output
// when there is one. A block with more events than the host hands on at once is played in parts
// (EventHandOn), one call each, the play head at each part's start.
std::optional<Failure> render (juce::AudioPluginInstance& plugin, const Performance& performance, const Options& options,
                               RenderPlayHead& playHead, RenderedWav* output, Levels& levels)
{
    const auto blockSize = options.blockSize;
    const auto numChannels = juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::AudioBuffer<float> stereo (2, blockSize);
    juce::MidiBuffer midi;
    juce::String error;
    EventHandOn handOn (performance, options.sampleRate);

    levels.totalSamples = samplesRendered (performance, options);

    for (juce::int64 start = 0; start < levels.totalSamples; start += blockSize)
    {
        const auto numSamples = (int) juce::jmin ((juce::int64) blockSize, levels.totalSamples - start);
        const auto end = start + numSamples;

        buffer.setSize (numChannels, numSamples, false, false, true);
        buffer.clear();

        for (auto from = start; from < end;)
        {
            const auto partEnd = handOn.takePart (from, end, midi);

            juce::AudioBuffer<float> partOfBlock (buffer.getArrayOfWritePointers(), numChannels, (int) (from - start),
                                                  (int) (partEnd - from));
            playHead.setPosition (from);

            const auto cpuBefore = threadCpuSeconds();
            plugin.processBlock (partOfBlock, midi);
            levels.cpuSeconds += threadCpuSeconds() - cpuBefore;
            from = partEnd;
        }

        // A mono output is written to both channels of the file.
        const auto outputs = juce::jmax (1, plugin.getTotalNumOutputChannels());
        stereo.setSize (2, numSamples, false, false, true);

        for (int channel = 0; channel < 2; ++channel)
            stereo.copyFrom (channel, 0, buffer, juce::jmin (channel, outputs - 1), 0, numSamples);

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto* samples = stereo.getReadPointer (channel);

            for (int i = 0; i < numSamples; ++i)
            {
                const auto size = (double) std::abs (samples[i]);
                levels.peak = juce::jmax (levels.peak, size);
                levels.sumOfSquares += size * size;
                levels.clipped += size > 1.0 ? 1 : 0;
            }
        }

        if (output != nullptr && ! output->write (stereo, numSamples, error))
            return Failure { exitWriteFailed, error };
    }

    return std::nullopt;
}

int run (const Options& options)
{
    // A MIDI file's controllers, pitch-wheel moves and channel pressure reach the instrument as its
    // notes do, each at its own sample and in the file's order among them, every value kept: a pedal
    // the file writes after a note-off comes after it, and a pedal pressed and lifted inside one
    // block is played, whatever the block size.
    taliq::host::handControllersAsEvents (true);

    juce::String error;
    auto performance = choosePerformance (options, error);

    if (! performance.has_value())
        return stop ({ exitMidiFailed, error });

    for (const auto& warning : performance->warnings)
        std::cerr << "taliq-render: warning: " << warning << "\n";

    // The output is opened before the instrument loads, so that one the tool cannot or will not
    // write is refused at once. A listing renders nothing, so neither its length nor an output
    // stops it.
    std::unique_ptr<RenderedWav> output;

    if (! options.listParameters)
    {
        if (const auto failure = checkLength (options, *performance))
            return stop (*failure);

        if (options.outPath.has_value())
        {
            Failure failure { exitOk, {} };
            output = RenderedWav::open (*options.outPath, options.sampleRate, performance->sourceFile, failure);

            if (output == nullptr)
                return stop (failure);
        }
    }

    std::optional<Failure> loadFailure;
    auto instruments = loadOnStartupPreset (options, loadFailure);
    auto& plugin = instruments.plugin;

    if (plugin == nullptr)
        return stop (*loadFailure);

    // Asked once the instrument has loaded, which makes the folder where it can.
    for (const auto& warning : { presetFolderWarning(), homeOwnerWarning() })
        if (warning.has_value())
            std::cerr << "taliq-render: warning: " << *warning << "\n";

    const auto description = plugin->getPluginDescription();
    std::cout << "plugin: " << description.name << " " << description.version << " by "
              << description.manufacturerName << " (" << shownAbsoluteName (options.plugin) << ")\n";

    std::vector<ParameterValue> parameterValues;

    if (const auto failure = readParameterValues (*plugin, options, parameterValues))
        return stop (*failure);

    // The options change the instrument as it will play, over its start-up preset. From here to the
    // release the instrument is prepared.
    const auto bpm = options.bpm > 0.0 ? options.bpm : performance->bpm;
    RenderPlayHead playHead (options.sampleRate, bpm);
    plugin->setPlayHead (&playHead);
    prepare (*plugin, options);
    pauseForTest();

    Levels levels;
    const auto failure = [&]() -> std::optional<Failure>
    {
        if (auto refused = applyOptions (*plugin, options, parameterValues, *performance))
            return refused;

        if (options.listParameters)
        {
            listParameters (*plugin);
            return std::nullopt;
        }

        pauseForTest();
        return render (*plugin, *performance, options, playHead, output.get(), levels);
    }();

    plugin->releaseResources();
    plugin->setPlayHead (nullptr);

    if (failure.has_value())
        return stop (*failure);

    if (options.listParameters)
        return exitOk;

    if (const auto unplaced = output != nullptr ? output->finish() : std::nullopt)
        return stop (*unplaced);

    printReport (options, *performance, bpm, levels);

    if (output == nullptr)
        return exitOk;

    std::cout << "wrote: " << output->writtenTo() << "\n";

    for (const auto& warning : output->warningsAfter())
        std::cerr << "taliq-render: warning: " << warning << "\n";

    if (levels.clipped > 0)
    {
        auto* volume = taliq::host::findParameter (*plugin, "masterVol");
        warnOfClipping (levels, volume != nullptr ? volume->getCurrentValueAsText() : juce::String());
    }

    return exitOk;
}

// As the first process of a PID namespace a stop that comes before the handlers are in place is
// dropped, and the render goes on over the user's file: main comes only after the shared libraries'
// constructors and the tool's own static objects (JUCE's), tens of milliseconds after the start on
// a busy machine, seconds under the sanitizers. An entry of the program's .preinit_array runs before
// all of them, as soon as the loader has mapped and linked the libraries: the C library's
// sigaction, getpid and malloc, and the thread-local storage std::call_once uses, are ready then.
// Under AddressSanitizer its runtime's own entry comes first, as the link puts it first.
void catchStopsBeforeAnythingElse (int, char**, char**)
{
    catchStopsFromTheStart();
}

__attribute__ ((section (".preinit_array"), used)) void (*const catchingStopsFirst) (int, char**, char**) = catchStopsBeforeAnythingElse;
} // namespace
} // namespace taliq::render

int main (int argc, char** argv)
{
    using namespace taliq::render;

    openReport();

    const std::vector<std::string> args (argv + 1, argv + argc);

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
        return reportPrinted (exitOk);
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto result = run (*options);
    juce::DeletedAtShutdown::deleteAll();
    return reportPrinted (result);
}
