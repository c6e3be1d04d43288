#pragma once

// taliq-render's command line: the options it reads, its usage text, and the exit codes the tool
// stops with.

#include <juce_core/juce_core.h>

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifndef TALIQ_DEFAULT_VST3_BUNDLE
 #define TALIQ_DEFAULT_VST3_BUNDLE ""
#endif

namespace taliq::render
{
enum ExitCode
{
    exitOk = 0,
    exitUsage = 1,
    exitLoadFailed = 2,
    exitMidiFailed = 3,
    exitWriteFailed = 4
};

// Why the tool stops, and with what exit code.
struct Failure
{
    ExitCode exitCode;
    juce::String message;
};

// What --help prints, and what follows a refused argument's message.
extern const char* const usageText;

// The longest tail and the longest render the tool takes. A tail rings out for seconds; a render
// is the last MIDI event and the tail after it, and three hours of it at 48 kHz is a 3 GB file.
// Beyond these a slip of a digit would fill the disk, or a length past what a 64-bit count of
// samples holds would render nothing at all.
constexpr double longestTailSeconds = 600.0;
constexpr double longestRenderSeconds = 3.0 * 3600.0;

// The number a text holds when it is one plain number and nothing else ("48000", "0.5", "-3",
// "1e3"); none for anything else ("abc", "--5", "1-2", "12abc", ""), which a looser reading would
// take as its leading digits or as 0.
std::optional<double> plainNumber (const juce::String& text);

// A number as plain decimal text, the shortest that reads back as the same number ("10" for 1e1),
// for readers that take no exponent.
juce::String numberText (double value);

// A number as the tool's messages show it: at six significant digits, as many as a float carries
// through text and back ("0.55", not "0.550000011920929"; "10801", not "10801.000000000002").
juce::String numberShown (double value, int significantDigits = std::numeric_limits<float>::digits10);

struct Options
{
    // The names exactly as given, bytes and not text: RenderNames reads them as the system does.
    std::string plugin { TALIQ_DEFAULT_VST3_BUNDLE };
    std::optional<std::string> midiFile; // none: a built-in phrase
    std::optional<std::string> outPath;  // none: nothing written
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

// The options the arguments (without the program's name) give; none, with the reason in `error`,
// for an argument the tool does not take.
std::optional<Options> parseArguments (const std::vector<std::string>& args, juce::String& error);
} // namespace taliq::render
