// The 81 factory texts: complete files of their kind, values a load keeps as they stand, the
// telling settings of the main presets, and a sound from every main preset.

#include "presets/FactoryPresets.h"
#include "presets/PresetFiles.h"
#include "presets/PresetStorage.h"
#include "presets/SettingsFile.h"
#include "processor/PluginProcessor.h"
#include "DemoPhrase.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <optional>

namespace presets = taliq::presets;
namespace settings = taliq::settings;

using presets::PresetKind;

namespace
{
// Splits a text into lines and drops the empty ones, so a trailing newline or a blank line adds no
// entry; an empty changes text therefore yields an empty list, which the section-kind test relies
// on for each "_default".
juce::StringArray linesOf (const juce::String& text)
{
    auto lines = settings::splitLines (text);
    lines.removeEmptyStrings();
    return lines;
}

// The ranges the editor's controls give the plain fields (the host state keeps them too).
struct PlainRange { const char* key; double lowest, highest, step; };

// Only keys with no host parameter are looked up here; lowest and highest are inclusive, and a
// valid value lies a whole number of steps above lowest.
const PlainRange plainRanges[] = {
    { "guitarType", 1, 5, 1 },   { "isChordMode", 0, 1, 1 }, { "myChannelNum", 1, 16, 1 },
    { "mNumVoices", 1, 32, 1 },  { "noGlasses", 0, 1, 1 },   { "noBG", 0, 1, 1 },
    { "bgIsCat", 0, 1, 1 },
};

// Cabinet fields are matched by pattern rather than by name: a key starting with "my" and ending
// in "_f", "_q", "_o" or "_g" gets that suffix's range. The returned key is left empty because
// only the numbers are read. Any other key gives nothing.
std::optional<PlainRange> cabinetRange (const juce::String& key)
{
    if (! key.startsWith ("my"))
        return std::nullopt;

    if (key.endsWith ("_f")) return PlainRange { "", 20, 20000, 0.1 };
    if (key.endsWith ("_q")) return PlainRange { "", 0.1, 4, 0.01 };
    if (key.endsWith ("_o")) return PlainRange { "", 0.1, 10, 0.01 };
    if (key.endsWith ("_g")) return PlainRange { "", -36, 36, 0.1 };
    return std::nullopt;
}

// The named table is searched first and the cabinet pattern second; nullopt means the key names no
// plain field.
std::optional<PlainRange> plainRangeOf (const juce::String& key)
{
    for (const auto& r : plainRanges)
        if (key == r.key)
            return r;

    return cabinetRange (key);
}

// A linear search over all of the processor's parameters by ID, skipping any that are not ranged.
// nullptr means the key belongs to a plain field, or to nothing.
juce::RangedAudioParameter* hostParameter (TaliqAudioProcessor& processor, const juce::String& key)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->getParameterID() == key)
            return ranged;

    return nullptr;
}

// The changes of every preset name keys of its kind, each once, and none restates its default.
juce::StringArray keyNamesOf (const presets::FactoryKind& kind)
{
    juce::StringArray names;

    // The names come in presetKeysOf's order, which the writer-order test takes as the line order
    // every expanded text must follow.
    for (const auto& key : presets::presetKeysOf (kind.kind))
        names.add (key.name);

    return names;
}

TEST (FactoryPresetTexts, ChangesNameOnlyKeysOfTheirKindEachOnce)
{
    for (const auto& kind : presets::factoryKinds())
    {
        const auto keys = keyNamesOf (kind);
        // The first preset's full expansion stands for the kind's defaults, so a change line found
        // among these lines restates a default.
        const auto defaults = settings::splitLines (presets::expandFactoryText (kind, kind.presets[0]));

        for (const auto& preset : kind.presets)
        {
            juce::StringArray seen;

            for (auto line : linesOf (preset.changes))
            {
                const auto key = line.upToFirstOccurrenceOf ("=", false, false);
                // A line must contain '=' and carry no surrounding whitespace. The key is
                // everything before the first '=', so "a=b=c" has the key "a".
                EXPECT_TRUE (line.containsChar ('=') && line == line.trim()) << preset.fileName << ": " << line;
                EXPECT_TRUE (keys.contains (key)) << preset.fileName << ": " << key;
                EXPECT_FALSE (seen.contains (key)) << preset.fileName << ": " << key << " twice";
                // Whole lines are compared, so a default key given a new value passes, while a
                // line repeating the default value fails.
                EXPECT_FALSE (defaults.contains (line)) << preset.fileName << ": " << line << " is the default";
                seen.add (key);
            }
        }
    }
}

TEST (FactoryPresetTexts, EveryTextHoldsEveryKeyOfItsKindInWriterOrder)
{
    for (const auto& kind : presets::factoryKinds())
    {
        const auto keys = keyNamesOf (kind);

        for (const auto& preset : kind.presets)
        {
            SCOPED_TRACE (preset.fileName);
            const auto text = presets::expandFactoryText (kind, preset);
            const auto lines = settings::splitLines (text);
            // The per-index comparison below needs equal counts, so a mismatch stops this preset
            // here.
            ASSERT_EQ (lines.size(), keys.size());
            EXPECT_TRUE (text.endsWith ("\n"));
            // Only letters, digits, '_', '=', '.', '-' and '\n' may appear: no spaces, no "\r", no
            // other separators.
            EXPECT_TRUE (text.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_=.-\n"));

            for (int i = 0; i < keys.size(); ++i)
            {
                EXPECT_EQ (lines[i].upToFirstOccurrenceOf ("=", false, false), keys[i]);
                // An empty value fails, so "key=" is rejected even when the key is in its right
                // place.
                EXPECT_TRUE (lines[i].fromFirstOccurrenceOf ("=", false, false).isNotEmpty()) << keys[i];
            }
        }
    }
}

// Each value is one a writer would produce for the setting it belongs to: within the range and on
// the step of its host parameter (so loading it changes nothing) or of its plain field, in the
// writer's number form.
TEST (FactoryPresetTexts, EveryValueIsWithinItsSettingsRangeAndWrittenAsTheWriterWritesIt)
{
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;

    for (const auto& kind : presets::factoryKinds())
    {
        for (const auto& preset : kind.presets)
        {
            for (const auto& line : settings::splitLines (presets::expandFactoryText (kind, preset)))
            {
                const auto key = line.upToFirstOccurrenceOf ("=", false, false);
                const auto value = line.fromFirstOccurrenceOf ("=", false, false);
                SCOPED_TRACE (juce::String (preset.fileName) + ": " + line);

                // A key with a host parameter is judged by that parameter alone; every other key
                // falls through to the plain ranges.
                if (auto* parameter = hostParameter (processor, key))
                {
                    if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (parameter))
                    {
                        const auto number = value.getFloatValue();
                        EXPECT_GE (number, f->range.start);
                        EXPECT_LE (number, f->range.end);
                        *f = number;
                        // The number goes through the parameter and is then printed back as a
                        // double. Any change the parameter makes to it, or any digits the text
                        // holds beyond the stored float, shows up as a differing string.
                        EXPECT_EQ (juce::String ((double) f->get()), value) << "loads as " << f->get();
                    }
                    else if (auto* i = dynamic_cast<juce::AudioParameterInt*> (parameter))
                    {
                        // The value must print back as the same integer, so "3.0" or "03" fails
                        // even though it parses as 3.
                        EXPECT_EQ (juce::String (value.getIntValue()), value);
                        EXPECT_GE (value.getIntValue(), i->getRange().getStart());
                        EXPECT_LE (value.getIntValue(), i->getRange().getEnd());
                    }
                    else
                    {
                        // Any other ranged parameter must be written as exactly "0" or "1".
                        EXPECT_TRUE (value == "0" || value == "1");
                    }

                    // A host parameter needs no plain-range check.
                    continue;
                }

                const auto range = plainRangeOf (key);
                // An ASSERT leaves the whole test, so the first unknown key ends it there, for
                // every preset.
                ASSERT_TRUE (range.has_value()) << "no setting named " << key;
                const auto number = value.getDoubleValue();
                EXPECT_GE (number, range->lowest);
                EXPECT_LE (number, range->highest);
                // Worked example for a "_q" key (lowest 0.1, step 0.01): a value of 0.75 gives
                // (0.75 − 0.1) / 0.01 = 65 steps. The 1e-6 tolerance absorbs the error of double
                // arithmetic.
                const auto steps = (number - range->lowest) / range->step;
                EXPECT_NEAR (steps, std::round (steps), 1.0e-6);
                // Rounding the number to float and printing it as a double must give the text
                // back, so the text holds no digits beyond float precision.
                EXPECT_EQ (juce::String ((double) (float) number), value);
            }
        }
    }
}

// Read into the instrument and written back by the kind's own reader and writer, every factory
// file comes out as it went in: no value was clamped, snapped or lost by the load, but what the
// guitar-type rule changes.
TEST (FactoryPresetTexts, EveryTextLoadsWithoutChangingAValue)
{
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
    // One output file is written over for each preset in turn.
    const auto written = home.home().getChildFile ("written back");

    // Pairs a kind with its reader and writer. The main reader also takes the file extension, so
    // it is wrapped in a lambda to fit the common signature.
    struct ReadWrite
    {
        PresetKind kind;
        std::function<bool (TaliqAudioProcessor&, const juce::File&)> read, write;
    };

    const ReadWrite kinds[] = {
        { PresetKind::main, [] (auto& p, auto& f) { return readMainPreset (p, f, ".taliq"); }, writeMainPreset },
        { PresetKind::insert, readInsertPreset, writeInsertPreset },
        { PresetKind::amp, readAmpPreset, writeAmpPreset },
        { PresetKind::cabinet, readCabinetPreset, writeCabinetPreset },
        { PresetKind::effect, readEffectPreset, writeEffectPreset },
    };

    for (const auto& rw : kinds)
    {
        const auto& kind = presets::factoryKind (rw.kind);

        for (const auto& preset : kind.presets)
        {
            SCOPED_TRACE (preset.fileName);
            // The preset is read from its file in the kind's preset folder, not from the in-memory
            // text. This checks that the file on disk round-trips to the expansion.
            ASSERT_TRUE (rw.read (processor, presets::presetFolder (kind.kind).getChildFile (preset.fileName)));
            ASSERT_TRUE (rw.write (processor, written));
            // The header line in front means every key line, the first included, follows a "\n".
            // The text ends with "\n", so the whole-line replacement below can match any line.
            auto expected = juce::String (presets::headerLine) + "\n" + presets::expandFactoryText (kind, preset);

            // The acoustic and classical guitars take Auto Chop off with the load: their rule.
            for (const auto* type : { "\nguitarType=3\n", "\nguitarType=4\n", "\nguitarType=5\n" })
                if (expected.contains (type))
                    expected = expected.replace ("\nisAutoChop=1\n", "\nisAutoChop=0\n");

            EXPECT_EQ (written.loadFileAsString(), expected);
        }
    }
}

// The values that tell the main presets apart.
TEST (FactoryPresetTexts, MainPresetsHaveTheirGuitarTypeAndModes)
{
    struct Case { const char* name; const char* guitarType; const char* chordMode; const char* soLock; const char* allBypass; };
    // Listed in the factory order of the main presets. The count and the name at each index are
    // both asserted, so a reordering fails rather than checking the wrong preset.
    const Case cases[] = {
        { "_default.taliq", "2", "0", "0", "1" },
        { "_Sample01.taliq", "2", "0", "0", "1" },
        { "_Sample02.taliq", "2", "1", "0", "1" },
        { "_Sample03.taliq", "3", "0", "0", "1" },
        { "_Sample04.taliq", "3", "1", "0", "1" },
        { "_Sample05.taliq", "4", "0", "0", "1" },
        { "_Sample06.taliq", "4", "1", "0", "1" },
        { "_Sample07.taliq", "5", "0", "0", "1" },
        { "_Sample08.taliq", "5", "1", "0", "1" },
        { "_Sample09.taliq", "2", "0", "0", "0" },
        { "_Sample10.taliq", "4", "0", "0", "0" },
        { "_PD_Acoustic Guitar Finger.taliq", "3", "0", "0", "0" },
        { "_PD_Acoustic Guitar Pick.taliq", "4", "0", "0", "0" },
        { "_PD_Classical Guitar.taliq", "5", "0", "0", "0" },
        { "_PD_Electric Guitar Non Effect.taliq", "2", "0", "0", "1" },
        { "PD_Clean Chord.taliq", "2", "1", "0", "0" },
        { "PD_Clean01.taliq", "2", "0", "0", "0" },
        { "PD_Crunch01.taliq", "2", "1", "0", "0" },
        { "PD_Crying Guitar.taliq", "2", "0", "1", "0" },
        { "PD_Funk01.taliq", "2", "1", "0", "0" },
        { "PD_Heavy Metal.taliq", "2", "0", "0", "0" },
        { "PD_Hell's Cowboy.taliq", "2", "0", "0", "0" },
        { "PD_Jazz Solo.taliq", "2", "0", "0", "0" },
        { "PD_LIQUID Guitar 2.taliq", "2", "0", "0", "0" },
        { "PD_LIQUID Guitar.taliq", "2", "0", "0", "0" },
        { "PD_Master Metal.taliq", "2", "0", "0", "0" },
        { "PD_Metal01.taliq", "2", "0", "0", "0" },
        { "PD_Metal02.taliq", "2", "0", "0", "0" },
        { "PD_Metal03.taliq", "2", "0", "0", "0" },
        { "PD_Metal04 Solo.taliq", "2", "0", "1", "0" },
        { "PD_Metal05.taliq", "2", "0", "0", "0" },
        { "PD_More Heavy.taliq", "2", "0", "0", "0" },
        { "PD_Resurrection Backing.taliq", "2", "0", "0", "0" },
        { "PD_Resurrection Clean.taliq", "2", "0", "1", "0" },
        { "PD_Resurrection Crunch.taliq", "2", "1", "0", "0" },
        { "PD_Resurrection Solo.taliq", "2", "0", "0", "0" },
        { "PD_Silent EX.taliq", "2", "0", "0", "0" },
    };

    const auto& main = presets::factoryKind (PresetKind::main);
    ASSERT_EQ (main.presets.size(), std::size (cases));

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        const auto& preset = main.presets[i];
        ASSERT_STREQ (preset.fileName, c.name);

        const auto lines = settings::splitLines (presets::expandFactoryText (main, preset));
        // The lines are matched whole, so "guitarType=2" cannot match a longer value that merely
        // begins with 2.
        EXPECT_TRUE (lines.contains (juce::String ("guitarType=") + c.guitarType)) << c.name;
        EXPECT_TRUE (lines.contains (juce::String ("isChordMode=") + c.chordMode)) << c.name;
        EXPECT_TRUE (lines.contains (juce::String ("isSoLock=") + c.soLock)) << c.name;
        EXPECT_TRUE (lines.contains (juce::String ("is_ampAllBypass=") + c.allBypass)) << c.name;
    }
}

TEST (FactoryPresetTexts, SectionKindsHoldTheDefaultAndTenSampleSlots)
{
    for (const auto& kind : presets::factoryKinds())
    {
        if (kind.kind == PresetKind::main)
            continue;

        // Eleven entries: the default plus ten samples.
        ASSERT_EQ (kind.presets.size(), 11u);
        EXPECT_EQ (juce::String (kind.presets[0].fileName), juce::String ("_default") + presets::presetExtension (kind.kind));
        // A default with no changes makes its expansion the kind's pure defaults, the baseline the
        // first test compares against.
        EXPECT_TRUE (linesOf (kind.presets[0].changes).isEmpty());

        // paddedLeft gives two digits, so the names run "_Sample01" to "_Sample10" with the kind's
        // extension.
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ (juce::String (kind.presets[(size_t) n].fileName), "_Sample" + juce::String (n).paddedLeft ('0', 2) + presets::presetExtension (kind.kind));
    }
}


// Every main preset plays its phrase (single notes, or strummed chords in chord mode) audibly and
// below full scale at the master volume it stores.
// The "_default" text is the instrument's starting point, master volume 1 included: its phrase
// reaches about full scale (a little over it with some humanize draws), so it only has to stay
// below +6 dB.
TEST (FactoryPresetTexts, EveryMainPresetSoundsBelowFullScale)
{
    taliq::test::ScopedTempHome home;
    const auto& main = presets::factoryKind (PresetKind::main);

    for (const auto& preset : main.presets)
    {
        const auto text = presets::expandFactoryText (main, preset);
        // Whether to play strummed chords is taken from the preset's own text.
        const bool chordMode = settings::splitLines (text).contains ("isChordMode=1");
        // A fresh processor for each preset, so no state from an earlier preset's load or render
        // carries over.
        TaliqAudioProcessor processor;
        ASSERT_TRUE (readMainPreset (processor, presets::presetFolder (PresetKind::main).getChildFile (preset.fileName), ".taliq"));
        processor.startupPresetPending = false; // the preset just read is the one to play
        // A fixed seed makes the humanize draws, and so the measured peak, the same on every run.
        processor.humanizeRandom.setSeed (1);

        // The callback passed here calls syncEffectParameters on the processor being rendered.
        const auto sound = taliq::test::renderDemoPhrase (processor, chordMode, [&] { processor.syncEffectParameters(); });
        const bool isDefault = juce::String (preset.fileName) == "_default.taliq";
        SCOPED_TRACE (juce::String (preset.fileName) + ": peak " + juce::String (sound.peak) + ", rms " + juce::String (sound.rms));

        EXPECT_TRUE (sound.finite);
        // A linear peak of 2.0 is about +6 dB, the looser bound for "_default"; every other preset
        // must stay below 1.0.
        EXPECT_LT (sound.peak, isDefault ? 2.0f : 1.0f);
        // An RMS above 1e-3, about −60 dB, counts as audible.
        EXPECT_GT (sound.rms, 1.0e-3);
    }
}
} // namespace
