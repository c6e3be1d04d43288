// taliq-render's command line: reading the arguments into the options the tool renders with.

#include "RenderOptions.h"
#include "RenderNames.h"

#include "processor/Wavetables.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace taliq::render
{
// The limits this text quotes (8000, 200000, 65536, 600, 10800 and the defaults) are plain text,
// not drawn from the constants below or in the header, so a change to a limit has to be made in
// both places.
const char* const usageText =
    "usage: taliq-render [options]\n"
    "The parameters and settings given apply over the instrument's start-up preset; the rest of\n"
    "that preset plays as it is.\n"
    "  --plugin PATH        VST3 bundle to load (default: the bundle of this build tree)\n"
    "  --demo               play a short built-in phrase (the default when no --midi is given); the\n"
    "                       built-in phrases play on the channel the instrument listens to\n"
    "  --chord-demo         play a chord progression in chord mode: C, Am, F and G7/B (named G/B),\n"
    "                       each strummed down, up and down\n"
    "  --solo-strum         the seven open strings from the lowest, 10 ms apart, in \"Solo\" (key 43\n"
    "                       first), held 10 s: the case the benchmark measures\n"
    "  --every-stage        switch every stage of the chain on as the benchmark does (insert\n"
    "                       equaliser, distortion, amp equaliser, cabinet bands, stereo, delay,\n"
    "                       reverb); later --param and --setting options override it\n"
    "  --midi FILE          play a standard MIDI file; each event, controllers, pitch wheel and\n"
    "                       program changes among them, reaches the instrument at its own sample\n"
    "                       in the file's order; a warning says so when the file holds no note on\n"
    "                       the channel the instrument listens to (myChannelNum), or none there\n"
    "                       that it sounds, each key judged in the mode it is struck in (the\n"
    "                       keys below 45 switch how notes play; \"Solo\" and \"Solo M\" sound\n"
    "                       47 to 100, \"Noise\" 47 to 63, the power-chord modes 47 to 69 (a soft\n"
    "                       note Auto Release Plus plays alone to 88), 45 and 46 only in the\n"
    "                       \"PC 4\" modes, keys above 100 only in \"PC M\" and \"Solo\"; in chord\n"
    "                       mode only the strum, string and stop keys, from 64 up, sound); the\n"
    "                       notes come from one source: --midi, --demo,\n"
    "                       --chord-demo and --solo-strum are refused together\n"
    "  --out FILE           write the rendered audio as a 24-bit stereo WAV file; it is written\n"
    "                       in the folder FILE leads to, held open, as a file with no name that\n"
    "                       takes FILE's name only once it is whole, so a render that fails or is\n"
    "                       stopped leaves an existing FILE as it was, but a stop during the\n"
    "                       final rename, or during a copy or clone into FILE itself, waits for\n"
    "                       it and ends with the new audio whole (such a copy or clone that fails\n"
    "                       part way may cut FILE); a replaced FILE keeps its mode, owner, access\n"
    "                       list, attributes, settings (lsattr's flags) and project id, all but\n"
    "                       the attributes the user cannot read (root's trusted.*) and a\n"
    "                       program's capabilities, which any write clears, or takes the audio\n"
    "                       into itself where the new file cannot be made the same (another\n"
    "                       owner, a second hard link): by sharing the audio's own blocks where\n"
    "                       the file system can (btrfs, XFS), else only with room for all of it,\n"
    "                       and waiting while another program holds a lock on the file (not for\n"
    "                       one held for the tool: by the program that started it, a caller\n"
    "                       further up, or on a descriptor it was handed, as /dev/fd/3);\n"
    "                       a symbolic link is written through (the file it leads to is\n"
    "                       replaced, or made, and the link stays); a device that can seek\n"
    "                       (/dev/null) is written to directly;\n"
    "                       a pipe, a socket, a terminal, and the file the report is printed into\n"
    "                       are refused, since a WAV file's header is written last; so are the\n"
    "                       MIDI file it plays, a file the user may not write or only add to\n"
    "                       (append-only), and another user's link or file in a shared folder\n"
    "                       such as /tmp (the system's own rules), there at the start or made\n"
    "                       during the render (judged again after a wait for a lock), and a\n"
    "                       file with a second hard link made during the render in a folder\n"
    "                       other users may write in or another user owns\n"
    "  --param ID=VALUE     set a parameter (plain value in its own range, or true/false; a number\n"
    "                       may carry an exponent, as 1e1); ID is the parameter ID or its display\n"
    "                       name; a value outside the range is limited to it; one it cannot read,\n"
    "                       a fraction for a parameter of whole numbers (Amp Type 2.5), or one the\n"
    "                       instrument does not play with the rest (Auto Chop on for an acoustic\n"
    "                       guitar), is refused; repeatable\n"
    "  --sample-rate HZ     sample rate, a whole number of hertz from 8000 (this tool's floor) to\n"
    "                       below 200000 (where the instrument falls silent); default 48000; any\n"
    "                       other is refused\n"
    "  --block N            block size, a whole number of samples from 1 to 65536 (default 512)\n"
    "  --tail SECONDS       audio rendered after the last MIDI event, at most 600 (default 2); the\n"
    "                       whole render, the last MIDI event and the tail, is at most 10800 s\n"
    "                       (3 hours): a longer one is refused before anything plays\n"
    "  --bpm BPM            host tempo (default: the MIDI file's first tempo, else 120)\n"
    "  --setting NAME=VALUE set the value the plug-in's saved state stores under NAME, through that\n"
    "                       state: a setting that is not a host parameter (guitarType,\n"
    "                       myChannelNum, isChordMode, ...) or a host parameter it stores too\n"
    "                       (masterVol); a name it does not store is refused; VALUE is a\n"
    "                       number (1 or 0 for a switch) where the setting holds one; a value the\n"
    "                       instrument would not keep as given (one out of its range, a fraction\n"
    "                       where it holds whole numbers) is refused, saying what it takes\n"
    "  --list-params        print the plug-in's parameters with the values it would play with (the\n"
    "                       start-up preset with the other options over it) and exit\n"
    "  --help, -h           this text\n"
    "FILE names are read as the system reads them: as their bytes, \"..\" after a link from the\n"
    "folder it leads to, and a relative one only while the working folder still exists.\n"
    "See docs/taliq-render.md in the Taliq source tree for the whole reference.\n";

namespace
{
// The sample rates the tool renders at: from its own floor of 8 kHz (the instrument itself plays
// lower rates, with ever less of its sound below them) up to the rate at which the instrument's
// wavetables stop (it is silent from there on).
constexpr double lowestSampleRate = 8000.0;
// The floor and this ceiling are checked together in the --sample-rate branch: a rate is taken
// when it is at least lowestSampleRate and strictly below this value.
constexpr double silentSampleRate = (double) taliq::Wavetables::tableSize;
} // namespace

// Reads the text with from_chars instead of a looser parse, so the whole trimmed text must be the
// number: " 48000 " gives 48000, "+1e3" gives 1000, while "12abc", "1-2" and "" give none.
std::optional<double> plainNumber (const juce::String& text)
{
    // The trimmed text is kept in a std::string because from_chars needs a contiguous char range,
    // and first/last below point into it for the rest of the function.
    const auto trimmed = text.trim().toStdString();
    const char* first = trimmed.data();
    const char* const last = first + trimmed.size();

    // The character filter turns away what from_chars would otherwise read, such as "inf", "nan"
    // and hexadecimal, before any parsing is tried.
    if (trimmed.empty() || ! juce::String (trimmed).containsOnly ("0123456789.eE+-"))
        return std::nullopt;

    // from_chars takes a leading minus only.
    if (*first == '+' && first + 1 != last && first[1] != '-')
        ++first;

    double value = 0.0;
    // from_chars in its default general format takes both "0.5" and "1e3". It stops at the first
    // character that cannot continue the number, which the end check below turns into a refusal:
    // "12e" stops at 'e' and "1.2.3" at the second '.'.
    const auto [end, failure] = std::from_chars (first, last, value);

    // A value too large for a double, such as "1e400", comes back as result_out_of_range and is
    // refused here, as is any trailing text left after the number.
    if (failure != std::errc() || end != last || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

// to_chars in fixed format with no precision gives the shortest digits that read back as the same
// double, without an exponent. The 400 bytes hold the widest fixed forms a double has: about 309
// integer digits at the top, and a leading "0." with some 324 places at the bottom.
juce::String numberText (double value)
{
    std::array<char, 400> text {};
    const auto [end, failure] = std::to_chars (text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // If to_chars still reports a failure, JUCE's own conversion is used, so the result is never
    // empty.
    return failure == std::errc() ? juce::String (text.data(), (size_t) (end - text.data())) : juce::String (value);
}

// General format at a fixed precision: it rounds to significantDigits and drops trailing zeros, so
// 0.550000011920929 gives "0.55". A value past that many digits switches to an exponent, as 1e20
// gives "1e+20".
juce::String numberShown (double value, int significantDigits)
{
    std::array<char, 64> text {};
    const auto [end, failure] = std::to_chars (text.data(), text.data() + text.size(), value, std::chars_format::general,
                                               significantDigits);
    return failure == std::errc() ? juce::String (text.data(), (size_t) (end - text.data())) : juce::String (value);
}

namespace
{
// A setting for the state, replacing an earlier value for the same name: the last one given stands.
void setSetting (Options& options, const juce::String& name, const juce::String& value)
{
    auto& settings = options.settings;
    // A linear search by exact, case-sensitive name. The replaced entry keeps the place of the
    // first one given. Parameters, by contrast, keep every entry in order, duplicates included.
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

    // These go to the end of options.parameters as they stand when --every-stage is met. A --param
    // given before it therefore comes earlier in the list, and one given after it comes later.
    for (const char* on : { "is_preEQ", "isDistortion", "is_postEQ", "is_stereo", "is_delay", "is_reverb" })
        options.parameters.emplace_back (on, "true");

    options.parameters.emplace_back ("distortionVal", "40");

    // Appends "filterEQ1_gain" through "filterEQ6_gain", six entries in all.
    for (int band = 1; band <= 6; ++band)
        options.parameters.emplace_back ("filterEQ" + juce::String (band) + "_gain", "3");

    // Through setSetting, so these replace any earlier --setting for the same name, and a later
    // --setting replaces them.
    for (const char* shelf : { "myLS_g", "myHS_g" })
        setSetting (options, shelf, "2");

    // paddedLeft pads the band number to two digits, so the names run "myEQ01_g" to "myEQ10_g".
    for (int band = 1; band <= 10; ++band)
        setSetting (options, "myEQ" + juce::String (band).paddedLeft ('0', 2) + "_g", "-2");
}
} // namespace

// Walks the arguments once, in order. A branch that takes a value consumes the next argument as
// well. The first refusal returns none with `error` set. A scalar option given twice keeps its
// last value, so "--block 256 --block 1024" leaves 1024. No check across options is made here
// beyond the single-source rule.
std::optional<Options> parseArguments (const std::vector<std::string>& rawArgs, juce::String& error)
{
    Options options;

    // Every argument but a file name is read as text; a file name stays the bytes it was given.
    juce::StringArray args;

    // args must stay index for index with rawArgs: the file-name branch reads the raw bytes back
    // from rawArgs at the same index i, so nothing may be inserted into or dropped from args.
    for (const auto& raw : rawArgs)
        args.add (juce::String::fromUTF8 (raw.c_str(), (int) raw.size()));

    // The notes come from one place: the MIDI file or one built-in phrase. A second one given was
    // once taken over the first without a word, and "--midi song.mid --demo --out song.mid" wrote
    // the demo over the song. The same option given again with the same value changes nothing.
    std::optional<std::pair<juce::String, std::string>> source; // the option, and the file it names

    // Accepts a repeat of the same source: "--demo --demo" passes, and so does "--midi a.mid
    // --midi a.mid". Any other pairing is refused, for example "--demo --chord-demo" or "--midi
    // a.mid --midi b.mid". A built-in phrase passes an empty file name, so for those only the
    // option names are compared.
    const auto oneSource = [&] (const juce::String& option, const std::string& file)
    {
        if (source.has_value() && (source->first != option || source->second != file))
        {
            // Only a --midi source is shown with its file name; a built-in phrase is shown as the
            // option alone.
            const auto named = [] (const juce::String& given, const std::string& name)
            { return given + (given == "--midi" ? " " + shownName (name) : juce::String()); };
            error = named (source->first, source->second) + " and " + named (option, file)
                    + " cannot both be given: the notes come from one MIDI file or one built-in phrase";
            return false;
        }

        source = { option, file };
        return true;
    };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Moves i onto the value it returns, so the loop's own increment then steps past it. It
        // takes the next argument whatever its text is.
        auto nextValue = [&]() -> std::optional<juce::String>
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return std::nullopt;
            }

            return args[++i];
        };

        // The target is written only once the value passes. With zero allowed, "--tail 0" passes;
        // without it, "--bpm 0" is refused. A negative value is refused in both cases, and the
        // message names the option and quotes the value as given.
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

        // The option's NAME=VALUE (or ID=VALUE, as `form` says), each side trimmed.
        auto nameAndValue = [&] (const char* form) -> std::optional<std::pair<juce::String, juce::String>>
        {
            const auto value = nextValue();

            if (! value.has_value())
                return std::nullopt;

            if (! value->contains ("="))
            {
                error = arg + " needs " + form + ", not \"" + *value + "\"";
                return std::nullopt;
            }

            return std::pair { value->upToFirstOccurrenceOf ("=", false, false).trim(),
                               value->fromFirstOccurrenceOf ("=", false, false).trim() };
        };

        if (arg == "--help" || arg == "-h")
        {
            // Only a flag: parsing goes on after it, so an unknown argument after --help still
            // makes the call return none.
            options.help = true;
        }
        else if (arg == "--demo" || arg == "--chord-demo" || arg == "--solo-strum")
        {
            if (! oneSource (arg, {}))
                return std::nullopt;

            // With --midi, builtIn keeps its default of demo, and midiFile being set is what tells
            // the two cases apart.
            options.builtIn = arg == "--demo"         ? Options::BuiltIn::demo
                              : arg == "--chord-demo" ? Options::BuiltIn::chordDemo
                                                      : Options::BuiltIn::soloStrum;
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
            // nextValue has moved i onto the value, so the rawArgs read below is the value's raw
            // bytes, not the option.
            if (! nextValue().has_value())
                return std::nullopt;

            const auto& name = rawArgs[(size_t) i];

            // --out and --plugin may be repeated, and the last one given wins. --midi goes through
            // oneSource instead.
            if (arg == "--out")
                options.outPath = name;
            else if (arg == "--plugin")
                options.plugin = name;
            else
            {
                if (! oneSource (arg, name))
                    return std::nullopt;

                options.midiFile = name;
            }
        }
        else if (arg == "--param")
        {
            const auto assignment = nameAndValue ("ID=VALUE");

            if (! assignment.has_value())
                return std::nullopt;

            // Every --param is kept, repeats included, in the order given.
            options.parameters.push_back (*assignment);
        }
        else if (arg == "--setting")
        {
            const auto assignment = nameAndValue ("NAME=VALUE");

            if (! assignment.has_value())
                return std::nullopt;

            setSetting (options, assignment->first, assignment->second);
        }
        else if (arg == "--sample-rate")
        {
            // The value is stored in options.sampleRate before the range check. A refusal returns
            // none, so a stored rate that is out of range never reaches a caller.
            if (! number (options.sampleRate, false))
                return std::nullopt;

            // A WAV file's header holds whole hertz: a fraction was once played at one rate and
            // written at another.
            if (options.sampleRate < lowestSampleRate || options.sampleRate >= silentSampleRate
                || options.sampleRate != std::floor (options.sampleRate))
            {
                // args[i] is the value here, not the option, since nextValue advanced i. For
                // example, "--sample-rate 7999" and "--sample-rate 48000.5" are both quoted back
                // this way.
                error = "--sample-rate cannot be \"" + args[i] + "\": it takes a whole number of hertz from "
                        + numberShown (lowestSampleRate) + ", this tool's floor, to below " + numberShown (silentSampleRate)
                        + ", where the instrument falls silent";
                return std::nullopt;
            }
        }
        else if (arg == "--block")
        {
            // number() has already refused zero and negatives, so what passes the check below lies
            // between 1 and 65536 and fits the int cast exactly.
            double block = 0.0;

            if (! number (block, false))
                return std::nullopt;

            // A whole number of samples, checked before it becomes one: a fraction was once cut
            // to the block below it without a word.
            if (block != std::floor (block) || block > 65536.0)
            {
                error = "--block cannot be \"" + args[i] + "\": it takes a whole number of samples from 1 to 65536";
                return std::nullopt;
            }

            options.blockSize = (int) block;
        }
        else if (arg == "--tail")
        {
            // Zero is allowed, so a render can end at the last MIDI event. 600 passes and 600.5 is
            // refused.
            if (! number (options.tailSeconds, true))
                return std::nullopt;

            if (options.tailSeconds > longestTailSeconds)
            {
                error = "--tail cannot be \"" + args[i] + "\": it takes at most " + numberShown (longestTailSeconds) + " seconds";
                return std::nullopt;
            }
        }
        else if (arg == "--bpm")
        {
            // Zero is refused, so a bpm of 0 in Options only ever means that --bpm was not given.
            if (! number (options.bpm, false))
                return std::nullopt;
        }
        else
        {
            // Any argument no branch takes is refused here, including a stray value with no option
            // before it.
            error = "unknown argument \"" + arg + "\"";
            return std::nullopt;
        }
    }

    // The returned options may still hold the defaults for anything not given, such as the demo
    // phrase and the default bundle path.
    return options;
}
} // namespace taliq::render
