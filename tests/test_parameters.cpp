/*
 * Checks the processor's 96 host parameters against a fixed table: position, id, name, range,
 * step, skew and default, compared by position, so row number N must be entry N-1 of
 * getParameters(). Further tests check that the processor's named pointers land on the right
 * entries and that value-to-text conversion matches a fixed table. They also check how the host's
 * text field reads texts back into values for each unit and switch, that the Prev copies start
 * equal except for three, and that assignment clamps. Each TEST_F gets a fresh fixture, so values
 * set in one test never reach another.
 */
#include "processor/PluginProcessor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Selects which JUCE parameter class the row must cast to, and so which of the row's numbers are
// checked.
enum class Kind { Float, Int, Bool };

// All kinds keep their range as doubles. Int rows are checked only on start, end and default, and
// Bool rows only on whether the default is nonzero, so their step column is never compared.
struct ParameterRow
{
    // One-based registration position; the test reads getParameters()[number - 1], so row 1 is
    // index 0.
    int number;
    const char* id;
    Kind kind;
    const char* name;
    // Cast to float or int at comparison time; EXPECT_FLOAT_EQ allows a few ULPs, so a step such
    // as 0.001 need not be exact in float.
    double min, max, step, defaultValue;
};

// Registration order, as the host sees it.
const ParameterRow parameterTable[] = {
    {  1, "masterVol", Kind::Float, "Master Volume", 0, 2, 0.01, 1 },
    {  2, "downTuning", Kind::Int, "Down Tuning", -7, 0, 1, 0 },
    {  3, "fineTuning", Kind::Int, "Fine Tuning", -100, 100, 1, 0 },
    {  4, "isSoLock", Kind::Bool, "SoLock", 0, 1, 1, 0 },
    {  5, "isAutoChop", Kind::Bool, "Auto Chop", 0, 1, 1, 1 },
    {  6, "isAutoUnisonBend", Kind::Bool, "Auto Unison Bend", 0, 1, 1, 1 },
    {  7, "pickup", Kind::Float, "Pickup", 0, 1, 0.01, 1 },
    {  8, "pbDn", Kind::Int, "PB Down", 0, 12, 1, 6 },
    {  9, "pbUp", Kind::Int, "PB Up", 0, 12, 1, 2 },
    { 10, "vibVal", Kind::Float, "Vibrato Value", 0, 12, 0.1, 2 },
    { 11, "vibNoteVal", Kind::Int, "Vibrato Rate", 1, 12, 1, 9 },
    { 12, "stringNoiseVol", Kind::Float, "String Noise Volume", 0, 1, 0.001, 0.5 },
    { 13, "slideOrArming", Kind::Int, "Slide or Arming", 0, 1, 1, 0 },
    { 14, "isAutoRelease", Kind::Bool, "Auto Release", 0, 1, 1, 1 },
    { 15, "autoReleaseTime", Kind::Float, "Auto Release Time", 0.2, 5, 0.01, 1 },
    { 16, "autoReleaseOnTime", Kind::Float, "ARoT", 0, 0.5, 0.001, 0.25 },
    { 17, "isAutoReleaseP", Kind::Bool, "Auto Release Plus", 0, 1, 1, 1 },
    { 18, "autoReleasePVelo", Kind::Float, "Auto Release Plus Velocity", 1, 127, 1, 63 },
    { 19, "harmonicsVol1", Kind::Float, "Harmonics Volume 1", 0.125, 8, 0.001, 1 },
    { 20, "harmonicsVol2", Kind::Float, "Harmonics Volume 2", 0.125, 8, 0.001, 1 },
    { 21, "harmonicsVol3", Kind::Float, "Harmonics Volume 3", 0.125, 8, 0.001, 1 },
    { 22, "harmonicsVol4", Kind::Float, "Harmonics Volume 4", 0.125, 8, 0.001, 1 },
    { 23, "harmonicsVol5", Kind::Float, "Harmonics Volume 5", 0.125, 8, 0.001, 1 },
    { 24, "harmonicsVol6", Kind::Float, "Harmonics Volume 6", 0.125, 8, 0.001, 1 },
    { 25, "harmonicsVol7", Kind::Float, "Harmonics Volume 7", 0.125, 8, 0.001, 1 },
    { 26, "harmonicsVol8", Kind::Float, "Harmonics Volume 8", 0.125, 8, 0.001, 1 },
    { 27, "humanizerSound", Kind::Float, "Humanizer Sound", 0, 10, 0.1, 0 },
    { 28, "humanizerOffSet", Kind::Float, "Humanizer OffSet", 0, 0.05, 0.001, 0.01 },
    { 29, "pickNoiseVolume", Kind::Float, "Pick Noise Volume", 0, 3, 0.01, 1 },
    { 30, "pickingStrength", Kind::Float, "Picking Strength", 0, 2, 0.01, 1 },
    { 31, "legatoSampleOffSetP", Kind::Float, "Pull Off OffSet", 0, 4, 0.001, 0.4 },
    { 32, "legatoSampleOffSetH", Kind::Float, "Hammer On OffSet", 0, 4, 0.001, 0.4 },
    { 33, "strummingNoiseVol", Kind::Float, "Strumming Noise Vol", 0, 3, 0.01, 1 },
    { 34, "resonanceVol", Kind::Float, "Resonance Volume", 0, 3, 0.01, 1 },
    { 35, "sustainOffSet", Kind::Float, "Sustain OffSet", 0, 0.05, 0.001, 0 },
    { 36, "muteOffSet", Kind::Float, "Mute OffSet", 0, 0.05, 0.001, 0 },
    { 37, "brightness", Kind::Float, "Brightness", 0, 1, 0.01, 0.5 },
    { 38, "chordMuteSampleRelease", Kind::Float, "Chord Mute Release", 0.01, 1, 0.01, 0.4 },
    { 39, "soloMuteSampleRelease", Kind::Float, "Solo Mute Release", 0.01, 1, 0.01, 0.4 },
    { 40, "soundQuality", Kind::Int, "Sound Quality", 1, 100, 1, 50 },
    { 41, "apTempo", Kind::Float, "Alternate Picking Tempo", 0, 360, 1, 0 },
    { 42, "apNote", Kind::Int, "Alternate Picking Note", 1, 12, 1, 10 },
    { 43, "is_ampAllBypass", Kind::Bool, "Amplifier All Bypass", 0, 1, 1, 0 },
    { 44, "is_insert_b", Kind::Bool, "Insert Bypass", 0, 1, 1, 0 },
    { 45, "is_preEQ", Kind::Bool, "Pre EQ", 0, 1, 1, 0 },
    { 46, "filterHP1_freq", Kind::Float, "Pre LowCut Freq", 20, 20000, 0.1, 20 },
    { 47, "filterHP1_q", Kind::Float, "Pre LowCut Q", 0.1, 4, 0.01, 0.7 },
    { 48, "filterEQ1_freq", Kind::Float, "Pre Low Freq", 20, 20000, 0.1, 220 },
    { 49, "filterEQ1_oct", Kind::Float, "Pre Low Oct", 0.1, 10, 0.01, 1 },
    { 50, "filterEQ1_gain", Kind::Float, "Pre Low Gain", -36, 36, 0.1, 0 },
    { 51, "filterEQ2_freq", Kind::Float, "Pre Middle Freq", 20, 20000, 0.1, 2000 },
    { 52, "filterEQ2_oct", Kind::Float, "Pre Middle Oct", 0.1, 10, 0.01, 1 },
    { 53, "filterEQ2_gain", Kind::Float, "Pre Middle Gain", -36, 36, 0.1, 0 },
    { 54, "filterEQ3_freq", Kind::Float, "Pre High Freq", 20, 20000, 0.1, 6000 },
    { 55, "filterEQ3_oct", Kind::Float, "Pre High Oct", 0.1, 10, 0.01, 1 },
    { 56, "filterEQ3_gain", Kind::Float, "Pre High Gain", -36, 36, 0.1, 0 },
    { 57, "filterLP1_freq", Kind::Float, "Pre HighCut Freq", 20, 20000, 0.1, 20000 },
    { 58, "filterLP1_q", Kind::Float, "Pre HighCut Q", 0.1, 4, 0.01, 0.7 },
    { 59, "isDistortion", Kind::Bool, "Distortion", 0, 1, 1, 0 },
    { 60, "distortionVal", Kind::Float, "Distortion Value", 0, 100, 0.1, 0 },
    { 61, "is_amp_b", Kind::Bool, "Amp Bypass", 0, 1, 1, 0 },
    { 62, "ampType", Kind::Int, "Amp Type", 1, 3, 1, 1 },
    { 63, "driveVal", Kind::Float, "Drive Value", 0, 100, 0.1, 100 },
    { 64, "cleanVal", Kind::Float, "Clean Value", 0, 100, 0.1, 0 },
    { 65, "is_postEQ", Kind::Bool, "Post EQ", 0, 1, 1, 0 },
    { 66, "filterHP2_freq", Kind::Float, "Post LowCut Freq", 20, 20000, 0.1, 20 },
    { 67, "filterHP2_q", Kind::Float, "Post LowCut Q", 0.1, 4, 0.01, 0.7 },
    { 68, "filterEQ4_freq", Kind::Float, "Post Low Freq", 20, 20000, 0.1, 110 },
    { 69, "filterEQ4_oct", Kind::Float, "Post Low Oct", 0.1, 10, 0.01, 1 },
    { 70, "filterEQ4_gain", Kind::Float, "Post Low Gain", -36, 36, 0.1, 0 },
    { 71, "filterEQ5_freq", Kind::Float, "Post Middle Freq", 20, 20000, 0.1, 1100 },
    { 72, "filterEQ5_oct", Kind::Float, "Post Middle Oct", 0.1, 10, 0.01, 1 },
    { 73, "filterEQ5_gain", Kind::Float, "Post Middle Gain", -36, 36, 0.1, 0 },
    { 74, "filterEQ6_freq", Kind::Float, "Post High Freq", 20, 20000, 0.1, 8000 },
    { 75, "filterEQ6_oct", Kind::Float, "Post High Oct", 0.1, 10, 0.01, 1 },
    { 76, "filterEQ6_gain", Kind::Float, "Post High Gain", -36, 36, 0.1, 0 },
    { 77, "filterLP2_freq", Kind::Float, "Post HighCut Freq", 20, 20000, 0.1, 20000 },
    { 78, "filterLP2_q", Kind::Float, "Post HighCut Q", 0.1, 4, 0.01, 0.7 },
    { 79, "ampReverbS", Kind::Float, "Amp Reverb Size", 0, 1, 0.001, 0.15 },
    { 80, "ampReverbD", Kind::Float, "Amp Reverb Damp", 0, 1, 0.001, 0.5 },
    { 81, "ampReverbWet", Kind::Float, "Amp Reverb Wet", 0, 1, 0.001, 0.1 },
    { 82, "ampVol", Kind::Float, "Amplifier Volume", 0, 6, 0.01, 1 },
    { 83, "is_cabinet_b", Kind::Bool, "Cabinet Bypass", 0, 1, 1, 0 },
    { 84, "is_effect_b", Kind::Bool, "Effect Bypass", 0, 1, 1, 0 },
    { 85, "is_stereo", Kind::Bool, "Stereo", 0, 1, 1, 0 },
    { 86, "is_delay", Kind::Bool, "Delay", 0, 1, 1, 0 },
    { 87, "is_delayLink", Kind::Bool, "Delay Link", 0, 1, 1, 1 },
    { 88, "delayL", Kind::Float, "Delay L", 0.001, 4, 0.001, 0.5 },
    { 89, "delayR", Kind::Float, "Delay R", 0.001, 4, 0.001, 0.5 },
    { 90, "delayFB", Kind::Float, "Delay FB", 0, 1, 0.01, 0.3 },
    { 91, "delayWet", Kind::Float, "Delay Wet", 0, 1, 0.01, 0.3 },
    { 92, "is_reverb", Kind::Bool, "Reverb", 0, 1, 1, 0 },
    { 93, "reverbS", Kind::Float, "Reverb Size", 0, 1, 0.001, 0.3 },
    { 94, "reverbW", Kind::Float, "Reverb Width", 0, 1, 0.001, 1 },
    { 95, "reverbD", Kind::Float, "Reverb Damp", 0, 1, 0.001, 0.5 },
    { 96, "reverbWet", Kind::Float, "Reverb Wet", 0, 1, 0.001, 0.3 },
};

class ParametersTest : public ::testing::Test
{
protected:
    // Declared before processor, so it is constructed before the processor and destroyed after it.
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
};

TEST_F (ParametersTest, RegisteredInOrderWithRangesAndDefaults)
{
    const auto& parameters = processor.getParameters();
    // ASSERT ends the test on a count mismatch, so indexing by row.number - 1 below cannot run
    // past the end.
    ASSERT_EQ (parameters.size(), 96);
    // The table must have exactly as many rows as the processor has parameters, or rows would be
    // left unchecked.
    ASSERT_EQ (std::size (parameterTable), 96u);

    for (const auto& row : parameterTable)
    {
        SCOPED_TRACE (row.id);
        // Checks by position, not by id lookup, so a reordering fails here even if every id still
        // exists.
        auto* parameter = parameters[row.number - 1];
        // The cast reaches paramID; a parameter without an id fails the ASSERT and ends the test.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, row.id);
        // 100 characters is longer than any name in the table, so the full name is compared.
        EXPECT_EQ (parameter->getName (100), row.name);
        // No parameter carries a unit label; units appear only in the texts read by
        // HostTextsReadAsTheWindowsBoxesRead.
        EXPECT_EQ (parameter->getLabel(), "");

        switch (row.kind)
        {
            case Kind::Float:
            {
                auto* p = dynamic_cast<juce::AudioParameterFloat*> (parameter);
                ASSERT_NE (p, nullptr);
                EXPECT_FLOAT_EQ (p->range.start, (float) row.min);
                EXPECT_FLOAT_EQ (p->range.end, (float) row.max);
                EXPECT_FLOAT_EQ (p->range.interval, (float) row.step);
                // Skew 1 means the normalised value maps linearly onto the range.
                EXPECT_FLOAT_EQ (p->range.skew, 1.0f);
                EXPECT_FLOAT_EQ (p->get(), (float) row.defaultValue);
                EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
                break;
            }
            case Kind::Int:
            {
                auto* p = dynamic_cast<juce::AudioParameterInt*> (parameter);
                ASSERT_NE (p, nullptr);
                // An int parameter's step is always 1, so only the bounds and default are
                // compared.
                EXPECT_EQ (p->getRange().getStart(), (int) row.min);
                EXPECT_EQ (p->getRange().getEnd(), (int) row.max);
                EXPECT_EQ (p->get(), (int) row.defaultValue);
                break;
            }
            case Kind::Bool:
            {
                auto* p = dynamic_cast<juce::AudioParameterBool*> (parameter);
                ASSERT_NE (p, nullptr);
                // Bool defaults are stored as 0 or 1; any nonzero value counts as true.
                EXPECT_EQ (p->get(), row.defaultValue != 0);
                break;
            }
        }
    }
}

// Each pointer must be the very object at its registration index, not just one with an equal
// value.
TEST_F (ParametersTest, PointersNameTheirParameters)
{
    EXPECT_EQ (processor.masterVol, processor.getParameters()[0]);
    // autoReleaseOnTime is row 16 (index 15), and its host name is the short "ARoT".
    EXPECT_EQ (processor.autoReleaseOnTime, processor.getParameters()[15]);
    EXPECT_EQ (processor.autoReleaseOnTime->getName (100), "ARoT");
    // harmonicsVol is indexed 1 to 8: element 1 is row 19 (index 18) and element 8 is row 26
    // (index 25).
    EXPECT_EQ (processor.harmonicsVol[1], processor.getParameters()[18]);
    EXPECT_EQ (processor.harmonicsVol[8], processor.getParameters()[25]);
    // Index 95 is the last of the 96 entries.
    EXPECT_EQ (processor.reverbWet, processor.getParameters()[95]);
}

TEST (ParameterTexts, NoteLengthsAndSlideOrArming)
{
    // Values 1 to 12 name note lengths from longest to shortest, with "." for dotted and "T" for
    // triplet; 0, 13 and -1 lie outside that span and must give an empty string.
    const std::pair<int, const char*> noteLengths[] = {
        { 1, "1/2" }, { 2, "1/2 T" }, { 3, "1/4 ." }, { 4, "1/4" }, { 5, "1/8 ." }, { 6, "1/4 T" },
        { 7, "1/8" }, { 8, "1/16 ." }, { 9, "1/8 T" }, { 10, "1/16" }, { 11, "1/16 T" }, { 12, "1/32" },
        { 0, "" }, { 13, "" }, { -1, "" },
    };

    // Both note-length functions must give the same text for every value, in and out of range.
    for (auto [value, text] : noteLengths)
    {
        EXPECT_EQ (vibNoteValToText (value, 10), text) << value;
        EXPECT_EQ (apNoteToText (value, 10), text) << value;
    }

    EXPECT_EQ (slideOrArmingToText (0, 10), "Slide");
    EXPECT_EQ (slideOrArmingToText (1, 10), "Arming");
    // Only 0 and 1 have words; 2 gives an empty string.
    EXPECT_EQ (slideOrArmingToText (2, 10), "");
}

// The host's text field: each text a parameter shows reads back to its value; any other text
// leaves the value as it is.
TEST_F (ParametersTest, HostTextsReadBackToTheirValues)
{
    // What a host calls: the parameter's text of a normalised value, and the value of a text.
    const auto valueOfText = [] (juce::AudioParameterInt& parameter, const char* text)
    {
        // The base-class reference calls getValueForText the way a host does, through the
        // AudioProcessorParameter interface.
        auto& asHostSeesIt = static_cast<juce::AudioProcessorParameter&> (parameter);
        // getValueForText returns a normalised 0 to 1 value; convertFrom0to1 maps it back onto the
        // integer range.
        return (int) parameter.convertFrom0to1 (asHostSeesIt.getValueForText (text));
    };

    // The three int parameters whose texts are words or note lengths rather than plain numbers.
    for (auto* parameter : { processor.vibNoteVal, processor.apNote, processor.slideOrArming })
    {
        const auto range = parameter->getRange();

        // Every value from start to end inclusive, so every text the parameter can show is read
        // back.
        for (int value = range.getStart(); value <= range.getEnd(); ++value)
        {
            *parameter = value;
            const auto text = parameter->getCurrentValueAsText();
            *parameter = range.getStart() == value ? range.getEnd() : range.getStart();
            EXPECT_EQ (valueOfText (*parameter, text.toRawUTF8()), value) << text;
        }

        *parameter = range.getEnd();

        // Each text is either malformed or absent from the tables, for example "1/64" and the
        // prefix "Slid". The value was set to the range end just above, so each one must read back
        // as that end.
        for (const char* other : { "abc", "", "--5", "1/", "2x", "1/64", "Slid" })
            EXPECT_EQ (valueOfText (*parameter, other), range.getEnd()) << parameter->getParameterID() << ": " << other;
    }

    // Reading ignores case and surrounding spaces: " 1/16t " reads as the triplet, 11.
    EXPECT_EQ (valueOfText (*processor.vibNoteVal, "1/16"), 10);
    EXPECT_EQ (valueOfText (*processor.vibNoteVal, " 1/16t "), 11);
    EXPECT_EQ (valueOfText (*processor.slideOrArming, "arming"), 1);
    // For apNote, " 3 " is taken as the value 3 itself, not as a note-length text.
    EXPECT_EQ (valueOfText (*processor.apNote, " 3 "), 3) << "a plain whole number is still taken";
}

// The host's text field takes a number with the unit the window's box for the parameter reads,
// limited to the parameter's range, and leaves the value for any other text; a switch takes its
// words. (JUCE's own reading took "abc" as 0 and "+3 dB" as 3.)
TEST_F (ParametersTest, HostTextsReadAsTheWindowsBoxesRead)
{
    // start is set before the text is read, so a text that is not accepted must read back as
    // start; value is the expected result in the parameter's own units.
    struct Case { const char* id; double start; const char* text; double value; };
    // masterVol reads dB as gain: 20·log10(0.5) ≈ -6.0206, so "-6.0206 dB" gives 0.5, "-inf" gives
    // 0, and "5" is clamped to 2. Frequencies take k, so "12,5 kHz" is 12500. A comma works as a
    // decimal point. A unit that does not fit, such as "sec" on a gain or "dB" on a frequency,
    // leaves start. pbDn rounds "4.6" to 5, while vibNoteVal rejects "4.5" and keeps 9.
    const Case cases[] = {
        { "masterVol", 1, "0.5", 0.5 }, { "masterVol", 1, "1,5", 1.5 }, { "masterVol", 1, "5", 2 },
        { "masterVol", 1, "-6.0206 dB", 0.5 }, { "masterVol", 0.5, "+0dB", 1 }, { "masterVol", 1, "-inf", 0 },
        { "masterVol", 1, "-inf dB", 0 }, { "masterVol", 1, "abc", 1 }, { "masterVol", 1, "-6 sec", 1 },
        { "ampVol", 1, "6.0206 dB", 2 }, { "ampVol", 1, "--5", 1 },
        { "filterEQ1_gain", 0, "+3 dB", 3 }, { "filterEQ6_gain", 0, "-6,5", -6.5 }, { "filterEQ1_gain", 3, "3 Hz", 3 },
        { "filterEQ1_gain", 3, "-inf", 3 },
        { "filterEQ1_freq", 220, "2k", 2000 }, { "filterLP2_freq", 220, "12,5 kHz", 12500 },
        { "filterHP1_freq", 220, "440 Hz", 440 }, { "filterHP1_freq", 220, "5 dB", 220 },
        { "humanizerOffSet", 0.01, "0.025 sec", 0.025 }, { "legatoSampleOffSetP", 0.4, "1", 1 },
        { "sustainOffSet", 0.01, "5 ms", 0.01 }, { "delayL", 0.5, "1.5 sec", 0.5 },
        { "pbDn", 6, "+3", 3 }, { "pbDn", 6, "4.6", 5 }, { "pbDn", 6, "99", 12 }, { "pbDn", 6, "abc", 6 },
        { "downTuning", -3, "", -3 }, { "fineTuning", 50, "-100", -100 },
        { "vibNoteVal", 9, "3.0", 3 }, { "vibNoteVal", 9, "4.5", 9 }, { "apNote", 10, "1/4 .", 3 },
        { "isAutoChop", 1, "off", 0 }, { "isAutoChop", 1, " NO ", 0 }, { "isAutoChop", 1, "0", 0 },
        { "isAutoChop", 1, "2", 1 }, { "isAutoChop", 1, "1.0", 1 }, { "isAutoChop", 1, "abc", 1 },
        { "isSoLock", 0, "Yes", 1 }, { "isSoLock", 0, "TRUE", 1 }, { "isSoLock", 0, "On", 1 }, { "isSoLock", 0, "-1", 0 },
    };

    for (const auto& c : cases)
    {
        juce::RangedAudioParameter* parameter = nullptr;

        // Looks the parameter up by paramID in a linear search; if no id matches, parameter stays
        // null and the ASSERT below fails.
        for (auto* candidate : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (candidate); ranged->paramID == c.id)
                parameter = ranged;

        ASSERT_NE (parameter, nullptr) << c.id;
        // Sets start through the normalised value, as a host would.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) c.start));
        // Confirms start is exactly representable on the parameter's step, so "leaves the value"
        // cases compare against the real start.
        ASSERT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getValue()), (float) c.start) << c.id;

        auto& asHostSeesIt = static_cast<juce::AudioProcessorParameter&> (*parameter);
        // The tolerance is in real units; for example, "-6.0206 dB" gives about 0.49999, within
        // 1e-5 of 0.5.
        EXPECT_NEAR (parameter->convertFrom0to1 (asHostSeesIt.getValueForText (c.text)), c.value, 1e-5)
            << c.id << " given \"" << c.text << "\"";
    }
}

TEST_F (ParametersTest, HostSeesValueTextsOfDefaults)
{
    // The defaults from rows 11, 42 and 13 (9, 10 and 0) show as "1/8 T", "1/16" and "Slide".
    EXPECT_EQ (processor.vibNoteVal->getCurrentValueAsText(), "1/8 T");
    EXPECT_EQ (processor.apNote->getCurrentValueAsText(), "1/16");
    EXPECT_EQ (processor.slideOrArming->getCurrentValueAsText(), "Slide");

    *processor.vibNoteVal = 3;
    // The text follows assignment: 3 is dotted quarter, and 6 below is quarter triplet.
    EXPECT_EQ (processor.vibNoteVal->getCurrentValueAsText(), "1/4 .");
    *processor.vibNoteVal = 6;
    EXPECT_EQ (processor.vibNoteVal->getCurrentValueAsText(), "1/4 T");
}

TEST_F (ParametersTest, PrevCopiesStartAtDefaultsButThree)
{
    // These three differ on purpose, so the editor's first refresh counts them as edited.
    EXPECT_NE (processor.humanizerSoundPrev, processor.humanizerSound->get());
    // A Prev value that differs from the parameter makes the first comparison see a change.
    EXPECT_NE (processor.pickingStrengthPrev, processor.pickingStrength->get());
    EXPECT_NE (processor.autoReleasePVeloPrev, processor.autoReleasePVelo->get());

    // Every other Prev copy checked here starts equal to its parameter's default, so the first
    // refresh sees no change for it.
    EXPECT_FLOAT_EQ (processor.masterVolPrev, processor.masterVol->get());
    EXPECT_EQ (processor.vibNoteValPrev, processor.vibNoteVal->get());
    EXPECT_EQ (processor.isAutoChopPrev, processor.isAutoChop->get());
    EXPECT_FLOAT_EQ (processor.filterEQ5_freqPrev, processor.filterEQ5_freq->get());
    EXPECT_FLOAT_EQ (processor.driveValPrev, processor.driveVal->get());
    EXPECT_FLOAT_EQ (processor.reverbWPrev, processor.reverbW->get());
    EXPECT_EQ (processor.apNotePrev, processor.apNote->get());

    // harmonicsVolPrev is indexed 1 to 8, like harmonicsVol.
    for (int n = 1; n <= 8; ++n)
        EXPECT_FLOAT_EQ (processor.harmonicsVolPrev[n], processor.harmonicsVol[n]->get());
}

TEST_F (ParametersTest, AssignmentClampsAndSnaps)
{
    *processor.masterVol = 5.0f;
    // 5.0 is above the 0 to 2 range and is clamped to the top.
    EXPECT_FLOAT_EQ (processor.masterVol->get(), 2.0f);
    *processor.downTuning = -9;
    // -9 is below the -7 to 0 range and is clamped to -7.
    EXPECT_EQ (processor.downTuning->get(), -7);
}
} // namespace
