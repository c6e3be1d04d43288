// The preset text format that every kind shares: how values are written, byte for byte, and the
// rules by which a file's lines are read back.

#include "PresetTestSupport.h"
#include "presets/KeyValueText.h"
#include "presets/PresetFiles.h"
#include "presets/PresetFormat.h"

#include <gtest/gtest.h>

#include <locale>

namespace
{
using taliq::test::presetTextOf;
using taliq::test::setPlain;
using taliq::test::settingOf;

class PresetFormatTest : public ::testing::Test
{
protected:
    taliq::test::ScopedTempHome home;
    juce::File file = home.home().getChildFile ("preset.taliq");

    // Runs a writer on the fixture's processor into file and returns the text. A failed write is
    // recorded, but whatever the file holds is still returned.
    juce::String written (bool (*writer) (TaliqAudioProcessor&, const juce::File&))
    {
        EXPECT_TRUE (writer (processor, file));
        return file.loadFileAsString();
    }

    TaliqAudioProcessor processor;
};

// A decimal comma, as many hosts' locales have it.
struct CommaDecimals : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

//==============================================================================
TEST (PresetNumberText, PrintsSixSignificantDigitsInTheShortestFormWhateverTheLocale)
{
    struct Case { float value; const char* text; };
    // Six significant digits, with an exponent only below 1e-4 or from 1e6 up: 0.0001 stays
    // "0.0001", 0.00001 becomes "1e-05" and 1234567 becomes "1.23457e+06", while 100000 still fits
    // as "100000".
    const Case cases[] = {
        { 0.7f, "0.7" }, { 20000.0f, "20000" }, { 69.9f, "69.9" }, { -3.4f, "-3.4" }, { 0.00001f, "1e-05" },
        { 1.0f / 3.0f, "0.333333" }, { 1234567.0f, "1.23457e+06" }, { 0.1234567f, "0.123457" }, { 0.0f, "0" },
        { 0.0001f, "0.0001" }, { 100000.0f, "100000" }, { 0.796f, "0.796" },
    };

    // The global locale is swapped for the loop and restored afterwards. Since EXPECT_EQ never
    // returns early, the restore always runs, and later tests see the old locale.
    const auto previous = std::locale::global (std::locale (std::locale::classic(), new CommaDecimals));

    for (const auto& c : cases)
        EXPECT_EQ (taliq::presets::numberText (c.value), c.text) << c.text;

    std::locale::global (previous);
}

//==============================================================================
TEST_F (PresetFormatTest, WritesTheInsertExampleByteForByte)
{
    // Every other insert setting stays at its default, so the expected text is the defaults with
    // these four values in place.
    setPlain (processor, "is_preEQ", 1.0f);
    setPlain (processor, "filterHP1_freq", 150.0f);
    setPlain (processor, "isDistortion", 1.0f);
    setPlain (processor, "distortionVal", 100.0f);

    EXPECT_EQ (written (writeInsertPreset),
               presetTextOf ({ "is_insert_b=0", "is_preEQ=1", "filterHP1_freq=150", "filterHP1_q=0.7",
                               "filterEQ1_freq=220", "filterEQ1_oct=1", "filterEQ1_gain=0",
                               "filterEQ2_freq=2000", "filterEQ2_oct=1", "filterEQ2_gain=0",
                               "filterEQ3_freq=6000", "filterEQ3_oct=1", "filterEQ3_gain=0",
                               "filterLP1_freq=20000", "filterLP1_q=0.7", "isDistortion=1", "distortionVal=100" }));
}

TEST_F (PresetFormatTest, WritesTheAmpExampleByteForByteWithAmpVolTwice)
{
    setPlain (processor, "ampReverbS", 0.3f);
    setPlain (processor, "ampReverbWet", 0.3f);

    // ampVol is written twice: after filterLP2_q and again as the last line.
    EXPECT_EQ (written (writeAmpPreset),
               presetTextOf ({ "is_amp_b=0", "driveVal=100", "ampType=1", "cleanVal=0", "is_postEQ=0",
                               "filterHP2_freq=20", "filterHP2_q=0.7", "filterEQ4_freq=110", "filterEQ4_oct=1",
                               "filterEQ4_gain=0", "filterEQ5_freq=1100", "filterEQ5_oct=1", "filterEQ5_gain=0",
                               "filterEQ6_freq=8000", "filterEQ6_oct=1", "filterEQ6_gain=0", "filterLP2_freq=20000",
                               "filterLP2_q=0.7", "ampVol=1", "ampReverbS=0.3", "ampReverbD=0.5", "ampReverbWet=0.3",
                               "ampVol=1" }));
}

TEST_F (PresetFormatTest, WritesTheEffectExampleByteForByte)
{
    setPlain (processor, "is_delay", 1.0f);
    setPlain (processor, "is_reverb", 1.0f);
    setPlain (processor, "reverbS", 0.796f);
    setPlain (processor, "reverbD", 0.796f);

    EXPECT_EQ (written (writeEffectPreset),
               presetTextOf ({ "is_effect_b=0", "is_stereo=0", "is_delay=1", "is_delayLink=1", "delayL=0.5",
                               "delayR=0.5", "delayFB=0.3", "delayWet=0.3", "is_reverb=1", "reverbS=0.796",
                               "reverbW=1", "reverbD=0.796", "reverbWet=0.3" }));
}

TEST_F (PresetFormatTest, WritesTheCabinetExampleByteForByte)
{
    // Cabinet values are set on the processor's fields directly, not through setPlain.
    processor.myHP_f = 80.0f;
    processor.myEQ01_f = 125.0f;
    processor.myEQ01_o = 0.6f;
    processor.myEQ01_g = 13.0f;
    // Written back as "0.123457", rounded to six significant digits.
    processor.myEQ04_o = 0.1234567f;

    EXPECT_EQ (written (writeCabinetPreset),
               presetTextOf ({ "is_cabinet_b=0", "myHP_f=80", "myHP_q=0.7", "myLS_f=500", "myLS_q=0.7", "myLS_g=0",
                               "myEQ01_f=125", "myEQ01_o=0.6", "myEQ01_g=13", "myEQ02_f=400", "myEQ02_o=1", "myEQ02_g=0",
                               "myEQ03_f=1000", "myEQ03_o=1", "myEQ03_g=0", "myEQ04_f=2000", "myEQ04_o=0.123457",
                               "myEQ04_g=0", "myEQ05_f=3000", "myEQ05_o=1", "myEQ05_g=0", "myEQ06_f=4000", "myEQ06_o=1",
                               "myEQ06_g=0", "myEQ07_f=5000", "myEQ07_o=1", "myEQ07_g=0", "myEQ08_f=6000", "myEQ08_o=1",
                               "myEQ08_g=0", "myEQ09_f=7000", "myEQ09_o=1", "myEQ09_g=0", "myEQ10_f=8000", "myEQ10_o=1",
                               "myEQ10_g=0", "myHS_f=5000", "myHS_q=0.7", "myHS_g=0", "myLP_f=20000", "myLP_q=0.7" }));
}

// The main "_default" text: read into a fresh processor and written back, it comes out the same,
// so every key is read into the setting the writer writes it from, in the writer's order.
TEST_F (PresetFormatTest, MainDefaultTextReadsAndWritesBackByteForByte)
{
    const auto text = presetTextOf ({
        "guitarType=2", "masterVol=1", "downTuning=0", "fineTuning=0", "isChordMode=0", "isSoLock=0", "isAutoChop=1",
        "isAutoUnisonBend=1", "pickup=1", "stringNoiseVol=0.5", "pbDn=6", "pbUp=2", "vibVal=2", "vibNoteVal=9",
        "slideOrArming=0", "isAutoRelease=0", "autoReleaseTime=1", "isAutoReleaseP=0", "autoReleasePVelo=63",
        "myChannelNum=1", "harmonicsVol1=1", "harmonicsVol2=1", "harmonicsVol3=1", "harmonicsVol4=1",
        "harmonicsVol5=1", "harmonicsVol6=1", "harmonicsVol7=1", "harmonicsVol8=1", "humanizerSound=0",
        "humanizerOffSet=0.01", "pickNoiseVolume=1", "pickingStrength=0.3", "legatoSampleOffSetP=0.4",
        "legatoSampleOffSetH=0.4", "strummingNoiseVol=1", "resonanceVol=1", "sustainOffSet=0", "muteOffSet=0",
        "brightness=0", "chordMuteSampleRelease=0.4", "soloMuteSampleRelease=0.4", "soundQuality=50", "apTempo=0",
        "apNote=10", "mNumVoices=3", "noGlasses=0", "noBG=0", "bgIsCat=0",
        "is_ampAllBypass=1",
        "is_insert_b=0", "is_preEQ=0", "filterHP1_freq=20", "filterHP1_q=0.7", "filterEQ1_freq=220",
        "filterEQ1_oct=1", "filterEQ1_gain=0", "filterEQ2_freq=2000", "filterEQ2_oct=1", "filterEQ2_gain=0",
        "filterEQ3_freq=6000", "filterEQ3_oct=1", "filterEQ3_gain=0", "filterLP1_freq=20000", "filterLP1_q=0.7",
        "isDistortion=0", "distortionVal=0",
        "is_amp_b=0", "driveVal=100", "ampType=1", "cleanVal=0", "is_postEQ=0", "filterHP2_freq=20",
        "filterHP2_q=0.7", "filterEQ4_freq=110", "filterEQ4_oct=1", "filterEQ4_gain=0", "filterEQ5_freq=1100",
        "filterEQ5_oct=1", "filterEQ5_gain=0", "filterEQ6_freq=8000", "filterEQ6_oct=1", "filterEQ6_gain=0",
        "filterLP2_freq=20000", "filterLP2_q=0.7", "ampReverbS=0.3", "ampReverbD=0.5", "ampReverbWet=0.3",
        "ampVol=1",
        "is_cabinet_b=0", "myHP_f=20", "myHP_q=0.7", "myLS_f=500", "myLS_q=0.7", "myLS_g=0", "myEQ01_f=200",
        "myEQ01_o=1", "myEQ01_g=0", "myEQ02_f=400", "myEQ02_o=1", "myEQ02_g=0", "myEQ03_f=1000", "myEQ03_o=1",
        "myEQ03_g=0", "myEQ04_f=2000", "myEQ04_o=1", "myEQ04_g=0", "myEQ05_f=3000", "myEQ05_o=1", "myEQ05_g=0",
        "myEQ06_f=3000", "myEQ06_o=1", "myEQ06_g=0", "myEQ07_f=5000", "myEQ07_o=1", "myEQ07_g=0", "myEQ08_f=6000",
        "myEQ08_o=1", "myEQ08_g=0", "myEQ09_f=7000", "myEQ09_o=1", "myEQ09_g=0", "myEQ10_f=8000", "myEQ10_o=1",
        "myEQ10_g=0", "myHS_f=5000", "myHS_q=0.7", "myHS_g=0", "myLP_f=20000", "myLP_q=0.7",
        "is_effect_b=0", "is_stereo=0", "is_delay=0", "is_delayLink=1", "delayL=0.5", "delayR=0.5", "delayFB=0.3",
        "delayWet=0.3", "is_reverb=0", "reverbS=0.3", "reverbW=1", "reverbD=0.5", "reverbWet=0.3" });

    const auto source = home.home().getChildFile ("_default.taliq");
    taliq::test::writeTextFile (source, text);
    // The third argument passes the main kind's extension.
    ASSERT_TRUE (readMainPreset (processor, source, ".taliq"));

    const auto out = written (writeMainPreset);
    EXPECT_EQ (out, text);
    EXPECT_EQ (juce::StringArray::fromLines (out).size(), 144); // 143 lines and the empty text after the last LF
}

TEST_F (PresetFormatTest, SwitchesAreOnFromHalfTheirStoredValue)
{
    // Normalised values either side of one half: 0.5 is written as on and 0.49 as off.
    taliq::test::parameterById (processor, "is_reverb")->setValueNotifyingHost (0.5f);
    taliq::test::parameterById (processor, "is_delay")->setValueNotifyingHost (0.49f);
    const auto text = written (writeEffectPreset);
    // The newlines on both sides make each check match a whole line.
    EXPECT_TRUE (text.contains ("\nis_reverb=1\n"));
    EXPECT_TRUE (text.contains ("\nis_delay=0\n"));
}

//==============================================================================
// A line's key and value are its first two tokens as juce::StringArray::addTokens cuts them at
// "=" with the double quote as quote character, though the rest of the line is never split.
TEST (PresetKeyLines, KeyAndValueAreTheFirstTwoTokensOfTheLine)
{
    // Quotes, empty parts, repeated "=", surrounding blanks, a lone backslash and a trailing CR
    // all have to split as addTokens splits them.
    const char* const lines[] = {
        "a=b", "a=b=c", "a", "=", "==", "=b", "a=", "\"a=b\"=c", "a=\"b=c\"=d", "a=\"b", "\"", "a\"=b\"=c=d",
        "x=\"\"=y", "x=\"=\"\"=\"=z", " a = b ", "\\", "a=b\r",
    };

    for (const auto* line : lines)
    {
        juce::StringArray tokens;
        // The reference split: "=" as the break character and '"' as the quote character.
        tokens.addTokens (line, "=", "\"");
        const auto [key, value] = taliq::text::splitKeyValue (line);
        EXPECT_EQ (key, tokens[0]) << line;
        EXPECT_EQ (value, tokens[1]) << line;
    }

    const auto text = juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9=\xe2\x82\xac=1");
    // The value is still the second token when the line is given as multi-byte UTF-8.
    EXPECT_EQ (taliq::text::splitKeyValue (text).second, juce::String::fromUTF8 ("\xe2\x82\xac"));
}

//==============================================================================
// Every reading rule in one table. Each case starts from a processor that has read a base preset
// (so a value that falls back to its default can be told from one left unchanged), then reads
// the case's text, with the header line in front unless the case says otherwise.
TEST_F (PresetFormatTest, ReadsValueTextsByTheRulesOfTheirKey)
{
    struct Case { const char* what; const char* lines; const char* key; double expected; bool header = true; };
    const Case cases[] = {
        { "a blank line hides what follows", "masterVol=0.5\n\npbUp=5\n", "pbUp", 2 },
        { "lines above a blank line apply", "masterVol=0.5\n\npbUp=5\n", "masterVol", 0.5 },
        { "a lone backslash hides what follows", "\\\npbUp=5\n", "pbUp", 2 },
        { "the first of two lines wins", "pbUp=5\npbUp=7\n", "pbUp", 5 },
        { "CR LF line ends", "masterVol=0.5\r\npbUp=5\r\n", "pbUp", 5 },
        { "lone CR line ends", "masterVol=0.5\rpbUp=5\r", "pbUp", 5 },
        { "line 1 is never read", "pbUp=5\nmasterVol=0.5\n", "pbUp", 2, false },
        { "any order", "reverbWet=0.5\nguitarType=4\n", "guitarType", 4 },
        { "empty value reads 0", "masterVol=\n", "masterVol", 0 },
        { "no '=' reads 0, clamped", "autoReleaseTime\n", "autoReleaseTime", 0.2 },
        { "no number reads 0", "pbUp=abc\n", "pbUp", 0 },
        { "a number followed by letters", "masterVol=1.5abc\n", "masterVol", 1.5 },
        { "a blank before '=' hides the key", "masterVol =0.5\n", "masterVol", 1 },
        { "a blank after '=' is skipped", "masterVol= 0.5\n", "masterVol", 0.5 },
        { "a quoted key is passed over", "\"masterVol\"=0.5\n", "masterVol", 1 },
        { "keys are case-sensitive", "MasterVol=0.5\n", "masterVol", 1 },
        { "clamped to the bottom", "delayL=0\n", "delayL", 0.001 },
        { "snapped to the step", "delayFB=0.333\n", "delayFB", 0.33 },
        { "clamped to the top", "reverbWet=7\n", "reverbWet", 1 },
        { "negative clamped", "masterVol=-3\n", "masterVol", 0 },
        { "integer as atoi: 3.7", "pbUp=3.7\n", "pbUp", 3 },
        { "integer as atoi: 2.9", "ampType=2.9\n", "ampType", 2 },
        { "integer clamped", "ampType=7\n", "ampType", 3 },
        { "integer with sign and tail", "pbUp= +4x\n", "pbUp", 4 },
        { "integer without digits", "ampType=x\n", "ampType", 1 },
        { "switch from integer: 0.9 is off", "isSoLock=0.9\n", "isSoLock", 0 },
        { "switch from integer: 2 is on", "is_stereo=2\n", "is_stereo", 1 },
        { "switch from integer: 0.5 is off", "is_stereo=0.5\n", "is_stereo", 0 },
        { "switch from number: 0.9 is on", "is_preEQ=0.9\n", "is_preEQ", 1 },
        { "switch from number: 0.5 is on", "is_effect_b=0.5\n", "is_effect_b", 1 },
        { "switch from number: -1 is on", "is_amp_b=-1\n", "is_amp_b", 1 },
        { "plain switch from number", "noBG=0.5\n", "noBG", 1 },
        { "plain switch from integer", "isChordMode=0.5\n", "isChordMode", 0 },
        { "guitar type in range", "guitarType=5\n", "guitarType", 5 },
        { "guitar type out of range: default", "guitarType=9\n", "guitarType", 2 },
        { "channel out of range: default", "myChannelNum=0\n", "myChannelNum", 1 },
        { "channel at the top", "myChannelNum=16\n", "myChannelNum", 16 },
        { "voice count out of range: default", "mNumVoices=100\n", "mNumVoices", 4 },
        { "voice count", "mNumVoices=8\n", "mNumVoices", 8 },
        { "the field's spelling is no key", "mNumVoises=8\n", "mNumVoices", 6 },
        { "nan reads the default", "masterVol=nan\n", "masterVol", 1 },
        { "inf reads the default", "reverbS=-inf\n", "reverbS", 0.3 },
        { "too large for a float: default", "myHP_f=1e39\n", "myHP_f", 20 },
        { "plain switch nan: default", "noGlasses=nan\n", "noGlasses", 0 },
        { "a plain value within its control's range", "myLP_f=8000.5\n", "myLP_f", 8000.5 },
        { "a plain value held to its control's range", "myLP_f=100000\n", "myLP_f", 20000 },
        { "a plain gain held to its control's range", "myEQ03_g=-60\n", "myEQ03_g", -36 },
        { "a zero Q held to its control's range", "myHS_q=0\n", "myHS_q", 0.1 },
        { "a decimal comma ends the number", "masterVol=0,5\n", "masterVol", 0 },
        { "harmonics", "harmonicsVol3=2.5\n", "harmonicsVol3", 2.5 },
    };

    // The base gives settings values other than their defaults. For example, guitarType 3 shows
    // whether an out-of-range read falls back to the default 2, and mNumVoices 6 shows that a
    // misspelled key leaves it unchanged.
    const auto base = presetTextOf ({ "guitarType=3", "myChannelNum=5", "mNumVoices=6", "myHP_f=30", "noGlasses=1",
                                      "masterVol=1", "reverbS=0.3" });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh processor for each case, so no case sees another's values.
        TaliqAudioProcessor p;
        taliq::test::writeTextFile (file, base);
        ASSERT_TRUE (readMainPreset (p, file, ".taliq"));

        taliq::test::writeTextFile (file, (c.header ? "header\n" : "") + juce::String (c.lines));
        ASSERT_TRUE (readMainPreset (p, file, ".taliq"));
        // The tolerance grows with the size of the value: expected 8000.5 allows 0.008, and any
        // value up to 1 allows 1e-6.
        EXPECT_NEAR (settingOf (p, c.key), c.expected, 1.0e-6 * std::max (1.0, std::abs (c.expected)));
    }
}
} // namespace
