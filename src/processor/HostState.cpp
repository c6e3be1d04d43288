#include "processor/PluginProcessor.h"

#include "presets/SettingsFile.h"
#include "processor/SettingBindings.h"
#include "processor/PlainFieldRanges.h"

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <variant>

// The host state is one XML element with one attribute per setting, named after the member it
// carries, in the binary block format of juce::AudioProcessor::copyXmlToBinary. Each attribute is
// described once in the table below; writing walks it in order, reading in its own order.
namespace
{
using P = TaliqAudioProcessor;

const char* const stateTag = "Taliq";

// How an attribute is bound to the processor. Every kind but the text and the preset bookkeeping
// numbers also refreshes the member's Prev copy when it is restored, so that the editor does not
// count a restored setting as an edit.
struct TextField       { juce::String P::* member; };
struct Counter         { int32_t P::* member; };
struct LimitedIntField { Shared<int32_t> P::* member; int32_t P::* prev; taliq::PlainIntRange range; };
struct BoolField       { Shared<bool> P::* member; bool P::* prev; };
using taliq::settings::FloatField;
using taliq::settings::FloatParam;
struct WholeFloatParam { juce::AudioParameterFloat* P::* param; float P::* prev; };
using taliq::settings::IntParam;
using taliq::settings::BoolParam;
using taliq::settings::Harmonic;

using Binding = std::variant<TextField, Counter, LimitedIntField, BoolField, FloatField,
                             FloatParam, WholeFloatParam, IntParam, BoolParam, Harmonic>;

struct Attribute
{
    const char* name;
    Binding binding;
    double missing; // taken when the attribute is absent (text attributes: the empty string)
};

// The attributes in the order they are written.
const Attribute attributes[] = {
    { "nowPresetName", TextField { &P::nowPresetName }, 0 },
    { "presetNameNum", Counter { &P::presetNameNum }, -1 },
    { "nowPresetInsertName", TextField { &P::nowPresetInsertName }, 0 },
    { "presetInsertNameNum", Counter { &P::presetInsertNameNum }, -1 },
    { "nowPresetAmpName", TextField { &P::nowPresetAmpName }, 0 },
    { "presetAmpNameNum", Counter { &P::presetAmpNameNum }, -1 },
    { "nowPresetCabinetName", TextField { &P::nowPresetCabinetName }, 0 },
    { "presetCabinetNameNum", Counter { &P::presetCabinetNameNum }, -1 },
    { "nowPresetEffectName", TextField { &P::nowPresetEffectName }, 0 },
    { "presetEffectNameNum", Counter { &P::presetEffectNameNum }, -1 },
    { "presetSampleButtonNum", Counter { &P::presetSampleButtonNum }, -1 },
    { "presetQuickButtonNum", Counter { &P::presetQuickButtonNum }, -1 },
    { "presetInsertSampleButtonNum", Counter { &P::presetInsertSampleButtonNum }, -1 },
    { "presetInsertQuickButtonNum", Counter { &P::presetInsertQuickButtonNum }, -1 },
    { "presetAmpSampleButtonNum", Counter { &P::presetAmpSampleButtonNum }, -1 },
    { "presetAmpQuickButtonNum", Counter { &P::presetAmpQuickButtonNum }, -1 },
    { "presetCabinetSampleButtonNum", Counter { &P::presetCabinetSampleButtonNum }, -1 },
    { "presetCabinetQuickButtonNum", Counter { &P::presetCabinetQuickButtonNum }, -1 },
    { "presetEffectSampleButtonNum", Counter { &P::presetEffectSampleButtonNum }, -1 },
    { "presetEffectQuickButtonNum", Counter { &P::presetEffectQuickButtonNum }, -1 },
    { "guitarType", LimitedIntField { &P::guitarType, &P::guitarTypePrev, taliq::guitarTypeRange }, 2 },
    { "masterVol", FloatParam { &P::masterVol, &P::masterVolPrev }, 0.5 },
    { "downTuning", IntParam { &P::downTuning, &P::downTuningPrev }, 0 },
    { "fineTuning", IntParam { &P::fineTuning, &P::fineTuningPrev }, 0 },
    { "isChordMode", BoolField { &P::isChordMode, &P::isChordModePrev }, 0 },
    { "isSoLock", BoolParam { &P::isSoLock, &P::isSoLockPrev }, 0 },
    { "isAutoChop", BoolParam { &P::isAutoChop, &P::isAutoChopPrev }, 1 },
    { "isAutoUnisonBend", BoolParam { &P::isAutoUnisonBend, &P::isAutoUnisonBendPrev }, 1 },
    { "pickup", FloatParam { &P::pickup, &P::pickupPrev }, 1 },
    { "stringNoiseVol", FloatParam { &P::stringNoiseVol, &P::stringNoiseVolPrev }, 0.5 },
    { "pbDn", IntParam { &P::pbDn, &P::pbDnPrev }, 6 },
    { "pbUp", IntParam { &P::pbUp, &P::pbUpPrev }, 2 },
    { "vibVal", FloatParam { &P::vibVal, &P::vibValPrev }, 2 },
    { "vibNoteVal", IntParam { &P::vibNoteVal, &P::vibNoteValPrev }, 9 },
    { "slideOrArming", IntParam { &P::slideOrArming, &P::slideOrArmingPrev }, 0 },
    { "isAutoRelease", BoolParam { &P::isAutoRelease, &P::isAutoReleasePrev }, 1 },
    { "autoReleaseTime", FloatParam { &P::autoReleaseTime, &P::autoReleaseTimePrev }, 1 },
    { "isAutoReleaseP", BoolParam { &P::isAutoReleaseP, &P::isAutoReleasePPrev }, 1 },
    { "autoReleasePVelo", WholeFloatParam { &P::autoReleasePVelo, &P::autoReleasePVeloPrev }, 1 },
    { "myChannelNum", LimitedIntField { &P::myChannelNum, &P::myChannelNumPrev, taliq::channelRange }, 1 },
    { "harmonicsVol1", Harmonic { 1 }, 1 },
    { "harmonicsVol2", Harmonic { 2 }, 1 },
    { "harmonicsVol3", Harmonic { 3 }, 1 },
    { "harmonicsVol4", Harmonic { 4 }, 1 },
    { "harmonicsVol5", Harmonic { 5 }, 1 },
    { "harmonicsVol6", Harmonic { 6 }, 1 },
    { "harmonicsVol7", Harmonic { 7 }, 1 },
    { "harmonicsVol8", Harmonic { 8 }, 1 },
    { "humanizerSound", FloatParam { &P::humanizerSound, &P::humanizerSoundPrev }, 1 },
    { "humanizerOffSet", FloatParam { &P::humanizerOffSet, &P::humanizerOffSetPrev }, 0.01 },
    { "pickNoiseVolume", FloatParam { &P::pickNoiseVolume, &P::pickNoiseVolumePrev }, 1 },
    { "pickingStrength", FloatParam { &P::pickingStrength, &P::pickingStrengthPrev }, 1 },
    { "legatoSampleOffSetP", FloatParam { &P::legatoSampleOffSetP, &P::legatoSampleOffSetPPrev }, 0.4 },
    { "legatoSampleOffSetH", FloatParam { &P::legatoSampleOffSetH, &P::legatoSampleOffSetHPrev }, 0.4 },
    { "strummingNoiseVol", FloatParam { &P::strummingNoiseVol, &P::strummingNoiseVolPrev }, 1 },
    { "resonanceVol", FloatParam { &P::resonanceVol, &P::resonanceVolPrev }, 1 },
    { "sustainOffSet", FloatParam { &P::sustainOffSet, &P::sustainOffSetPrev }, 0 },
    { "muteOffSet", FloatParam { &P::muteOffSet, &P::muteOffSetPrev }, 0 },
    { "autoReleaseOnTime", FloatParam { &P::autoReleaseOnTime, &P::autoReleaseOnTimePrev }, 0.2 },
    { "brightness", FloatParam { &P::brightness, &P::brightnessPrev }, 0.5 },
    { "chordMuteSampleRelease", FloatParam { &P::chordMuteSampleRelease, &P::chordMuteSampleReleasePrev }, 0.4 },
    { "soloMuteSampleRelease", FloatParam { &P::soloMuteSampleRelease, &P::soloMuteSampleReleasePrev }, 0.4 },
    { "soundQuality", IntParam { &P::soundQuality, &P::soundQualityPrev }, 50 },
    { "apTempo", FloatParam { &P::apTempo, &P::apTempoPrev }, 0 },
    { "apNote", IntParam { &P::apNote, &P::apNotePrev }, 10 },
    { "mNumVoises", LimitedIntField { &P::mNumVoises, &P::mNumVoisesPrev, taliq::voiceCountRange }, 2 },
    { "noGlasses", BoolField { &P::noGlasses, &P::noGlassesPrev }, 0 },
    { "noBG", BoolField { &P::noBG, &P::noBGPrev }, 0 },
    { "bgIsCat", BoolField { &P::bgIsCat, &P::bgIsCatPrev }, 1 },
    { "is_ampAllBypass", BoolParam { &P::is_ampAllBypass, &P::is_ampAllBypassPrev }, 0 },
    { "is_insert_b", BoolParam { &P::is_insert_b, &P::is_insert_bPrev }, 0 },
    { "is_preEQ", BoolParam { &P::is_preEQ, &P::is_preEQPrev }, 0 },
    { "filterHP1_freq", FloatParam { &P::filterHP1_freq, &P::filterHP1_freqPrev }, 20 },
    { "filterHP1_q", FloatParam { &P::filterHP1_q, &P::filterHP1_qPrev }, 0.7 },
    { "filterEQ1_freq", FloatParam { &P::filterEQ1_freq, &P::filterEQ1_freqPrev }, 220 },
    { "filterEQ1_oct", FloatParam { &P::filterEQ1_oct, &P::filterEQ1_octPrev }, 1 },
    { "filterEQ1_gain", FloatParam { &P::filterEQ1_gain, &P::filterEQ1_gainPrev }, 0 },
    { "filterEQ2_freq", FloatParam { &P::filterEQ2_freq, &P::filterEQ2_freqPrev }, 2000 },
    { "filterEQ2_oct", FloatParam { &P::filterEQ2_oct, &P::filterEQ2_octPrev }, 1 },
    { "filterEQ2_gain", FloatParam { &P::filterEQ2_gain, &P::filterEQ2_gainPrev }, 0 },
    { "filterEQ3_freq", FloatParam { &P::filterEQ3_freq, &P::filterEQ3_freqPrev }, 6000 },
    { "filterEQ3_oct", FloatParam { &P::filterEQ3_oct, &P::filterEQ3_octPrev }, 1 },
    { "filterEQ3_gain", FloatParam { &P::filterEQ3_gain, &P::filterEQ3_gainPrev }, 0 },
    { "filterLP1_freq", FloatParam { &P::filterLP1_freq, &P::filterLP1_freqPrev }, 20000 },
    { "filterLP1_q", FloatParam { &P::filterLP1_q, &P::filterLP1_qPrev }, 1 },
    { "isDistortion", BoolParam { &P::isDistortion, &P::isDistortionPrev }, 0 },
    { "distortionVal", FloatParam { &P::distortionVal, &P::distortionValPrev }, 0 },
    { "driveVal", FloatParam { &P::driveVal, &P::driveValPrev }, 100 },
    { "ampType", IntParam { &P::ampType, &P::ampTypePrev }, 1 },
    { "cleanVal", FloatParam { &P::cleanVal, &P::cleanValPrev }, 0 },
    { "is_amp_b", BoolParam { &P::is_amp_b, &P::is_amp_bPrev }, 0 },
    { "is_postEQ", BoolParam { &P::is_postEQ, &P::is_postEQPrev }, 0 },
    { "filterHP2_freq", FloatParam { &P::filterHP2_freq, &P::filterHP2_freqPrev }, 20 },
    { "filterHP2_q", FloatParam { &P::filterHP2_q, &P::filterHP2_qPrev }, 0.7 },
    { "filterEQ4_freq", FloatParam { &P::filterEQ4_freq, &P::filterEQ4_freqPrev }, 110 },
    { "filterEQ4_oct", FloatParam { &P::filterEQ4_oct, &P::filterEQ4_octPrev }, 1 },
    { "filterEQ4_gain", FloatParam { &P::filterEQ4_gain, &P::filterEQ4_gainPrev }, 0 },
    { "filterEQ5_freq", FloatParam { &P::filterEQ5_freq, &P::filterEQ5_freqPrev }, 1100 },
    { "filterEQ5_oct", FloatParam { &P::filterEQ5_oct, &P::filterEQ5_octPrev }, 1 },
    { "filterEQ5_gain", FloatParam { &P::filterEQ5_gain, &P::filterEQ5_gainPrev }, 0 },
    { "filterEQ6_freq", FloatParam { &P::filterEQ6_freq, &P::filterEQ6_freqPrev }, 6000 },
    { "filterEQ6_oct", FloatParam { &P::filterEQ6_oct, &P::filterEQ6_octPrev }, 1 },
    { "filterEQ6_gain", FloatParam { &P::filterEQ6_gain, &P::filterEQ6_gainPrev }, 0 },
    { "filterLP2_freq", FloatParam { &P::filterLP2_freq, &P::filterLP2_freqPrev }, 20000 },
    { "filterLP2_q", FloatParam { &P::filterLP2_q, &P::filterLP2_qPrev }, 0.7 },
    { "ampReverbS", FloatParam { &P::ampReverbS, &P::ampReverbSPrev }, 0.15 },
    { "ampReverbD", FloatParam { &P::ampReverbD, &P::ampReverbDPrev }, 0.5 },
    { "ampReverbWet", FloatParam { &P::ampReverbWet, &P::ampReverbWetPrev }, 0.1 },
    { "ampVol", FloatParam { &P::ampVol, &P::ampVolPrev }, 1 },
    { "is_cabinet_b", BoolParam { &P::is_cabinet_b, &P::is_cabinet_bPrev }, 0 },
    { "myHP_f", FloatField { &P::myHP_f, &P::myHP_fPrev }, 20 },
    { "myHP_q", FloatField { &P::myHP_q, &P::myHP_qPrev }, 0.7 },
    { "myLS_f", FloatField { &P::myLS_f, &P::myLS_fPrev }, 500 },
    { "myLS_q", FloatField { &P::myLS_q, &P::myLS_qPrev }, 0.7 },
    { "myLS_g", FloatField { &P::myLS_g, &P::myLS_gPrev }, 0 },
    { "myEQ01_f", FloatField { &P::myEQ01_f, &P::myEQ01_fPrev }, 200 },
    { "myEQ01_o", FloatField { &P::myEQ01_o, &P::myEQ01_oPrev }, 1 },
    { "myEQ01_g", FloatField { &P::myEQ01_g, &P::myEQ01_gPrev }, 0 },
    { "myEQ02_f", FloatField { &P::myEQ02_f, &P::myEQ02_fPrev }, 400 },
    { "myEQ02_o", FloatField { &P::myEQ02_o, &P::myEQ02_oPrev }, 1 },
    { "myEQ02_g", FloatField { &P::myEQ02_g, &P::myEQ02_gPrev }, 0 },
    { "myEQ03_f", FloatField { &P::myEQ03_f, &P::myEQ03_fPrev }, 1000 },
    { "myEQ03_o", FloatField { &P::myEQ03_o, &P::myEQ03_oPrev }, 1 },
    { "myEQ03_g", FloatField { &P::myEQ03_g, &P::myEQ03_gPrev }, 0 },
    { "myEQ04_f", FloatField { &P::myEQ04_f, &P::myEQ04_fPrev }, 2000 },
    { "myEQ04_o", FloatField { &P::myEQ04_o, &P::myEQ04_oPrev }, 1 },
    { "myEQ04_g", FloatField { &P::myEQ04_g, &P::myEQ04_gPrev }, 0 },
    { "myEQ05_f", FloatField { &P::myEQ05_f, &P::myEQ05_fPrev }, 3000 },
    { "myEQ05_o", FloatField { &P::myEQ05_o, &P::myEQ05_oPrev }, 1 },
    { "myEQ05_g", FloatField { &P::myEQ05_g, &P::myEQ05_gPrev }, 0 },
    { "myEQ06_f", FloatField { &P::myEQ06_f, &P::myEQ06_fPrev }, 4000 },
    { "myEQ06_o", FloatField { &P::myEQ06_o, &P::myEQ06_oPrev }, 1 },
    { "myEQ06_g", FloatField { &P::myEQ06_g, &P::myEQ06_gPrev }, 0 },
    { "myEQ07_f", FloatField { &P::myEQ07_f, &P::myEQ07_fPrev }, 4000 },
    { "myEQ07_o", FloatField { &P::myEQ07_o, &P::myEQ07_oPrev }, 1 },
    { "myEQ07_g", FloatField { &P::myEQ07_g, &P::myEQ07_gPrev }, 0 },
    { "myEQ08_f", FloatField { &P::myEQ08_f, &P::myEQ08_fPrev }, 6000 },
    { "myEQ08_o", FloatField { &P::myEQ08_o, &P::myEQ08_oPrev }, 1 },
    { "myEQ08_g", FloatField { &P::myEQ08_g, &P::myEQ08_gPrev }, 0 },
    { "myEQ09_f", FloatField { &P::myEQ09_f, &P::myEQ09_fPrev }, 7000 },
    { "myEQ09_o", FloatField { &P::myEQ09_o, &P::myEQ09_oPrev }, 1 },
    { "myEQ09_g", FloatField { &P::myEQ09_g, &P::myEQ09_gPrev }, 0 },
    { "myEQ10_f", FloatField { &P::myEQ10_f, &P::myEQ10_fPrev }, 8000 },
    { "myEQ10_o", FloatField { &P::myEQ10_o, &P::myEQ10_oPrev }, 1 },
    { "myEQ10_g", FloatField { &P::myEQ10_g, &P::myEQ10_gPrev }, 0 },
    { "myHS_f", FloatField { &P::myHS_f, &P::myHS_fPrev }, 5000 },
    { "myHS_q", FloatField { &P::myHS_q, &P::myHS_qPrev }, 0.7 },
    { "myHS_g", FloatField { &P::myHS_g, &P::myHS_gPrev }, 0 },
    { "myLP_f", FloatField { &P::myLP_f, &P::myLP_fPrev }, 20000 },
    { "myLP_q", FloatField { &P::myLP_q, &P::myLP_qPrev }, 0.7 },
    { "is_effect_b", BoolParam { &P::is_effect_b, &P::is_effect_bPrev }, 0 },
    { "is_stereo", BoolParam { &P::is_stereo, &P::is_stereoPrev }, 0 },
    { "is_delay", BoolParam { &P::is_delay, &P::is_delayPrev }, 0 },
    { "is_delayLink", BoolParam { &P::is_delayLink, &P::is_delayLinkPrev }, 1 },
    { "delayL", FloatParam { &P::delayL, &P::delayLPrev }, 0.5 },
    { "delayR", FloatParam { &P::delayR, &P::delayRPrev }, 0.5 },
    { "delayFB", FloatParam { &P::delayFB, &P::delayFBPrev }, 0.3 },
    { "delayWet", FloatParam { &P::delayWet, &P::delayWetPrev }, 0.3 },
    { "is_reverb", BoolParam { &P::is_reverb, &P::is_reverbPrev }, 0 },
    { "reverbS", FloatParam { &P::reverbS, &P::reverbSPrev }, 0.3 },
    { "reverbW", FloatParam { &P::reverbW, &P::reverbWPrev }, 1 },
    { "reverbD", FloatParam { &P::reverbD, &P::reverbDPrev }, 0.5 },
    { "reverbWet", FloatParam { &P::reverbWet, &P::reverbWetPrev }, 0.3 },
};

constexpr int attributeCount = (int) std::size (attributes);
static_assert (attributeCount == 163);

// Rows (counted from 1) in the order a restore applies them, which is the order in which the
// host hears of the parameter changes: the preset bookkeeping and the first playing settings,
// the appearance and the effect chain (the amplifier's switch before its type, drive and clean),
// the MIDI channel, the harmonics, the rest of the playing settings, the voice count last.
constexpr std::array<int, attributeCount> readingOrder = []
{
    std::array<int, attributeCount> rows {};
    int next = 0;

    const auto add = [&] (int first, int last)
    {
        for (int row = first; row <= last; ++row)
            rows[(size_t) next++] = row;
    };

    add (1, 39);
    add (67, 87);
    add (91, 91);
    add (89, 89);
    add (88, 88);
    add (90, 90);
    add (92, 163);
    add (40, 40);
    add (41, 48);
    add (49, 65);
    add (66, 66);
    return rows;
}();

//==============================================================================
// Numbers are read as doubles. Text that holds no number reads as 0, and so does "nan", so no
// NaN reaches a parameter or a filter setting; infinite or oversized numbers saturate at the
// limits of the member's type instead of overflowing the conversion.
double readNumber (const juce::XmlElement& state, const Attribute& attribute)
{
    const auto number = state.getDoubleAttribute (attribute.name, attribute.missing);
    return std::isnan (number) ? 0.0 : number;
}

int32_t truncateToInt (double number)
{
    return (int32_t) juce::jlimit ((double) INT_MIN, (double) INT_MAX, std::trunc (number));
}

float toFloat (double number)
{
    return (float) juce::jlimit ((double) -FLT_MAX, (double) FLT_MAX, number);
}

//==============================================================================
void write (const P& p, const TextField& b, juce::XmlElement& state, const char* name)       { state.setAttribute (name, p.*b.member); }
void write (const P& p, const Counter& b, juce::XmlElement& state, const char* name)         { state.setAttribute (name, (int) (p.*b.member)); }
void write (const P& p, const LimitedIntField& b, juce::XmlElement& state, const char* name) { state.setAttribute (name, (int) (p.*b.member)); }
void write (const P& p, const BoolField& b, juce::XmlElement& state, const char* name)       { state.setAttribute (name, p.*b.member ? 1 : 0); }
void write (const P& p, const FloatField& b, juce::XmlElement& state, const char* name)      { state.setAttribute (name, (double) (p.*b.field)); }
void write (const P& p, const FloatParam& b, juce::XmlElement& state, const char* name)      { state.setAttribute (name, (double) (p.*b.param)->get()); }
void write (const P& p, const WholeFloatParam& b, juce::XmlElement& state, const char* name) { state.setAttribute (name, (int) (p.*b.param)->get()); }
void write (const P& p, const IntParam& b, juce::XmlElement& state, const char* name)        { state.setAttribute (name, (p.*b.param)->get()); }
void write (const P& p, const BoolParam& b, juce::XmlElement& state, const char* name)       { state.setAttribute (name, (p.*b.param)->get() ? 1 : 0); }
void write (const P& p, const Harmonic& b, juce::XmlElement& state, const char* name)        { state.setAttribute (name, (double) p.harmonicsVol[b.number]->get()); }

//==============================================================================
// Parameters are assigned through their pointers, which clamps and snaps the value to the
// parameter's range and step and tells the host; the Prev copy then takes the value as it landed.
void read (P& p, const TextField& b, const juce::XmlElement& state, const Attribute& a)
{
    p.*b.member = state.getStringAttribute (a.name);
}

void read (P& p, const Counter& b, const juce::XmlElement& state, const Attribute& a)
{
    p.*b.member = truncateToInt (readNumber (state, a));
}

// A value outside the range the instrument can play falls back to the default, so that a damaged
// project can neither make the host allocate voices without bound nor silence the instrument.
void read (P& p, const LimitedIntField& b, const juce::XmlElement& state, const Attribute& a)
{
    auto value = truncateToInt (readNumber (state, a));

    if (value < b.range.lowest || value > b.range.highest)
        value = (int32_t) a.missing;

    p.*b.member = value;
    p.*b.prev = value;
}

void read (P& p, const BoolField& b, const juce::XmlElement& state, const Attribute& a)
{
    const bool value = readNumber (state, a) != 0.0;
    p.*b.member = value;
    p.*b.prev = value;
}

// A plain setting has no parameter to hold it in range: it is held to its control's range here,
// so that no design, delay or gain downstream meets a value the instrument could not have set.
void read (P& p, const FloatField& b, const juce::XmlElement& state, const Attribute& a)
{
    const auto value = taliq::clampPlainField (a.name, toFloat (readNumber (state, a)));
    p.*b.field = value;
    p.*b.prev = value;
}

void read (P& p, const FloatParam& b, const juce::XmlElement& state, const Attribute& a)
{
    auto& param = *(p.*b.param);
    param = toFloat (readNumber (state, a));
    p.*b.prev = param.get();
}

void read (P& p, const WholeFloatParam& b, const juce::XmlElement& state, const Attribute& a)
{
    auto& param = *(p.*b.param);
    param = toFloat (std::trunc (readNumber (state, a)));
    p.*b.prev = param.get();
}

void read (P& p, const IntParam& b, const juce::XmlElement& state, const Attribute& a)
{
    auto& param = *(p.*b.param);
    param = truncateToInt (readNumber (state, a));
    p.*b.prev = param.get();
}

void read (P& p, const BoolParam& b, const juce::XmlElement& state, const Attribute& a)
{
    auto& param = *(p.*b.param);
    param = readNumber (state, a) != 0.0;
    p.*b.prev = param.get();
}

void read (P& p, const Harmonic& b, const juce::XmlElement& state, const Attribute& a)
{
    auto& param = *p.harmonicsVol[b.number];
    param = toFloat (readNumber (state, a));
    p.harmonicsVolPrev[b.number] = param.get();
}

//==============================================================================
// JUCE's XML reader accepts text that stops inside the element's opening tag and returns the
// attributes read so far, so a block cut short would reset every later setting to its default.
// A block whose data is shorter than the text length in its header, or whose text does not close
// its element, is therefore refused whole.
std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int sizeInBytes)
{
    constexpr int headerSize = 8;

    if (data == nullptr || sizeInBytes <= headerSize)
        return {};

    const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (textLength <= 0 || textLength > sizeInBytes - headerSize)
        return {};

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (data) + headerSize, textLength);

    if (! text.trimEnd().endsWithChar ('>'))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}
} // namespace

//==============================================================================
void TaliqAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement state (stateTag);

    for (auto& attribute : attributes)
        std::visit ([&] (const auto& binding) { write (*this, binding, state, attribute.name); }, attribute.binding);

    copyXmlToBinary (state, destData);
}

void TaliqAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // From here on the start-up preset neither loads nor is told to the host, whether or not the
    // block can be read: the host shows what it restored.
    cancelStartupPreset();

    const auto state = readStateBlock (data, sizeInBytes);

    // Any well-formed element is read whatever its tag: the tag only names the block when it is
    // written. Anything else (a damaged project, a block cut short) leaves every setting as it
    // is. The rest of the restore runs either way: the voices match the voice count and the
    // settings file is in place.
    if (state != nullptr)
    {
        for (auto row : readingOrder)
        {
            const auto& attribute = attributes[row - 1];
            std::visit ([&] (const auto& binding) { read (*this, binding, *state, attribute); }, attribute.binding);
        }
    }

    applyAutoChopRuleToLoad();
    rebuildVoices();

    if (taliq::settings::settingsFile().existsAsFile())
        checkSettingsFile (*this);
    else
        writeDefaultSettingsFile (*this);

    retellRestoredValues();
}
