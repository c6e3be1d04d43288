// taliq-render: a command-line host for the Taliq VST3 bundle.
//
// Loads the bundle as a host does, prepares it (which opens its start-up preset), sets parameters and
// settings over that preset, plays a standard MIDI file or a short built-in phrase through it,
// writes the result as a 24-bit stereo WAV file and prints the peak and RMS levels and how much CPU
// time the plug-in needed per second of audio.

#include "PluginHost.h"
#include "processor/Wavetables.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#ifndef TALIQ_DEFAULT_VST3_BUNDLE
 #define TALIQ_DEFAULT_VST3_BUNDLE ""
#endif

namespace
{
enum ExitCode
{
    exitOk = 0,
    exitUsage = 1,
    exitLoadFailed = 2,
    exitMidiFailed = 3,
    exitWriteFailed = 4
};

constexpr const char* usageText =
    "usage: taliq-render [options]\n"
    "The parameters and settings given apply over the instrument's start-up preset; the rest of\n"
    "that preset plays as it is.\n"
    "  --plugin PATH        VST3 bundle to load (default: the bundle of this build tree)\n"
    "  --demo               play a short built-in phrase (the default when no --midi is given)\n"
    "  --chord-demo         play a chord progression in chord mode: C, Am, F and G7/B (named G/B),\n"
    "                       each strummed down, up and down\n"
    "  --solo-strum         the seven open strings from the lowest, 10 ms apart, in \"Solo\" (key 43\n"
    "                       first), held 10 s: the case the benchmark measures\n"
    "  --every-stage        switch every stage of the chain on as the benchmark does (insert\n"
    "                       equaliser, distortion, amp equaliser, cabinet bands, stereo, delay,\n"
    "                       reverb); later --param and --setting options override it\n"
    "  --midi FILE          play a standard MIDI file\n"
    "  --out FILE           write the rendered audio as a 24-bit stereo WAV file\n"
    "  --param ID=VALUE     set a parameter (plain value in its own range, or true/false; a number\n"
    "                       may carry an exponent, as 1e1); ID is the parameter ID or its display\n"
    "                       name; a value outside the range is limited to it; one it cannot read,\n"
    "                       or one the instrument does not play with the rest (Auto Chop on for an\n"
    "                       acoustic guitar), is refused; repeatable\n"
    "  --sample-rate HZ     sample rate, from 8000 to below 200000, the rates the instrument plays\n"
    "                       (default 48000); any other is refused\n"
    "  --block N            block size in samples (default 512)\n"
    "  --tail SECONDS       audio rendered after the last MIDI event (default 2)\n"
    "  --bpm BPM            host tempo (default: the MIDI file's first tempo, else 120)\n"
    "  --setting NAME=VALUE set a stored setting that is not a host parameter (guitarType,\n"
    "                       myChannelNum, isChordMode, ...) through the plug-in's saved state: a\n"
    "                       number (1 or 0 for a switch) where the setting holds one; a value the\n"
    "                       instrument would not keep as given (one out of its range, a fraction\n"
    "                       where it holds whole numbers) is refused, saying what it takes\n"
    "  --list-params        print the plug-in's parameters with the values it would play with (the\n"
    "                       start-up preset with the other options over it) and exit\n"
    "  --help               this text\n";

// The sample rates the instrument plays: from 8 kHz up to the rate at which its wavetables stop
// (it is silent from there on).
constexpr double lowestSampleRate = 8000.0;
constexpr double silentSampleRate = (double) taliq::Wavetables::tableSize;

// The number a text holds when it is one plain number and nothing else ("48000", "0.5", "-3",
// "1e3"); none for anything else ("abc", "--5", "1-2", "12abc", ""), which a looser reading would
// take as its leading digits or as 0.
std::optional<double> plainNumber (const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();
    const char* first = trimmed.data();
    const char* const last = first + trimmed.size();

    if (trimmed.empty() || ! juce::String (trimmed).containsOnly ("0123456789.eE+-"))
        return std::nullopt;

    // from_chars takes a leading minus only.
    if (*first == '+' && first + 1 != last && first[1] != '-')
        ++first;

    double value = 0.0;
    const auto [end, failure] = std::from_chars (first, last, value);

    if (failure != std::errc() || end != last || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

// A number as plain decimal text, the shortest that reads back as the same number ("10" for 1e1),
// for readers that take no exponent.
juce::String numberText (double value)
{
    std::array<char, 400> text {};
    const auto [end, failure] = std::to_chars (text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return failure == std::errc() ? juce::String (text.data(), (size_t) (end - text.data())) : juce::String (value);
}

struct Options
{
    juce::File plugin { juce::String (TALIQ_DEFAULT_VST3_BUNDLE) };
    juce::File midiFile;
    juce::File outFile;
    std::vector<std::pair<juce::String, juce::String>> parameters;
    std::vector<std::pair<juce::String, juce::String>> settings;
    double sampleRate = 48000.0;
    int blockSize = 512;
    double tailSeconds = 2.0;
    double bpm = 0.0;
    enum class BuiltIn { demo, chordDemo, soloStrum };
    BuiltIn builtIn = BuiltIn::demo;
    bool listParameters = false;
    bool help = false;
};

// A setting for the state, replacing an earlier value for the same name: the last one given stands.
void setSetting (Options& options, const juce::String& name, const juce::String& value)
{
    auto& settings = options.settings;
    const auto same = std::find_if (settings.begin(), settings.end(), [&name] (const auto& setting) { return setting.first == name; });

    if (same != settings.end())
        same->second = value;
    else
        settings.emplace_back (name, value);
}

// The benchmark's "every stage on": each stage switched on with settings that keep every band out
// of its exact bypass.
void addEveryStageOn (Options& options)
{
    // The start-up preset bypasses the whole chain.
    options.parameters.emplace_back ("is_ampAllBypass", "false");

    for (const char* on : { "is_preEQ", "isDistortion", "is_postEQ", "is_stereo", "is_delay", "is_reverb" })
        options.parameters.emplace_back (on, "true");

    options.parameters.emplace_back ("distortionVal", "40");

    for (int band = 1; band <= 6; ++band)
        options.parameters.emplace_back ("filterEQ" + juce::String (band) + "_gain", "3");

    for (const char* shelf : { "myLS_g", "myHS_g" })
        setSetting (options, shelf, "2");

    for (int band = 1; band <= 10; ++band)
        setSetting (options, "myEQ" + juce::String (band).paddedLeft ('0', 2) + "_g", "-2");
}

std::optional<Options> parseArguments (const juce::StringArray& args, juce::String& error)
{
    Options options;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        auto nextValue = [&]() -> std::optional<juce::String>
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return std::nullopt;
            }

            return args[++i];
        };

        auto number = [&] (double& target, bool zeroAllowed) -> bool
        {
            auto value = nextValue();

            if (! value.has_value())
                return false;

            const auto read = plainNumber (*value);

            if (! read.has_value() || *read < 0.0 || (*read == 0.0 && ! zeroAllowed))
            {
                error = arg + " needs a " + (zeroAllowed ? "non-negative" : "positive") + " number, not \"" + *value + "\"";
                return false;
            }

            target = *read;
            return true;
        };

        if (arg == "--help" || arg == "-h")
        {
            options.help = true;
        }
        else if (arg == "--demo")
        {
            options.midiFile = juce::File();
            options.builtIn = Options::BuiltIn::demo;
        }
        else if (arg == "--chord-demo")
        {
            options.midiFile = juce::File();
            options.builtIn = Options::BuiltIn::chordDemo;
        }
        else if (arg == "--solo-strum")
        {
            options.midiFile = juce::File();
            options.builtIn = Options::BuiltIn::soloStrum;
        }
        else if (arg == "--every-stage")
        {
            addEveryStageOn (options);
        }
        else if (arg == "--list-params")
        {
            options.listParameters = true;
        }
        else if (arg == "--plugin" || arg == "--midi" || arg == "--out")
        {
            auto value = nextValue();

            if (! value.has_value())
                return std::nullopt;

            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (*value);

            if (arg == "--plugin")
                options.plugin = file;
            else if (arg == "--midi")
            {
                options.midiFile = file;
                options.builtIn = Options::BuiltIn::demo;
            }
            else
                options.outFile = file;
        }
        else if (arg == "--param")
        {
            auto value = nextValue();

            if (! value.has_value())
                return std::nullopt;

            if (! value->contains ("="))
            {
                error = "--param needs ID=VALUE, not \"" + *value + "\"";
                return std::nullopt;
            }

            options.parameters.emplace_back (value->upToFirstOccurrenceOf ("=", false, false).trim(),
                                             value->fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (arg == "--setting")
        {
            auto value = nextValue();

            if (! value.has_value())
                return std::nullopt;

            if (! value->contains ("="))
            {
                error = "--setting needs NAME=VALUE, not \"" + *value + "\"";
                return std::nullopt;
            }

            setSetting (options, value->upToFirstOccurrenceOf ("=", false, false).trim(),
                        value->fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (arg == "--sample-rate")
        {
            if (! number (options.sampleRate, false))
                return std::nullopt;

            if (options.sampleRate < lowestSampleRate || options.sampleRate >= silentSampleRate)
            {
                error = "--sample-rate cannot be \"" + args[i] + "\": the instrument plays from " + numberText (lowestSampleRate)
                        + " Hz to below " + numberText (silentSampleRate) + " Hz";
                return std::nullopt;
            }
        }
        else if (arg == "--block")
        {
            double block = 0.0;

            if (! number (block, false))
                return std::nullopt;

            options.blockSize = (int) block;

            if (options.blockSize < 1 || options.blockSize > 65536)
            {
                error = "--block must lie between 1 and 65536";
                return std::nullopt;
            }
        }
        else if (arg == "--tail")
        {
            if (! number (options.tailSeconds, true))
                return std::nullopt;
        }
        else if (arg == "--bpm")
        {
            if (! number (options.bpm, false))
                return std::nullopt;
        }
        else
        {
            error = "unknown argument \"" + arg + "\"";
            return std::nullopt;
        }
    }

    return options;
}

//==================================================================================================
// What the tool plays: note events with times in seconds, and the tempo the host reports.
struct Performance
{
    juce::MidiMessageSequence events;
    double bpm = 120.0;
};

// A few single notes, then a held power chord, all on MIDI channel 1 within the played range.
Performance makeDemoPerformance()
{
    Performance demo;
    constexpr int channel = 1;
    constexpr juce::uint8 velocity = 100;

    auto addNote = [&demo] (int note, double start, double length)
    {
        demo.events.addEvent (juce::MidiMessage::noteOn (channel, note, velocity), start);
        demo.events.addEvent (juce::MidiMessage::noteOff (channel, note), start + length);
    };

    const int singleNotes[] = { 52, 55, 57, 59, 62, 64, 67, 69 };
    double time = 0.1;

    for (auto note : singleNotes)
    {
        addNote (note, time, 0.35);
        time += 0.4;
    }

    // A5 power chord: root, fifth and octave.
    time += 0.2;

    for (auto note : { 45, 52, 57 })
        addNote (note, time, 1.6);

    demo.events.updateMatchedPairs();
    return demo;
}

// Chord mode: key 19 switches it on; the left hand holds each chord on the chord keys (36 to 62)
// and the right hand strums it with the all-strings keys, 72 down and 73 up. The modulation wheel
// spreads each strum over about 40 ms. A stop key damps the last chord.
Performance makeChordDemoPerformance()
{
    Performance demo;
    constexpr int channel = 1;
    auto& e = demo.events;

    auto press = [&e] (int key, int velocity, double start, double length)
    {
        e.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) velocity), start);
        e.addEvent (juce::MidiMessage::noteOff (channel, key), start + length);
    };

    press (19, 40, 0.0, 0.05);
    e.addEvent (juce::MidiMessage::controllerEvent (channel, 1, 30), 0.0);

    const std::vector<std::vector<int>> chords = {
        { 36, 40, 43 },       // C
        { 45, 48, 52 },       // A minor
        { 41, 45, 48 },       // F
        { 47, 50, 53, 55 },   // G7 over B, played as G over B
    };

    double time = 0.2;

    for (const auto& keys : chords)
    {
        for (auto key : keys)
            press (key, 90, time, 1.9);

        press (72, 100, time + 0.25, 0.3);
        press (73, 80, time + 0.75, 0.3);
        press (72, 100, time + 1.25, 0.3);
        time += 2.0;
    }

    press (64, 100, time + 0.5, 0.1);
    demo.events.updateMatchedPairs();
    return demo;
}

// Key 43 switches to "Solo"; then the seven open strings from the lowest up, 10 ms apart,
// each held for 10 s.
Performance makeSoloStrumPerformance()
{
    Performance strum;
    constexpr int channel = 1;
    constexpr double held = 10.0;

    strum.events.addEvent (juce::MidiMessage::noteOn (channel, 43, (juce::uint8) 100), 0.0);
    strum.events.addEvent (juce::MidiMessage::noteOff (channel, 43), 0.001);

    const int keys[] { 47, 52, 57, 62, 67, 71, 76 };

    for (int k = 0; k < 7; ++k)
    {
        const double start = 0.002 + 0.01 * k;
        strum.events.addEvent (juce::MidiMessage::noteOn (channel, keys[k], (juce::uint8) 100), start);
        strum.events.addEvent (juce::MidiMessage::noteOff (channel, keys[k]), start + held);
    }

    strum.events.updateMatchedPairs();
    return strum;
}

std::optional<Performance> readMidiFile (const juce::File& file, juce::String& error)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
    {
        error = "cannot open MIDI file " + file.getFullPathName();
        return std::nullopt;
    }

    juce::MidiFile midi;

    if (! midi.readFrom (stream, true))
    {
        error = "not a standard MIDI file: " + file.getFullPathName();
        return std::nullopt;
    }

    juce::MidiMessageSequence tempoEvents;
    midi.findAllTempoEvents (tempoEvents);
    midi.convertTimestampTicksToSeconds();

    Performance performance;

    if (tempoEvents.getNumEvents() > 0)
    {
        const auto secondsPerQuarter = tempoEvents.getEventPointer (0)->message.getTempoSecondsPerQuarterNote();

        if (secondsPerQuarter > 0.0)
            performance.bpm = 60.0 / secondsPerQuarter;
    }

    for (int track = 0; track < midi.getNumTracks(); ++track)
        for (const auto* event : *midi.getTrack (track))
            if (! event->message.isMetaEvent())
                performance.events.addEvent (event->message);

    performance.events.sort();
    return performance;
}

//==================================================================================================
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

juce::String decibels (double level)
{
    return level > 0.0 ? juce::String (juce::Decibels::gainToDecibels (level, -1000.0), 1) + " dBFS"
                       : juce::String ("-inf dBFS");
}

void listParameters (juce::AudioPluginInstance& plugin)
{
    int number = 0;

    for (auto* parameter : taliq::host::ownParameters (plugin))
    {
        juce::String id;

        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            id = hosted->getParameterID();

        std::cout << juce::String (++number).paddedLeft (' ', 3) << "  " << id.paddedRight (' ', 11) << "  "
                  << parameter->getName (64).paddedRight (' ', 30) << "  " << parameter->getCurrentValueAsText()
                  << "\n";
    }
}

// What a parameter takes, for a refusal: true or false for a switch, the texts it shows when they
// are a few names (note lengths, "Slide" or "Arming"), else the range of its plain values.
juce::String valuesTaken (juce::AudioProcessorParameter& parameter)
{
    if (parameter.isDiscrete() && parameter.getNumSteps() == 2)
        return "true or false (or on or off)";

    // A host sees no steps in a whole-number parameter, so its texts are gathered across the range.
    constexpr int points = 1000;
    constexpr int mostNames = 24;
    juce::StringArray shown;

    for (int i = 0; i <= points && shown.size() <= mostNames; ++i)
        shown.addIfNotAlreadyThere (parameter.getText ((float) i / (float) points, 64));

    const auto isName = [] (const juce::String& text) { return ! plainNumber (text).has_value(); };

    if (shown.size() <= mostNames && std::any_of (shown.begin(), shown.end(), isName))
        return "one of " + shown.joinIntoString (", ");

    return "a number from " + parameter.getText (0.0f, 64) + " to " + parameter.getText (1.0f, 64);
}

// The plug-in's own saved state, the only way in for the settings that are not host parameters:
// a VST3 host keeps it base64-encoded inside its component state.
struct SavedState
{
    std::unique_ptr<juce::XmlElement> hostState;
    juce::XmlElement* component = nullptr; // in hostState, holding the plug-in's own state
    std::unique_ptr<juce::XmlElement> own;
};

std::optional<SavedState> readSavedState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostBlock;
    plugin.getStateInformation (hostBlock);

    SavedState state;
    state.hostState = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize());
    state.component = state.hostState != nullptr ? state.hostState->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock ownBlock;

    if (state.component != nullptr && ownBlock.fromBase64Encoding (state.component->getAllSubText()))
        state.own = juce::AudioProcessor::getXmlFromBinary (ownBlock.getData(), (int) ownBlock.getSize());

    if (state.own == nullptr)
        return std::nullopt;

    return state;
}

void restoreSavedState (juce::AudioPluginInstance& plugin, SavedState& state)
{
    juce::MemoryBlock ownBlock;
    juce::AudioProcessor::copyXmlToBinary (*state.own, ownBlock);
    state.component->deleteAllChildElements();
    state.component->addTextElement (ownBlock.toBase64Encoding());

    juce::MemoryBlock hostBlock;
    juce::AudioProcessor::copyXmlToBinary (*state.hostState, hostBlock);
    plugin.setStateInformation (hostBlock.getData(), (int) hostBlock.getSize());
}

// Why the plug-in cannot take the first of these settings, or nothing when it takes them all. A
// setting that holds a number takes only a number: the plug-in reads any other text as 0 (or as
// its leading digits), which turns a switch off or a volume to silence without a word.
juce::String refusedSetting (const std::vector<std::pair<juce::String, juce::String>>& settings,
                             const juce::XmlElement& own)
{
    for (const auto& [name, value] : settings)
    {
        if (! own.hasAttribute (name))
            return "--setting: no stored setting \"" + name + "\"";

        const auto held = own.getStringAttribute (name);

        if (plainNumber (held).has_value() && ! plainNumber (value).has_value())
            return "--setting " + name + " cannot be \"" + value + "\": it takes a number (1 or 0 for a switch; it holds "
                   + held + ")";
    }

    return {};
}

// The attribute as the instrument holds it once its state is restored with this value in it.
std::optional<juce::String> restoredAs (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& value)
{
    auto state = readSavedState (plugin);

    if (! state.has_value())
        return std::nullopt;

    state->own->setAttribute (name, value);
    restoreSavedState (plugin, *state);
    const auto restored = readSavedState (plugin);
    return restored.has_value() ? std::optional (restored->own->getStringAttribute (name)) : std::nullopt;
}

// Whether a restore kept a setting's value as given: the same text, or the same number as far as
// the instrument holds it (a float setting comes back as the float nearest to the number given).
bool keptAsGiven (const juce::String& given, const juce::String& restored)
{
    const auto a = plainNumber (given);
    const auto b = plainNumber (restored);

    if (! a.has_value() || ! b.has_value())
        return given == restored;

    return *a == *b || (float) *a == (float) *b;
}

// What a setting takes, found as a restore finds it, so that no table here repeats the instrument's
// reader: the run of values around the one it holds that a restore keeps. The state writes a
// whole-number setting without a decimal point, and its run is searched for whole number by whole
// number; a reader limits any other number to its range, which a far value then reads as.
juce::String valuesKept (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& held)
{
    const auto heldNumber = plainNumber (held);

    if (! heldNumber.has_value())
        return "a text";

    const bool whole = held.containsOnly ("-0123456789");
    constexpr double far = 2147483648.0;

    const auto keeps = [&] (double value)
    {
        const auto text = numberText (value);
        const auto restored = restoredAs (plugin, name, text);
        return restored.has_value() && keptAsGiven (text, *restored);
    };

    const auto furthestKept = [&] (double direction) -> std::optional<double>
    {
        if (! whole)
        {
            const auto restored = restoredAs (plugin, name, numberText (*heldNumber + direction * far));
            const auto end = restored.has_value() ? plainNumber (*restored) : std::nullopt;

            if (end.has_value() && std::abs (*end - *heldNumber) < far && keeps (*end))
                return end;

            return std::nullopt;
        }

        double kept = *heldNumber;
        double step = 1.0;

        for (; keeps (*heldNumber + direction * step); step *= 2.0)
        {
            kept = *heldNumber + direction * step;

            if (step >= far)
                return std::nullopt;
        }

        for (double refused = *heldNumber + direction * step; std::abs (refused - kept) > 1.0;)
        {
            const auto middle = kept + direction * std::floor (std::abs (refused - kept) / 2.0);
            (keeps (middle) ? kept : refused) = middle;
        }

        return kept;
    };

    const auto lowest = furthestKept (-1.0);
    const auto highest = furthestKept (1.0);
    const juce::String kind = whole ? "a whole number" : "a number";

    if (lowest.has_value() && highest.has_value())
    {
        if (*lowest == *highest)
            return numberText (*lowest) + " only";

        if (whole && *highest == *lowest + 1.0)
            return numberText (*lowest) + " or " + numberText (*highest);

        return kind + " from " + numberText (*lowest) + " to " + numberText (*highest);
    }

    if (lowest.has_value())
        return kind + " from " + numberText (*lowest) + " up";

    if (highest.has_value())
        return kind + " up to " + numberText (*highest);

    return kind;
}

// Why the tool stops before it plays, and with what exit code.
struct Failure
{
    ExitCode exitCode;
    juce::String message;
};

// A parameter, the value (from 0 to 1, as the host holds it) the command line gives it, and the
// text it gave.
struct ParameterValue
{
    juce::AudioProcessorParameter* parameter;
    float value;
    juce::String text;
};

// A test's provocation, not a wait anything relies on: TALIQ_RENDER_PAUSE_MS milliseconds let pass
// after the prepare and again before the first block, in which the plug-in's own timer ticks on a
// thread of its own (its start-up telling among them).
void pauseForTest()
{
    const auto milliseconds = juce::SystemStats::getEnvironmentVariable ("TALIQ_RENDER_PAUSE_MS", "0").getIntValue();

    if (milliseconds > 0)
        juce::Thread::sleep (milliseconds);
}

// A block of no samples, which no audio is due for: the instrument takes the values the host
// holds for it, as at the start of a block, and plays no time.
void deliverHostValues (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> noAudio (juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), 0);
    juce::MidiBuffer noMidi;
    plugin.processBlock (noAudio, noMidi);
}

// Whether the host holds the value it set, as far as a float carries it through the plain value
// the instrument stores and restores.
bool holds (const ParameterValue& set)
{
    return std::abs (set.parameter->getValue() - set.value) <= 1.0e-6f;
}

// Sets the parameters and the settings over the start-up preset that the prepare opened: the
// parameters through the host and into the instrument with a block of no samples, then the
// instrument's state, which now holds the start-up preset and those values, restored with the
// settings changed. The restore leaves the host holding every value the instrument plays with,
// and ends the start-up preset's telling: the instrument tells the host its start-up values once,
// from its own timer, and a telling that came while the parameters went in can have put a
// start-up value back over one; any telling after the restore tells the restored values. So the
// host's values are checked after the restore, and set again while one was put back; one the
// instrument changes every time is refused.
std::optional<Failure> applyOverStartupPreset (juce::AudioPluginInstance& plugin,
                                               const std::vector<ParameterValue>& parameterValues,
                                               const std::vector<std::pair<juce::String, juce::String>>& settings)
{
    constexpr int mostAttempts = 4;

    for (int attempt = 0; attempt < mostAttempts; ++attempt)
    {
        for (const auto& set : parameterValues)
            set.parameter->setValueNotifyingHost (set.value);

        if (! parameterValues.empty())
            deliverHostValues (plugin);

        auto state = readSavedState (plugin);

        if (! state.has_value())
            return Failure { exitLoadFailed, "the plug-in's saved state cannot be read" };

        if (const auto refusal = refusedSetting (settings, *state->own); refusal.isNotEmpty())
            return Failure { exitUsage, refusal };

        juce::StringArray held;

        for (const auto& [name, value] : settings)
        {
            held.add (state->own->getStringAttribute (name));
            state->own->setAttribute (name, value);
        }

        restoreSavedState (plugin, *state);

        // A setting the instrument's reader would change (one out of its range, a fraction where it
        // holds whole numbers) is refused: it would play something other than what was asked.
        const auto restored = readSavedState (plugin);

        if (! restored.has_value())
            return Failure { exitLoadFailed, "the plug-in's saved state cannot be read" };

        for (size_t i = 0; i < settings.size(); ++i)
        {
            const auto& [name, value] = settings[i];
            const auto readAs = restored->own->getStringAttribute (name);
            const auto readNumber = plainNumber (readAs);

            if (! keptAsGiven (value, readAs))
                return Failure { exitUsage, "--setting " + name + " cannot be \"" + value + "\": it takes "
                                                + valuesKept (plugin, name, held[(int) i]) + " (the instrument reads it as "
                                                + (readNumber.has_value() ? numberText (*readNumber) : readAs) + ")" };
        }

        if (std::all_of (parameterValues.begin(), parameterValues.end(), holds))
            return std::nullopt;
    }

    // Not a telling, which comes once after the prepare and once after each restore, but the
    // instrument itself: it does not play this value with the rest (Auto Chop, for one, stays off
    // for the acoustic and classical guitars).
    const auto& changed = *std::find_if_not (parameterValues.begin(), parameterValues.end(), holds);
    return Failure { exitUsage, "--param " + changed.parameter->getName (64) + " cannot be \"" + changed.text
                                    + "\" here: with the rest the instrument plays " + changed.parameter->getCurrentValueAsText() };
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

        if (! read.has_value())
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
    const auto totalSamples = (juce::int64) std::ceil ((performance->events.getEndTime() + options.tailSeconds) * sampleRate);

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

    if (! options.settings.empty())
    {
        const auto held = readSavedState (*plugin);

        for (const auto& [name, value] : options.settings)
            std::cout << "setting: " << name << " = " << (held.has_value() ? held->own->getStringAttribute (name) : value) << "\n";
    }

    if (options.listParameters)
    {
        listParameters (*plugin);
        return finish (exitOk);
    }

    std::unique_ptr<juce::AudioFormatWriter> writer;

    if (options.outFile != juce::File())
    {
        options.outFile.deleteFile();
        auto stream = options.outFile.createOutputStream();

        if (stream == nullptr)
        {
            std::cerr << "taliq-render: cannot write " << options.outFile.getFullPathName() << "\n";
            return finish (exitWriteFailed);
        }

        juce::WavAudioFormat wav;
        writer.reset (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));

        if (writer == nullptr)
        {
            std::cerr << "taliq-render: cannot create a WAV writer for " << options.outFile.getFullPathName() << "\n";
            return finish (exitWriteFailed);
        }

        stream.release(); // the writer owns it now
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

        if (writer != nullptr && ! writer->writeFromAudioSampleBuffer (stereo, 0, numSamples))
        {
            std::cerr << "taliq-render: writing " << options.outFile.getFullPathName() << " failed\n";
            return finish (exitWriteFailed);
        }
    }

    finish (exitOk);
    writer.reset();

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

int main (int argc, char** argv)
{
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
