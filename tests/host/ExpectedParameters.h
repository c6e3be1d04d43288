/*
 * Holds a compile-time table with one ExpectedParameter row for each parameter, numbered 1 to 96.
 * Each row pairs a parameter ID and display name with its Kind and three value texts. For example,
 * Master Volume, stepped by hundredths, reads "0.00" to "2.00" with default "1.00". Vibrato Rate,
 * an Int with value texts, reads "1/2" to "1/32" with default "1/8 T".
 */
#pragma once

// The parameters a host must see on the Taliq bundle, in the host's order: the index is what
// automation lanes and saved host projects refer to, so this list never reorders.
//
// Texts are what the plug-in shows the host for the lowest value, the highest value and the
// default value: floats with as many decimals as their step has, integers plainly (or by their
// value texts), switches as "Off" and "On".

namespace taliq::test
{
// Kind decides what form a row's three texts take. In every Bool row here, the lowest text is
// "Off" and the highest is "On".
enum class Kind
{
    // Decimals follow the step: Humanizer OffSet reads "0.000" to "0.050", and the filter
    // frequencies read "20.0" to "20000.0".
    Float,
    // An Int may show value texts in place of numbers, as Slide or Arming does with "Slide" and
    // "Arming". Its lowest text need not look smaller either: Vibrato Rate runs from "1/2" to
    // "1/32".
    Int,  // JUCE's VST3 client shows these to the host as continuous, like floats
    // Only the default differs between Bool rows: Auto Chop starts "On", while SoLock starts
    // "Off".
    Bool  // the host sees two discrete steps
};

// Each field is a plain value or a string literal, which lets the table below be declared
// constexpr.
struct ExpectedParameter
{
    // The numbers run from 1 to 96 without gaps, so a row's number is its array index plus one.
    int number;              // 1-based position in the host's list
    // IDs keep the plug-in's own mixed spellings, such as is_ampAllBypass, humanizerOffSet and
    // autoReleaseOnTime.
    const char* id;          // the plug-in's parameter ID
    // A name can be far from its ID: autoReleaseOnTime shows as "ARoT", and legatoSampleOffSetP
    // shows as "Pull Off OffSet".
    const char* name;        // display name
    Kind kind;
    // A Float with a whole-number step shows no decimals, as Auto Release Plus Velocity does with
    // "1" to "127" and Alternate Picking Tempo does with "0" to "360".
    const char* lowestText;
    // This text keeps the same decimals as the lowest text, as in "20000.0" beside "20.0" for the
    // filter frequencies.
    const char* highestText;
    // The default can sit at either end of the range: Pickup defaults to its highest, "1.00", and
    // Pre LowCut Freq to its lowest, "20.0".
    const char* defaultText;
};

// clang-format off
inline constexpr ExpectedParameter expectedParameters[] =
{
    {  1, "masterVol", "Master Volume", Kind::Float, "0.00", "2.00", "1.00" },
    {  2, "downTuning", "Down Tuning", Kind::Int, "-7", "0", "0" },
    {  3, "fineTuning", "Fine Tuning", Kind::Int, "-100", "100", "0" },
    {  4, "isSoLock", "SoLock", Kind::Bool, "Off", "On", "Off" },
    {  5, "isAutoChop", "Auto Chop", Kind::Bool, "Off", "On", "On" },
    {  6, "isAutoUnisonBend", "Auto Unison Bend", Kind::Bool, "Off", "On", "On" },
    {  7, "pickup", "Pickup", Kind::Float, "0.00", "1.00", "1.00" },
    {  8, "pbDn", "PB Down", Kind::Int, "0", "12", "6" },
    {  9, "pbUp", "PB Up", Kind::Int, "0", "12", "2" },
    { 10, "vibVal", "Vibrato Value", Kind::Float, "0.0", "12.0", "2.0" },
    { 11, "vibNoteVal", "Vibrato Rate", Kind::Int, "1/2", "1/32", "1/8 T" },
    { 12, "stringNoiseVol", "String Noise Volume", Kind::Float, "0.000", "1.000", "0.500" },
    { 13, "slideOrArming", "Slide or Arming", Kind::Int, "Slide", "Arming", "Slide" },
    { 14, "isAutoRelease", "Auto Release", Kind::Bool, "Off", "On", "On" },
    { 15, "autoReleaseTime", "Auto Release Time", Kind::Float, "0.20", "5.00", "1.00" },
    { 16, "autoReleaseOnTime", "ARoT", Kind::Float, "0.000", "0.500", "0.250" },
    { 17, "isAutoReleaseP", "Auto Release Plus", Kind::Bool, "Off", "On", "On" },
    { 18, "autoReleasePVelo", "Auto Release Plus Velocity", Kind::Float, "1", "127", "63" },
    { 19, "harmonicsVol1", "Harmonics Volume 1", Kind::Float, "0.125", "8.000", "1.000" },
    { 20, "harmonicsVol2", "Harmonics Volume 2", Kind::Float, "0.125", "8.000", "1.000" },
    { 21, "harmonicsVol3", "Harmonics Volume 3", Kind::Float, "0.125", "8.000", "1.000" },
    { 22, "harmonicsVol4", "Harmonics Volume 4", Kind::Float, "0.125", "8.000", "1.000" },
    { 23, "harmonicsVol5", "Harmonics Volume 5", Kind::Float, "0.125", "8.000", "1.000" },
    { 24, "harmonicsVol6", "Harmonics Volume 6", Kind::Float, "0.125", "8.000", "1.000" },
    { 25, "harmonicsVol7", "Harmonics Volume 7", Kind::Float, "0.125", "8.000", "1.000" },
    { 26, "harmonicsVol8", "Harmonics Volume 8", Kind::Float, "0.125", "8.000", "1.000" },
    { 27, "humanizerSound", "Humanizer Sound", Kind::Float, "0.0", "10.0", "0.0" },
    { 28, "humanizerOffSet", "Humanizer OffSet", Kind::Float, "0.000", "0.050", "0.010" },
    { 29, "pickNoiseVolume", "Pick Noise Volume", Kind::Float, "0.00", "3.00", "1.00" },
    { 30, "pickingStrength", "Picking Strength", Kind::Float, "0.00", "2.00", "1.00" },
    { 31, "legatoSampleOffSetP", "Pull Off OffSet", Kind::Float, "0.000", "4.000", "0.400" },
    { 32, "legatoSampleOffSetH", "Hammer On OffSet", Kind::Float, "0.000", "4.000", "0.400" },
    { 33, "strummingNoiseVol", "Strumming Noise Vol", Kind::Float, "0.00", "3.00", "1.00" },
    { 34, "resonanceVol", "Resonance Volume", Kind::Float, "0.00", "3.00", "1.00" },
    { 35, "sustainOffSet", "Sustain OffSet", Kind::Float, "0.000", "0.050", "0.000" },
    { 36, "muteOffSet", "Mute OffSet", Kind::Float, "0.000", "0.050", "0.000" },
    { 37, "brightness", "Brightness", Kind::Float, "0.00", "1.00", "0.50" },
    { 38, "chordMuteSampleRelease", "Chord Mute Release", Kind::Float, "0.01", "1.00", "0.40" },
    { 39, "soloMuteSampleRelease", "Solo Mute Release", Kind::Float, "0.01", "1.00", "0.40" },
    { 40, "soundQuality", "Sound Quality", Kind::Int, "1", "100", "50" },
    { 41, "apTempo", "Alternate Picking Tempo", Kind::Float, "0", "360", "0" },
    { 42, "apNote", "Alternate Picking Note", Kind::Int, "1/2", "1/32", "1/16" },
    { 43, "is_ampAllBypass", "Amplifier All Bypass", Kind::Bool, "Off", "On", "Off" },
    { 44, "is_insert_b", "Insert Bypass", Kind::Bool, "Off", "On", "Off" },
    { 45, "is_preEQ", "Pre EQ", Kind::Bool, "Off", "On", "Off" },
    { 46, "filterHP1_freq", "Pre LowCut Freq", Kind::Float, "20.0", "20000.0", "20.0" },
    { 47, "filterHP1_q", "Pre LowCut Q", Kind::Float, "0.10", "4.00", "0.70" },
    { 48, "filterEQ1_freq", "Pre Low Freq", Kind::Float, "20.0", "20000.0", "220.0" },
    { 49, "filterEQ1_oct", "Pre Low Oct", Kind::Float, "0.10", "10.00", "1.00" },
    { 50, "filterEQ1_gain", "Pre Low Gain", Kind::Float, "-36.0", "36.0", "0.0" },
    { 51, "filterEQ2_freq", "Pre Middle Freq", Kind::Float, "20.0", "20000.0", "2000.0" },
    { 52, "filterEQ2_oct", "Pre Middle Oct", Kind::Float, "0.10", "10.00", "1.00" },
    { 53, "filterEQ2_gain", "Pre Middle Gain", Kind::Float, "-36.0", "36.0", "0.0" },
    { 54, "filterEQ3_freq", "Pre High Freq", Kind::Float, "20.0", "20000.0", "6000.0" },
    { 55, "filterEQ3_oct", "Pre High Oct", Kind::Float, "0.10", "10.00", "1.00" },
    { 56, "filterEQ3_gain", "Pre High Gain", Kind::Float, "-36.0", "36.0", "0.0" },
    { 57, "filterLP1_freq", "Pre HighCut Freq", Kind::Float, "20.0", "20000.0", "20000.0" },
    { 58, "filterLP1_q", "Pre HighCut Q", Kind::Float, "0.10", "4.00", "0.70" },
    { 59, "isDistortion", "Distortion", Kind::Bool, "Off", "On", "Off" },
    { 60, "distortionVal", "Distortion Value", Kind::Float, "0.0", "100.0", "0.0" },
    { 61, "is_amp_b", "Amp Bypass", Kind::Bool, "Off", "On", "Off" },
    { 62, "ampType", "Amp Type", Kind::Int, "1", "3", "1" },
    { 63, "driveVal", "Drive Value", Kind::Float, "0.0", "100.0", "100.0" },
    { 64, "cleanVal", "Clean Value", Kind::Float, "0.0", "100.0", "0.0" },
    { 65, "is_postEQ", "Post EQ", Kind::Bool, "Off", "On", "Off" },
    { 66, "filterHP2_freq", "Post LowCut Freq", Kind::Float, "20.0", "20000.0", "20.0" },
    { 67, "filterHP2_q", "Post LowCut Q", Kind::Float, "0.10", "4.00", "0.70" },
    { 68, "filterEQ4_freq", "Post Low Freq", Kind::Float, "20.0", "20000.0", "110.0" },
    { 69, "filterEQ4_oct", "Post Low Oct", Kind::Float, "0.10", "10.00", "1.00" },
    { 70, "filterEQ4_gain", "Post Low Gain", Kind::Float, "-36.0", "36.0", "0.0" },
    { 71, "filterEQ5_freq", "Post Middle Freq", Kind::Float, "20.0", "20000.0", "1100.0" },
    { 72, "filterEQ5_oct", "Post Middle Oct", Kind::Float, "0.10", "10.00", "1.00" },
    { 73, "filterEQ5_gain", "Post Middle Gain", Kind::Float, "-36.0", "36.0", "0.0" },
    { 74, "filterEQ6_freq", "Post High Freq", Kind::Float, "20.0", "20000.0", "8000.0" },
    { 75, "filterEQ6_oct", "Post High Oct", Kind::Float, "0.10", "10.00", "1.00" },
    { 76, "filterEQ6_gain", "Post High Gain", Kind::Float, "-36.0", "36.0", "0.0" },
    { 77, "filterLP2_freq", "Post HighCut Freq", Kind::Float, "20.0", "20000.0", "20000.0" },
    { 78, "filterLP2_q", "Post HighCut Q", Kind::Float, "0.10", "4.00", "0.70" },
    { 79, "ampReverbS", "Amp Reverb Size", Kind::Float, "0.000", "1.000", "0.150" },
    { 80, "ampReverbD", "Amp Reverb Damp", Kind::Float, "0.000", "1.000", "0.500" },
    { 81, "ampReverbWet", "Amp Reverb Wet", Kind::Float, "0.000", "1.000", "0.100" },
    { 82, "ampVol", "Amplifier Volume", Kind::Float, "0.00", "6.00", "1.00" },
    { 83, "is_cabinet_b", "Cabinet Bypass", Kind::Bool, "Off", "On", "Off" },
    { 84, "is_effect_b", "Effect Bypass", Kind::Bool, "Off", "On", "Off" },
    { 85, "is_stereo", "Stereo", Kind::Bool, "Off", "On", "Off" },
    { 86, "is_delay", "Delay", Kind::Bool, "Off", "On", "Off" },
    { 87, "is_delayLink", "Delay Link", Kind::Bool, "Off", "On", "On" },
    { 88, "delayL", "Delay L", Kind::Float, "0.001", "4.000", "0.500" },
    { 89, "delayR", "Delay R", Kind::Float, "0.001", "4.000", "0.500" },
    { 90, "delayFB", "Delay FB", Kind::Float, "0.00", "1.00", "0.30" },
    { 91, "delayWet", "Delay Wet", Kind::Float, "0.00", "1.00", "0.30" },
    { 92, "is_reverb", "Reverb", Kind::Bool, "Off", "On", "Off" },
    { 93, "reverbS", "Reverb Size", Kind::Float, "0.000", "1.000", "0.300" },
    { 94, "reverbW", "Reverb Width", Kind::Float, "0.000", "1.000", "1.000" },
    { 95, "reverbD", "Reverb Damp", Kind::Float, "0.000", "1.000", "0.500" },
    { 96, "reverbWet", "Reverb Wet", Kind::Float, "0.000", "1.000", "0.300" },
};
// clang-format on
} // namespace taliq::test
