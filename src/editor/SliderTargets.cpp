/*
 * Maps each editor slider, by its component name, to what it edits in the processor. A slider may
 * edit a float or int host parameter, one harmonic volume, a plain float, int or range field, or
 * nothing. findSliderTarget looks up a row by name. writeSliderValue carries a slider's value into
 * the bound target, skipping values that only echo the processor's own state back from a refresh.
 * Parameter writes go through writeUserEdit when a refreshed control is given and through
 * writeFromControl otherwise, with any drag gesture passed along. Two kinds of row add a step:
 * rebuilding the voices, and following the linked delay time.
 */
#include "editor/SliderTargets.h"

#include <cmath>

namespace taliq::editor
{
namespace
{
using P = TaliqAudioProcessor;
using namespace target;

// Names must equal the sliders' own names, since lookup compares strings, and the first matching
// row wins. Bindings hold pointers to members, so one table serves any processor instance.
const std::vector<SliderTarget> targets {
    { "masterVolSlider",               FloatParam { &P::masterVol } },
    { "downTuningSlider",              IntParam { &P::downTuning } },
    { "fineTuningSlider",              IntParam { &P::fineTuning } },
    { "stringNoiseVolSlider",          FloatParam { &P::stringNoiseVol } },
    { "pickupSlider",                  FloatParam { &P::pickup } },
    { "pbDnSlider",                    IntParam { &P::pbDn } },
    { "pbUpSlider",                    IntParam { &P::pbUp } },
    { "vibValSlider",                  FloatParam { &P::vibVal } },
    { "vibNoteValSlider",              IntParam { &P::vibNoteVal } },
    { "autoReleaseTimeSlider",         FloatParam { &P::autoReleaseTime } },
    { "autoReleasePVeloSlider",        FloatParam { &P::autoReleasePVelo } },
    { "harmonicsVolSliders[1]",        Harmonic { 1 } },
    { "harmonicsVolSliders[2]",        Harmonic { 2 } },
    { "harmonicsVolSliders[3]",        Harmonic { 3 } },
    { "harmonicsVolSliders[4]",        Harmonic { 4 } },
    { "harmonicsVolSliders[5]",        Harmonic { 5 } },
    { "harmonicsVolSliders[6]",        Harmonic { 6 } },
    { "harmonicsVolSliders[7]",        Harmonic { 7 } },
    { "harmonicsVolSliders[8]",        Harmonic { 8 } },
    { "humanizerSoundSlider",          FloatParam { &P::humanizerSound } },
    { "humanizerOffSetSlider",         FloatParam { &P::humanizerOffSet } },
    { "pickNoiseVolumeSlider",         FloatParam { &P::pickNoiseVolume } },
    { "pickingStrengthSlider",         FloatParam { &P::pickingStrength } },
    { "legatoSampleOffSetHSlider",     FloatParam { &P::legatoSampleOffSetH } },
    { "legatoSampleOffSetPSlider",     FloatParam { &P::legatoSampleOffSetP } },
    { "strummingNoiseVolSlider",       FloatParam { &P::strummingNoiseVol } },
    { "resonanceVolSlider",            FloatParam { &P::resonanceVol } },
    { "sustainOffSetSlider",           FloatParam { &P::sustainOffSet } },
    { "muteOffSetSlider",              FloatParam { &P::muteOffSet } },
    { "brightnessSlider",              FloatParam { &P::brightness } },
    { "chordMuteSampleReleaseSlider",  FloatParam { &P::chordMuteSampleRelease } },
    { "soloMuteSampleReleaseSlider",   FloatParam { &P::soloMuteSampleRelease } },
    { "midiChannelSlider",             IntField { &P::myChannelNum } },
    { "voicesPerGroupSlider",          IntField { &P::mNumVoises }, SliderExtra::voiceRebuild },
    { "apTempoSlider",                 FloatParam { &P::apTempo } },
    { "apNoteSlider",                  IntParam { &P::apNote } },
    { "soundQualitySlider",            IntParam { &P::soundQuality } },
    { "filterHP1FreqSlider",           FloatParam { &P::filterHP1_freq } },
    { "filterHP1QSlider",              FloatParam { &P::filterHP1_q } },
    { "filterEQ1FreqSlider",           FloatParam { &P::filterEQ1_freq } },
    { "filterEQ1OctSlider",            FloatParam { &P::filterEQ1_oct } },
    { "filterEQ1GainSlider",           FloatParam { &P::filterEQ1_gain } },
    { "filterEQ2FreqSlider",           FloatParam { &P::filterEQ2_freq } },
    { "filterEQ2OctSlider",            FloatParam { &P::filterEQ2_oct } },
    { "filterEQ2GainSlider",           FloatParam { &P::filterEQ2_gain } },
    { "filterEQ3FreqSlider",           FloatParam { &P::filterEQ3_freq } },
    { "filterEQ3OctSlider",            FloatParam { &P::filterEQ3_oct } },
    { "filterEQ3GainSlider",           FloatParam { &P::filterEQ3_gain } },
    { "filterLP1FreqSlider",           FloatParam { &P::filterLP1_freq } },
    { "filterLP1QSlider",              FloatParam { &P::filterLP1_q } },
    { "distortionSlider",              FloatParam { &P::distortionVal } },
    { "ampTypeSlider",                 IntParam { &P::ampType } },
    { "driveSlider",                   FloatParam { &P::driveVal } },
    { "cleanSlider",                   FloatParam { &P::cleanVal } },
    { "filterHP2FreqSlider",           FloatParam { &P::filterHP2_freq } },
    { "filterHP2QSlider",              FloatParam { &P::filterHP2_q } },
    { "filterEQ4FreqSlider",           FloatParam { &P::filterEQ4_freq } },
    { "filterEQ4OctSlider",            FloatParam { &P::filterEQ4_oct } },
    { "filterEQ4GainSlider",           FloatParam { &P::filterEQ4_gain } },
    { "filterEQ5FreqSlider",           FloatParam { &P::filterEQ5_freq } },
    { "filterEQ5OctSlider",            FloatParam { &P::filterEQ5_oct } },
    { "filterEQ5GainSlider",           FloatParam { &P::filterEQ5_gain } },
    { "filterEQ6FreqSlider",           FloatParam { &P::filterEQ6_freq } },
    { "filterEQ6OctSlider",            FloatParam { &P::filterEQ6_oct } },
    { "filterEQ6GainSlider",           FloatParam { &P::filterEQ6_gain } },
    { "filterLP2FreqSlider",           FloatParam { &P::filterLP2_freq } },
    { "filterLP2QSlider",              FloatParam { &P::filterLP2_q } },
    { "ampReverbSizeSlider",           FloatParam { &P::ampReverbS } },
    { "ampReverbDampSlider",           FloatParam { &P::ampReverbD } },
    { "ampReverbWetSlider",            FloatParam { &P::ampReverbWet } },
    { "ampReverbWidthSlider",          None {} },
    { "ampVolSlider",                  FloatParam { &P::ampVol } },
    { "myHPFreqSlider",                FloatField { &P::myHP_f } },
    { "myHPQSlider",                   FloatField { &P::myHP_q } },
    { "myLSFreqSlider",                FloatField { &P::myLS_f } },
    { "myLSQSlider",                   FloatField { &P::myLS_q } },
    { "myLSGainSlider",                FloatField { &P::myLS_g } },
    { "myEQ01FreqSlider",              FloatField { &P::myEQ01_f } },
    { "myEQ01OctSlider",               FloatField { &P::myEQ01_o } },
    { "myEQ01GainSlider",              FloatField { &P::myEQ01_g } },
    { "myEQ02FreqSlider",              FloatField { &P::myEQ02_f } },
    { "myEQ02OctSlider",               FloatField { &P::myEQ02_o } },
    { "myEQ02GainSlider",              FloatField { &P::myEQ02_g } },
    { "myEQ03FreqSlider",              FloatField { &P::myEQ03_f } },
    { "myEQ03OctSlider",               FloatField { &P::myEQ03_o } },
    { "myEQ03GainSlider",              FloatField { &P::myEQ03_g } },
    { "myEQ04FreqSlider",              FloatField { &P::myEQ04_f } },
    { "myEQ04OctSlider",               FloatField { &P::myEQ04_o } },
    { "myEQ04GainSlider",              FloatField { &P::myEQ04_g } },
    { "myEQ05FreqSlider",              FloatField { &P::myEQ05_f } },
    { "myEQ05OctSlider",               FloatField { &P::myEQ05_o } },
    { "myEQ05GainSlider",              FloatField { &P::myEQ05_g } },
    { "myEQ06FreqSlider",              FloatField { &P::myEQ06_f } },
    { "myEQ06OctSlider",               FloatField { &P::myEQ06_o } },
    { "myEQ06GainSlider",              FloatField { &P::myEQ06_g } },
    { "myEQ07FreqSlider",              FloatField { &P::myEQ07_f } },
    { "myEQ07OctSlider",               FloatField { &P::myEQ07_o } },
    { "myEQ07GainSlider",              FloatField { &P::myEQ07_g } },
    { "myEQ08FreqSlider",              FloatField { &P::myEQ08_f } },
    { "myEQ08OctSlider",               FloatField { &P::myEQ08_o } },
    { "myEQ08GainSlider",              FloatField { &P::myEQ08_g } },
    { "myEQ09FreqSlider",              FloatField { &P::myEQ09_f } },
    { "myEQ09OctSlider",               FloatField { &P::myEQ09_o } },
    { "myEQ09GainSlider",              FloatField { &P::myEQ09_g } },
    { "myEQ10FreqSlider",              FloatField { &P::myEQ10_f } },
    { "myEQ10OctSlider",               FloatField { &P::myEQ10_o } },
    { "myEQ10GainSlider",              FloatField { &P::myEQ10_g } },
    { "myHSFreqSlider",                FloatField { &P::myHS_f } },
    { "myHSQSlider",                   FloatField { &P::myHS_q } },
    { "myHSGainSlider",                FloatField { &P::myHS_g } },
    { "myLPFreqSlider",                FloatField { &P::myLP_f } },
    { "myLPQSlider",                   FloatField { &P::myLP_q } },
    { "freqRandomRangeSlider",         RangeField { &P::freqRandomRange } },
    { "octRandomRangeSlider",          RangeField { &P::octRandomRange } },
    { "gainRandomRangeSlider",         RangeField { &P::gainRandomRange } },
    { "delayLSlider",                  FloatParam { &P::delayL }, SliderExtra::delayLinkToRight },
    { "delayRSlider",                  FloatParam { &P::delayR }, SliderExtra::delayLinkToLeft },
    { "delayFBSlider",                 FloatParam { &P::delayFB } },
    { "delayWetSlider",                FloatParam { &P::delayWet } },
    { "reverbSSlider",                 FloatParam { &P::reverbS } },
    { "reverbWSlider",                 FloatParam { &P::reverbW } },
    { "reverbDSlider",                 FloatParam { &P::reverbD } },
    { "reverbWetSlider",               FloatParam { &P::reverbWet } },
};

// Rounds toward zero: 3.9 gives 3, and -1.5 gives -1.
int truncated (double value) noexcept
{
    return (int) std::trunc (value);
}

// Only parameter bindings reach this function: None and the field kinds return earlier in
// writeSliderValue. A binding that is neither FloatParam nor IntParam is therefore a Harmonic, and
// std::get cannot throw.
bool writeParameterOf (P& p, const SliderTargetBinding& binding, double value, const RefreshedControl* control,
                       DragGesture* drag)
{
    // A generic lambda, so one body serves float and int parameters. With a refreshed control the
    // write goes through writeUserEdit with that control; without one it goes through
    // writeFromControl.
    const auto write = [control, value, drag] (auto& parameter)
    {
        return control != nullptr ? writeUserEdit (parameter, *control, value, drag)
                                  : writeFromControl (parameter, value, drag);
    };

    // The binding holds a pointer to a member; p.* yields the processor's parameter pointer, which
    // is dereferenced to reach the parameter itself.
    if (const auto* floatParam = std::get_if<FloatParam> (&binding))
        return write (*(p.*floatParam->parameter));

    if (const auto* intParam = std::get_if<IntParam> (&binding))
        return write (*(p.*intParam->parameter));

    // The harmonic number, 1 to 8 in the table, indexes harmonicsVol directly.
    return write (*p.harmonicsVol[std::get<Harmonic> (binding).number]);
}

// The other delay time follows while the two are linked.
void followLinkedDelay (P& p, juce::AudioParameterFloat& other, double value, DragGesture* drag)
{
    // The follower is written only while the link parameter is on. It is written straight from the
    // value with no echo check, and its result is not part of the caller's return.
    if (p.is_delayLink->get())
        writeFromControl (other, value, drag);
}
} // namespace

// Exposes the whole table, in order, to callers that walk every slider.
const std::vector<SliderTarget>& sliderTargets()
{
    return targets;
}

// Linear search in table order; a name not in the table gives null. The table has namespace scope,
// so a returned pointer stays valid.
const SliderTarget* findSliderTarget (juce::StringRef sliderName)
{
    for (const auto& row : targets)
        if (juce::StringRef (row.sliderName) == sliderName)
            return &row;

    return nullptr;
}

// Returns whether the bound target was written. It is false for a None row, a refresh echo or a
// NaN integer value, and otherwise whatever the voice-count change or the parameter write reports.
bool writeSliderValue (TaliqAudioProcessor& processor, const SliderTarget& row, double value,
                       const RefreshedControl* control, DragGesture* drag)
{
    const auto& binding = row.binding;

    // ampReverbWidthSlider is the one row bound to nothing, so its edits write nothing and report
    // false.
    if (std::holds_alternative<None> (binding))
        return false;

    // A refresh echo writes nothing: not over a value a load (or the host) has put in since the
    // refresh, and so not into the linked delay time either.
    if (control != nullptr && ! control->isUserEdit (value))
        return false;

    // A float field is assigned directly, narrowed to float, and no drag gesture is passed on.
    if (const auto* floatField = std::get_if<FloatField> (&binding))
    {
        processor.*floatField->field = (float) value;
        return true;
    }

    // A range field takes its value exactly as a float field does; only the binding kind differs.
    if (const auto* rangeField = std::get_if<RangeField> (&binding))
    {
        processor.*rangeField->field = (float) value;
        return true;
    }

    if (const auto* intField = std::get_if<IntField> (&binding))
    {
        // Converting NaN to int is undefined, so a NaN value is refused before truncation.
        if (std::isnan (value))
            return false;

        // The voice count goes through changeVoiceCount, and that call's result is returned, so a
        // refused count reports false. A value of 4.7 asks for 4 voices.
        if (row.extra == SliderExtra::voiceRebuild)
            return processor.changeVoiceCount (truncated (value));

        // Any other integer field simply stores the truncated value; a channel value of 16.0
        // stores 16.
        processor.*intField->field = truncated (value);
        return true;
    }

    // Float, int and harmonic parameters land here. The linked delay follows after this write,
    // whatever the write returned.
    const bool written = writeParameterOf (processor, binding, value, control, drag);

    // The left delay pushes its value to the right one, and the right to the left, each with the
    // same value and drag gesture.
    if (row.extra == SliderExtra::delayLinkToRight)
        followLinkedDelay (processor, *processor.delayR, value, drag);
    else if (row.extra == SliderExtra::delayLinkToLeft)
        followLinkedDelay (processor, *processor.delayL, value, drag);

    // Reports the slider's own write only.
    return written;
}
} // namespace taliq::editor
