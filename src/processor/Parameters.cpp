/*
 * Builds and registers the processor's host parameters, each with a text reader so that a value
 * typed into a host's field is read in the parameter's own units. makeFloat, makeInt and makeBool
 * all go through makeReading. makeReading builds the parameter with a value-from-text function
 * made by readingOrCurrent. That function clamps the reader's number to the parameter's range and
 * converts it to the parameter's value type, or keeps the current value when the reader finds
 * nothing. createParameters adds each parameter in a fixed order and stores its pointer in a
 * processor member.
 */
#include "processor/PluginProcessor.h"
#include "processor/NoteLengths.h"
#include "processor/TypedValues.h"

#include <cmath>
#include <memory>
#include <type_traits>
#include <utility>

namespace
{
// What a text typed into a host's field for a parameter names, in the parameter's own units; none
// for a text that names no value.
using TextReader = std::optional<double> (*) (const juce::String&);

// The value-from-text every parameter is given: the value the text names, limited to the range,
// else the value the parameter has, so that a host's text field given any other text changes
// nothing (JUCE's own reading takes it as 0). The parameter is made after its attributes, so the
// reading finds it through `made`.
template <typename Parameter>
auto readingOrCurrent (TextReader read, std::shared_ptr<Parameter*> made)
{
    using Value = decltype (std::declval<Parameter&>().get());

    // The lambda holds its own copy of the shared slot, so the slot lives as long as the parameter
    // keeps this function; makeReading fills the slot right after the constructor returns.
    return [read, made] (const juce::String& text) -> Value
    {
        // The parameter is reached through the slot on every call, because it did not exist yet
        // when the lambda was made.
        const auto& parameter = **made;
        const auto value = read (text);

        // A text that names nothing returns the current value, so the host sees no change instead
        // of a jump to 0.
        if (! value.has_value())
            return parameter.get();

        const auto& range = parameter.getNormalisableRange();
        // The number is clamped to the parameter's own range before conversion. For example,
        // Pickup (0 to 1) typed as "1.5" gives 1.0, and Down Tuning (-7 to 0) typed as "-12" gives
        // -7.
        const double limited = juce::jlimit ((double) range.start, (double) range.end, *value);

        // A switch reads 1.0 or 0.0 from readSwitch, so the 0.5 threshold maps those back to on
        // and off. An int goes through its range's snapping, so it lands on a legal whole value.
        if constexpr (std::is_same_v<Value, bool>)
            return limited >= 0.5;
        else if constexpr (std::is_same_v<Value, int>)
            return (int) range.snapToLegalValue ((float) limited);
        else
            return (Value) limited;
    };
}

// A new parameter made from the arguments and the attributes, with the reading above.
template <typename Parameter, typename Attributes, typename... Arguments>
Parameter* makeReading (TextReader read, const Attributes& attributes, Arguments&&... arguments)
{
    // The attributes must carry the reading before the parameter can be constructed, so the
    // reading is given this empty slot now and the slot is filled once the parameter exists.
    auto made = std::make_shared<Parameter*> (nullptr);
    // The arguments come first and the attributes last, which matches the JUCE parameter
    // constructors used below; the parameter is later handed to addParameter in createParameters.
    auto* parameter = new Parameter (std::forward<Arguments> (arguments)...,
                                     attributes.withValueFromStringFunction (readingOrCurrent (read, made)));
    *made = parameter;
    return parameter;
}

// A plain number in the parameter's units; the readers below all share this signature so that they
// fit TextReader.
std::optional<double> readNumber (const juce::String& text) { return taliq::numberFromText (text); }
// Offset and time parameters also accept a number followed by "sec", as numberFromText reads that
// unit.
std::optional<double> readSeconds (const juce::String& text) { return taliq::numberFromText (text, "sec"); }
// Frequency and gain parameters use the shared readers from TypedValues, so the window's boxes and
// the host read the same texts.
const TextReader readFrequency = taliq::frequencyFromText;
const TextReader readDecibels = taliq::decibelsFromText;

// The volumes the window shows in decibels: the plain gain the host shows, or decibels with their
// unit as the window's box takes them ("-6 dB", "-inf dB").
std::optional<double> readGain (const juce::String& text)
{
    // A plain number is taken as the gain itself, so "0.5" means half gain. Only a text that is no
    // plain number is read as decibels.
    if (const auto gain = taliq::numberFromText (text))
        return gain;

    return taliq::gainFromDecibelText (text);
}

// The switch words switchFromText knows become 1.0 or 0.0; any other text gives nothing, so the
// switch stays as it is.
std::optional<double> readSwitch (const juce::String& text)
{
    if (const auto on = taliq::switchFromText (text))
        return *on ? 1.0 : 0.0;

    return std::nullopt;
}

// A whole number, which a parameter that shows names still takes for a host or a command line.
std::optional<double> readWholeNumber (const juce::String& text)
{
    const auto number = taliq::numberFromText (text);

    // Only whole numbers are accepted: "3" gives 3, while "2.5" gives nothing and leaves the
    // parameter unchanged rather than rounding it.
    if (number.has_value() && *number == std::round (*number))
        return number;

    return std::nullopt;
}

std::optional<double> readNoteLength (const juce::String& text)
{
    // Note-length names come first, so "1/8 T" gives 9. A bare number such as "9" also works, and
    // a number like "20" is later clamped to 12.
    if (const auto value = taliq::noteLengthFromText (text))
        return (double) *value;

    return readWholeNumber (text);
}

std::optional<double> readSlideOrArming (const juce::String& text)
{
    // The shown names are matched with case and surrounding spaces ignored, so " arming " gives 1;
    // any other text falls back to a whole number.
    for (int value : { 0, 1 })
        if (text.trim().equalsIgnoreCase (slideOrArmingToText (value, 0)))
            return (double) value;

    return readWholeNumber (text);
}

// Each float parameter gets ID version 1 and a linear range with the given step. It reads plain
// numbers unless another reader is passed.
juce::AudioParameterFloat* makeFloat (const char* id, const char* name, float min, float max, float step,
                                      float defaultValue, TextReader read = readNumber)
{
    return makeReading<juce::AudioParameterFloat> (read, juce::AudioParameterFloatAttributes(), juce::ParameterID { id, 1 },
                                                   name, juce::NormalisableRange<float> (min, max, step), defaultValue);
}

// Without toText the parameter keeps JUCE's default number display; the reader still defaults to
// plain numbers.
juce::AudioParameterInt* makeInt (const char* id, const char* name, int min, int max, int defaultValue,
                                  std::function<juce::String (int, int)> toText = {}, TextReader read = readNumber)
{
    auto attributes = juce::AudioParameterIntAttributes();

    // withStringFromValueFunction returns new attributes, so the result must be assigned back for
    // the display to take effect.
    if (toText)
        attributes = attributes.withStringFromValueFunction (std::move (toText));

    return makeReading<juce::AudioParameterInt> (read, attributes, juce::ParameterID { id, 1 }, name, min, max, defaultValue);
}

// Every switch reads the same switch words, so no reader argument is offered.
juce::AudioParameterBool* makeBool (const char* id, const char* name, bool defaultValue)
{
    return makeReading<juce::AudioParameterBool> (readSwitch, juce::AudioParameterBoolAttributes(),
                                                  juce::ParameterID { id, 1 }, name, defaultValue);
}
} // namespace

// The vibrato rate and alternate-picking note show the same note-length texts that readNoteLength
// accepts back, so a value shown by the host can be typed in again.
juce::String vibNoteValToText (int value, int) { return taliq::noteLengthText (value); }
juce::String apNoteToText (int value, int) { return taliq::noteLengthText (value); }

// Only 0 and 1 have names; any other value shows as empty text. readSlideOrArming compares typed
// text with these same strings.
juce::String slideOrArmingToText (int value, int)
{
    switch (value)
    {
        case 0: return "Slide";
        case 1: return "Arming";
        default: return {};
    }
}

// Registration order is the order the host sees and automates; it never changes.
void TaliqAudioProcessor::createParameters()
{
    // Registers the parameter with the processor and returns it with its own type, so each member
    // keeps its concrete parameter pointer.
    auto add = [this] (auto* parameter)
    {
        addParameter (parameter);
        return parameter;
    };

    // Master Volume reads gains, so both "0.5" and the window's "-6 dB" set it.
    masterVol           = add (makeFloat ("masterVol", "Master Volume", 0.0f, 2.0f, 0.01f, 1.0f, readGain));
    downTuning          = add (makeInt ("downTuning", "Down Tuning", -7, 0, 0));
    fineTuning          = add (makeInt ("fineTuning", "Fine Tuning", -100, 100, 0));
    isSoLock            = add (makeBool ("isSoLock", "SoLock", false));
    isAutoChop          = add (makeBool ("isAutoChop", "Auto Chop", true));
    isAutoUnisonBend    = add (makeBool ("isAutoUnisonBend", "Auto Unison Bend", true));
    pickup              = add (makeFloat ("pickup", "Pickup", 0.0f, 1.0f, 0.01f, 1.0f));
    pbDn                = add (makeInt ("pbDn", "PB Down", 0, 12, 6));
    pbUp                = add (makeInt ("pbUp", "PB Up", 0, 12, 2));
    vibVal              = add (makeFloat ("vibVal", "Vibrato Value", 0.0f, 12.0f, 0.1f, 2.0f));
    // Settings 1 to 12 match the twelve note-length texts, so each setting has a name; the default
    // 9 is "1/8 T".
    vibNoteVal          = add (makeInt ("vibNoteVal", "Vibrato Rate", 1, 12, 9, vibNoteValToText, readNoteLength));
    stringNoiseVol      = add (makeFloat ("stringNoiseVol", "String Noise Volume", 0.0f, 1.0f, 0.001f, 0.5f));
    // A two-step choice whose display and reading both use slideOrArmingToText.
    slideOrArming       = add (makeInt ("slideOrArming", "Slide or Arming", 0, 1, 0, slideOrArmingToText, readSlideOrArming));
    isAutoRelease       = add (makeBool ("isAutoRelease", "Auto Release", true));
    autoReleaseTime     = add (makeFloat ("autoReleaseTime", "Auto Release Time", 0.2f, 5.0f, 0.01f, 1.0f));
    autoReleaseOnTime   = add (makeFloat ("autoReleaseOnTime", "ARoT", 0.0f, 0.5f, 0.001f, 0.25f));
    isAutoReleaseP      = add (makeBool ("isAutoReleaseP", "Auto Release Plus", true));
    autoReleasePVelo    = add (makeFloat ("autoReleasePVelo", "Auto Release Plus Velocity", 1.0f, 127.0f, 1.0f, 63.0f));

    // The eight harmonic volumes are numbered 1 to 8 in their IDs and names and stored at the same
    // indices, so this loop does not set harmonicsVol[0].
    for (int n = 1; n <= 8; ++n)
        harmonicsVol[n] = add (makeFloat (("harmonicsVol" + juce::String (n)).toRawUTF8(),
                                          ("Harmonics Volume " + juce::String (n)).toRawUTF8(),
                                          0.125f, 8.0f, 0.001f, 1.0f));

    humanizerSound         = add (makeFloat ("humanizerSound", "Humanizer Sound", 0.0f, 10.0f, 0.1f, 0.0f));
    // The offsets range up to 0.05 and read "sec", for example "0.02 sec".
    humanizerOffSet        = add (makeFloat ("humanizerOffSet", "Humanizer OffSet", 0.0f, 0.05f, 0.001f, 0.01f, readSeconds));
    pickNoiseVolume        = add (makeFloat ("pickNoiseVolume", "Pick Noise Volume", 0.0f, 3.0f, 0.01f, 1.0f));
    pickingStrength        = add (makeFloat ("pickingStrength", "Picking Strength", 0.0f, 2.0f, 0.01f, 1.0f));
    legatoSampleOffSetP    = add (makeFloat ("legatoSampleOffSetP", "Pull Off OffSet", 0.0f, 4.0f, 0.001f, 0.4f, readSeconds));
    legatoSampleOffSetH    = add (makeFloat ("legatoSampleOffSetH", "Hammer On OffSet", 0.0f, 4.0f, 0.001f, 0.4f, readSeconds));
    strummingNoiseVol      = add (makeFloat ("strummingNoiseVol", "Strumming Noise Vol", 0.0f, 3.0f, 0.01f, 1.0f));
    resonanceVol           = add (makeFloat ("resonanceVol", "Resonance Volume", 0.0f, 3.0f, 0.01f, 1.0f));
    sustainOffSet          = add (makeFloat ("sustainOffSet", "Sustain OffSet", 0.0f, 0.05f, 0.001f, 0.0f, readSeconds));
    muteOffSet             = add (makeFloat ("muteOffSet", "Mute OffSet", 0.0f, 0.05f, 0.001f, 0.0f, readSeconds));
    brightness             = add (makeFloat ("brightness", "Brightness", 0.0f, 1.0f, 0.01f, 0.5f));
    chordMuteSampleRelease = add (makeFloat ("chordMuteSampleRelease", "Chord Mute Release", 0.01f, 1.0f, 0.01f, 0.4f));
    soloMuteSampleRelease  = add (makeFloat ("soloMuteSampleRelease", "Solo Mute Release", 0.01f, 1.0f, 0.01f, 0.4f));
    soundQuality           = add (makeInt ("soundQuality", "Sound Quality", 1, 100, 50));
    apTempo                = add (makeFloat ("apTempo", "Alternate Picking Tempo", 0.0f, 360.0f, 1.0f, 0.0f));
    // The default 10 is "1/16" in the note-length table.
    apNote                 = add (makeInt ("apNote", "Alternate Picking Note", 1, 12, 10, apNoteToText, readNoteLength));

    is_ampAllBypass = add (makeBool ("is_ampAllBypass", "Amplifier All Bypass", false));
    is_insert_b     = add (makeBool ("is_insert_b", "Insert Bypass", false));
    is_preEQ        = add (makeBool ("is_preEQ", "Pre EQ", false));
    // The filter frequencies read frequency texts through readFrequency, and their gains read
    // decibel texts through readDecibels.
    filterHP1_freq  = add (makeFloat ("filterHP1_freq", "Pre LowCut Freq", 20.0f, 20000.0f, 0.1f, 20.0f, readFrequency));
    filterHP1_q     = add (makeFloat ("filterHP1_q", "Pre LowCut Q", 0.1f, 4.0f, 0.01f, 0.7f));
    filterEQ1_freq  = add (makeFloat ("filterEQ1_freq", "Pre Low Freq", 20.0f, 20000.0f, 0.1f, 220.0f, readFrequency));
    filterEQ1_oct   = add (makeFloat ("filterEQ1_oct", "Pre Low Oct", 0.1f, 10.0f, 0.01f, 1.0f));
    filterEQ1_gain  = add (makeFloat ("filterEQ1_gain", "Pre Low Gain", -36.0f, 36.0f, 0.1f, 0.0f, readDecibels));
    filterEQ2_freq  = add (makeFloat ("filterEQ2_freq", "Pre Middle Freq", 20.0f, 20000.0f, 0.1f, 2000.0f, readFrequency));
    filterEQ2_oct   = add (makeFloat ("filterEQ2_oct", "Pre Middle Oct", 0.1f, 10.0f, 0.01f, 1.0f));
    filterEQ2_gain  = add (makeFloat ("filterEQ2_gain", "Pre Middle Gain", -36.0f, 36.0f, 0.1f, 0.0f, readDecibels));
    filterEQ3_freq  = add (makeFloat ("filterEQ3_freq", "Pre High Freq", 20.0f, 20000.0f, 0.1f, 6000.0f, readFrequency));
    filterEQ3_oct   = add (makeFloat ("filterEQ3_oct", "Pre High Oct", 0.1f, 10.0f, 0.01f, 1.0f));
    filterEQ3_gain  = add (makeFloat ("filterEQ3_gain", "Pre High Gain", -36.0f, 36.0f, 0.1f, 0.0f, readDecibels));
    filterLP1_freq  = add (makeFloat ("filterLP1_freq", "Pre HighCut Freq", 20.0f, 20000.0f, 0.1f, 20000.0f, readFrequency));
    filterLP1_q     = add (makeFloat ("filterLP1_q", "Pre HighCut Q", 0.1f, 4.0f, 0.01f, 0.7f));
    isDistortion    = add (makeBool ("isDistortion", "Distortion", false));
    distortionVal   = add (makeFloat ("distortionVal", "Distortion Value", 0.0f, 100.0f, 0.1f, 0.0f));

    is_amp_b        = add (makeBool ("is_amp_b", "Amp Bypass", false));
    ampType         = add (makeInt ("ampType", "Amp Type", 1, 3, 1));
    driveVal        = add (makeFloat ("driveVal", "Drive Value", 0.0f, 100.0f, 0.1f, 100.0f));
    cleanVal        = add (makeFloat ("cleanVal", "Clean Value", 0.0f, 100.0f, 0.1f, 0.0f));
    is_postEQ       = add (makeBool ("is_postEQ", "Post EQ", false));
    filterHP2_freq  = add (makeFloat ("filterHP2_freq", "Post LowCut Freq", 20.0f, 20000.0f, 0.1f, 20.0f, readFrequency));
    filterHP2_q     = add (makeFloat ("filterHP2_q", "Post LowCut Q", 0.1f, 4.0f, 0.01f, 0.7f));
    filterEQ4_freq  = add (makeFloat ("filterEQ4_freq", "Post Low Freq", 20.0f, 20000.0f, 0.1f, 110.0f, readFrequency));
    filterEQ4_oct   = add (makeFloat ("filterEQ4_oct", "Post Low Oct", 0.1f, 10.0f, 0.01f, 1.0f));
    filterEQ4_gain  = add (makeFloat ("filterEQ4_gain", "Post Low Gain", -36.0f, 36.0f, 0.1f, 0.0f, readDecibels));
    filterEQ5_freq  = add (makeFloat ("filterEQ5_freq", "Post Middle Freq", 20.0f, 20000.0f, 0.1f, 1100.0f, readFrequency));
    filterEQ5_oct   = add (makeFloat ("filterEQ5_oct", "Post Middle Oct", 0.1f, 10.0f, 0.01f, 1.0f));
    filterEQ5_gain  = add (makeFloat ("filterEQ5_gain", "Post Middle Gain", -36.0f, 36.0f, 0.1f, 0.0f, readDecibels));
    filterEQ6_freq  = add (makeFloat ("filterEQ6_freq", "Post High Freq", 20.0f, 20000.0f, 0.1f, 8000.0f, readFrequency));
    filterEQ6_oct   = add (makeFloat ("filterEQ6_oct", "Post High Oct", 0.1f, 10.0f, 0.01f, 1.0f));
    filterEQ6_gain  = add (makeFloat ("filterEQ6_gain", "Post High Gain", -36.0f, 36.0f, 0.1f, 0.0f, readDecibels));
    filterLP2_freq  = add (makeFloat ("filterLP2_freq", "Post HighCut Freq", 20.0f, 20000.0f, 0.1f, 20000.0f, readFrequency));
    filterLP2_q     = add (makeFloat ("filterLP2_q", "Post HighCut Q", 0.1f, 4.0f, 0.01f, 0.7f));
    ampReverbS      = add (makeFloat ("ampReverbS", "Amp Reverb Size", 0.0f, 1.0f, 0.001f, 0.15f));
    ampReverbD      = add (makeFloat ("ampReverbD", "Amp Reverb Damp", 0.0f, 1.0f, 0.001f, 0.5f));
    ampReverbWet    = add (makeFloat ("ampReverbWet", "Amp Reverb Wet", 0.0f, 1.0f, 0.001f, 0.1f));
    // Amplifier Volume reads gains like Master Volume, over a wider range of 0 to 6.
    ampVol          = add (makeFloat ("ampVol", "Amplifier Volume", 0.0f, 6.0f, 0.01f, 1.0f, readGain));

    is_cabinet_b    = add (makeBool ("is_cabinet_b", "Cabinet Bypass", false));
    is_effect_b     = add (makeBool ("is_effect_b", "Effect Bypass", false));
    is_stereo       = add (makeBool ("is_stereo", "Stereo", false));
    is_delay        = add (makeBool ("is_delay", "Delay", false));
    is_delayLink    = add (makeBool ("is_delayLink", "Delay Link", true));
    delayL          = add (makeFloat ("delayL", "Delay L", 0.001f, 4.0f, 0.001f, 0.5f));
    delayR          = add (makeFloat ("delayR", "Delay R", 0.001f, 4.0f, 0.001f, 0.5f));
    delayFB         = add (makeFloat ("delayFB", "Delay FB", 0.0f, 1.0f, 0.01f, 0.3f));
    delayWet        = add (makeFloat ("delayWet", "Delay Wet", 0.0f, 1.0f, 0.01f, 0.3f));
    is_reverb       = add (makeBool ("is_reverb", "Reverb", false));
    reverbS         = add (makeFloat ("reverbS", "Reverb Size", 0.0f, 1.0f, 0.001f, 0.3f));
    reverbW         = add (makeFloat ("reverbW", "Reverb Width", 0.0f, 1.0f, 0.001f, 1.0f));
    reverbD         = add (makeFloat ("reverbD", "Reverb Damp", 0.0f, 1.0f, 0.001f, 0.5f));
    reverbWet       = add (makeFloat ("reverbWet", "Reverb Wet", 0.0f, 1.0f, 0.001f, 0.3f));
}
