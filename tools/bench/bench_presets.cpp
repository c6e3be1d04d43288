// Time a preset read and a settings-file read take on the largest and the most hostile files the
// readers meet: a file of many megabytes (refused at the size limit) and the same text cut to
// the limit, and files at the limit made of "=" characters or of junk key lines. Prints the
// milliseconds of each (the best of five runs) next to a real main preset's.

#include "presets/KeyValueText.h"
#include "presets/PresetFiles.h"
#include "presets/PresetFormat.h"
#include "presets/PresetKeys.h"
#include "presets/SettingsFile.h"
#include "processor/PluginProcessor.h"
#include "BenchSteps.h"
#include "ScratchHome.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
using namespace taliq::bench;

constexpr auto limit = taliq::text::largestReadableFile;
const juce::String header ("***** Do not rewrite this file! *****\n");

double bestMilliseconds (const std::function<void()>& work)
{
    double best = 1.0e30;

    for (int run = 0; run < 5; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min (best, std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
    }

    return best;
}

// `line` repeated after `first` up to `size` bytes; the last copy is cut where the size ends.
juce::String repeatedTo (const juce::String& first, const juce::String& line, int64_t size)
{
    juce::MemoryOutputStream text;
    text << first;

    while ((int64_t) (text.getDataSize() + line.getNumBytesAsUTF8()) <= size)
        text << line;

    text << line.substring (0, (int) (size - (int64_t) text.getDataSize()));
    return text.toString();
}

// Distinct junk keys, one per line, each a line of its own.
juce::String distinctKeysTo (const juce::String& first, int64_t size)
{
    juce::MemoryOutputStream text;
    text << first;

    for (int i = 0; (int64_t) text.getDataSize() < size - 16; ++i)
        text << "k" << juce::String (i) << "=" << juce::String (i % 97) << "\n";

    return text.toString();
}

void write (const juce::File& file, const juce::String& text)
{
    writeFile (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void reportMainPreset (TaliqAudioProcessor& processor, const juce::File& file, const char* what)
{
    bool read = false;
    const auto ms = bestMilliseconds ([&] { read = readMainPreset (processor, file, ".taliq"); });
    std::printf ("%-70s %8.2f ms  (%s, %lld bytes)\n", what, ms, read ? "read" : "refused", (long long) file.getSize());
}

void measure()
{
    // The processor writes its settings under the Documents folder: keep that in a scratch home.
    const ScratchHome home ("taliq-bench-presets");

    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        TaliqAudioProcessor processor;
        const auto file = home.folder.getChildFile ("bench.taliq");
        std::printf ("size limit: %lld bytes\n", (long long) limit);

        write (file, taliq::presets::presetText (processor, taliq::presets::mainPresetKeys()));
        reportMainPreset (processor, file, "a real main preset");

        write (file, repeatedTo (header, "zzzz=1\n", 20 * limit));
        reportMainPreset (processor, file, "20 MB of \"zzzz=1\" lines");

        write (file, repeatedTo (header, "zzzz=1\n", limit));
        reportMainPreset (processor, file, "the same cut to the limit");

        write (file, repeatedTo (header, "=", limit));
        reportMainPreset (processor, file, "a header, then one line of \"=\" up to the limit");

        write (file, repeatedTo ({}, "=\n", limit));
        reportMainPreset (processor, file, "lines of \"=\" up to the limit");

        write (file, distinctKeysTo (header, limit));
        reportMainPreset (processor, file, "distinct junk keys up to the limit");

        write (file, repeatedTo (header, "masterVol=\"0.5=\"=\"==\"\n", limit));
        reportMainPreset (processor, file, "quoted junk values of a real key up to the limit");

        // Construction reads the settings file six times: its check and a look-up per kind.
        namespace settings = taliq::settings;
        write (settings::settingsFile(), distinctKeysTo ("***** Do not rewrite this file! ***** v=20220718\n", limit));
        const auto ms = bestMilliseconds ([]
        {
            settings::check (20220718);

            for (auto* key : { "presetVersion", "presetInsertVersion", "presetAmpVersion", "presetCabinetVersion", "presetEffectVersion" })
                settings::lookup (key);
        });
        std::printf ("%-70s %8.2f ms\n", "settings.ini of distinct junk keys at the limit: check and five look-ups", ms);
    }
}
} // namespace

int main()
{
    return runBenchmark ("taliq-bench-presets", measure);
}
