/*
 * Gathers the editor's equaliser, cabinet, delay and reverb controls into fixed-size tables, so
 * code can loop over rows instead of naming each member. Each row pairs the editor's sliders and
 * labels, held by address, with a caption and a number per knob. The equaliser and cabinet rows
 * also carry the processor's matching parameters. The pre and post equalisers share one row shape
 * and differ only in the members and numbers that fill it. Every pointer leads back into the
 * editor or its processor, so a table holds only while the editor that filled it lives.
 */
#include "editor/ChainAreaRows.h"

#include "processor/PluginProcessor.h"

namespace taliq::editor
{
// Returns the pre equaliser's five columns when post is false and the post one's otherwise, from
// low cut to high cut; in both, only the three middle columns have a gain knob.
std::array<EqualiserColumn, 5> equaliserColumnsOf (TaliqAudioProcessorEditor& e, bool post)
{
    auto& p = *e.audioProcessor;
    // The empty knob for the cut columns: null slider and label, an empty caption, and a null gain
    // parameter after it, so a consumer must test for null before using a column's gain.
    const PanelKnob noGain { nullptr, nullptr, "", 0.0 };

    // Pre side: HP1, EQ1 to EQ3 and LP1, with bands at 220, 2000 and 6000 against the post side's
    // 110, 1100 and 8000. Cut columns take skew 1000 and a Q knob at 0.7; band columns take skew
    // 2000 and an Oct knob at 1.
    if (! post)
        return { {
            //  heading                         frequency knob                                                      skew    second knob                                                           gain knob
            { &e.preLowCutLabel, "Low Cut",   { &e.filterHP1FreqSlider, &e.filterHP1FreqLabel, "Freq", 20 },    p.filterHP1_freq, 1000, { &e.filterHP1QSlider, &e.filterHP1QLabel, "Q", 0.7 },     p.filterHP1_q,   noGain, nullptr },
            { &e.preLowLabel, "Low",          { &e.filterEQ1FreqSlider, &e.filterEQ1FreqLabel, "Freq", 220 },   p.filterEQ1_freq, 2000, { &e.filterEQ1OctSlider, &e.filterEQ1OctLabel, "Oct", 1 },  p.filterEQ1_oct, { &e.filterEQ1GainSlider, &e.filterEQ1GainLabel, "Gain", 0 }, p.filterEQ1_gain },
            { &e.preMiddleLabel, "Middle",    { &e.filterEQ2FreqSlider, &e.filterEQ2FreqLabel, "Freq", 2000 },  p.filterEQ2_freq, 2000, { &e.filterEQ2OctSlider, &e.filterEQ2OctLabel, "Oct", 1 },  p.filterEQ2_oct, { &e.filterEQ2GainSlider, &e.filterEQ2GainLabel, "Gain", 0 }, p.filterEQ2_gain },
            { &e.preHighLabel, "High",        { &e.filterEQ3FreqSlider, &e.filterEQ3FreqLabel, "Freq", 6000 },  p.filterEQ3_freq, 2000, { &e.filterEQ3OctSlider, &e.filterEQ3OctLabel, "Oct", 1 },  p.filterEQ3_oct, { &e.filterEQ3GainSlider, &e.filterEQ3GainLabel, "Gain", 0 }, p.filterEQ3_gain },
            { &e.preHighCutLabel, "High Cut", { &e.filterLP1FreqSlider, &e.filterLP1FreqLabel, "Freq", 20000 }, p.filterLP1_freq, 1000, { &e.filterLP1QSlider, &e.filterLP1QLabel, "Q", 0.7 },     p.filterLP1_q,   noGain, nullptr },
        } };

    // Post side: the same shape over HP2, EQ4 to EQ6 and LP2.
    return { {
        { &e.postLowCutLabel, "Low Cut",    { &e.filterHP2FreqSlider, &e.filterHP2FreqLabel, "Freq", 20 },    p.filterHP2_freq, 1000, { &e.filterHP2QSlider, &e.filterHP2QLabel, "Q", 0.7 },     p.filterHP2_q,   noGain, nullptr },
        { &e.postLowLabel, "Low",           { &e.filterEQ4FreqSlider, &e.filterEQ4FreqLabel, "Freq", 110 },   p.filterEQ4_freq, 2000, { &e.filterEQ4OctSlider, &e.filterEQ4OctLabel, "Oct", 1 },  p.filterEQ4_oct, { &e.filterEQ4GainSlider, &e.filterEQ4GainLabel, "Gain", 0 }, p.filterEQ4_gain },
        { &e.postMiddleLabel, "Middle",     { &e.filterEQ5FreqSlider, &e.filterEQ5FreqLabel, "Freq", 1100 },  p.filterEQ5_freq, 2000, { &e.filterEQ5OctSlider, &e.filterEQ5OctLabel, "Oct", 1 },  p.filterEQ5_oct, { &e.filterEQ5GainSlider, &e.filterEQ5GainLabel, "Gain", 0 }, p.filterEQ5_gain },
        { &e.postHighLabel, "High",         { &e.filterEQ6FreqSlider, &e.filterEQ6FreqLabel, "Freq", 8000 },  p.filterEQ6_freq, 2000, { &e.filterEQ6OctSlider, &e.filterEQ6OctLabel, "Oct", 1 },  p.filterEQ6_oct, { &e.filterEQ6GainSlider, &e.filterEQ6GainLabel, "Gain", 0 }, p.filterEQ6_gain },
        { &e.postHighCutLabel, "HighCut",   { &e.filterLP2FreqSlider, &e.filterLP2FreqLabel, "Freq", 20000 }, p.filterLP2_freq, 1000, { &e.filterLP2QSlider, &e.filterLP2QLabel, "Q", 0.7 },     p.filterLP2_q,   noGain, nullptr },
    } };
}

// Fourteen cabinet bands: low cut, low shelf, ten peak bands, high shelf and high cut. These rows
// hold the addresses of the processor's fields and add a flag after the second knob. The flag is
// true exactly on the ten peak rows, whose second knob is "Oct" rather than "Q".
std::array<CabinetBandControls, 14> cabinetBandsOf (TaliqAudioProcessorEditor& e)
{
    auto& p = *e.audioProcessor;
    const PanelKnob noGain { nullptr, nullptr, "", 0.0 };

// nn is only pasted into names, so TALIQ_PEAK_BAND (08, "EQ8", 6000) yields myEQ08FreqSlider and
// myEQ08_f, and 08 never stands as an octal literal. Every peak band gets Oct 1 and Gain 0, and
// the #undef after the return still applies because the preprocessor ignores control flow.
#define TALIQ_PEAK_BAND(nn, title, hz) \
    { &e.myEQ##nn##TitleLabel, title, { &e.myEQ##nn##FreqSlider, &e.myEQ##nn##FreqLabel, "Freq", hz }, &p.myEQ##nn##_f, \
      { &e.myEQ##nn##OctSlider, &e.myEQ##nn##OctLabel, "Oct", 1 }, &p.myEQ##nn##_o, true, \
      { &e.myEQ##nn##GainSlider, &e.myEQ##nn##GainLabel, "Gain", 0 }, &p.myEQ##nn##_g }

    // The shelves keep a gain knob at 0, while the cut rows get the empty one; the peak bands run
    // 200 to 8000 in row order.
    return { {
        //  title                            frequency knob and double-click                                        Q or width knob                                                    gain knob
        { &e.myHPTitleLabel, "Low Cut",    { &e.myHPFreqSlider, &e.myHPFreqLabel, "Freq", 20 },    &p.myHP_f, { &e.myHPQSlider, &e.myHPQLabel, "Q", 0.7 }, &p.myHP_q, false, noGain, nullptr },
        { &e.myLSTitleLabel, "Low Shelf",  { &e.myLSFreqSlider, &e.myLSFreqLabel, "Freq", 500 },   &p.myLS_f, { &e.myLSQSlider, &e.myLSQLabel, "Q", 0.7 }, &p.myLS_q, false, { &e.myLSGainSlider, &e.myLSGainLabel, "Gain", 0 }, &p.myLS_g },
        TALIQ_PEAK_BAND (01, "EQ1", 200),
        TALIQ_PEAK_BAND (02, "EQ2", 400),
        TALIQ_PEAK_BAND (03, "EQ3", 1000),
        TALIQ_PEAK_BAND (04, "EQ4", 2000),
        TALIQ_PEAK_BAND (05, "EQ5", 3000),
        TALIQ_PEAK_BAND (06, "EQ6", 4000),
        TALIQ_PEAK_BAND (07, "EQ7", 5000),
        TALIQ_PEAK_BAND (08, "EQ8", 6000),
        TALIQ_PEAK_BAND (09, "EQ9", 7000),
        TALIQ_PEAK_BAND (10, "EQ10", 8000),
        { &e.myHSTitleLabel, "High Shelf", { &e.myHSFreqSlider, &e.myHSFreqLabel, "Freq", 5000 },  &p.myHS_f, { &e.myHSQSlider, &e.myHSQLabel, "Q", 0.7 }, &p.myHS_q, false, { &e.myHSGainSlider, &e.myHSGainLabel, "Gain", 0 }, &p.myHS_g },
        { &e.myLPTitleLabel, "High Cut",   { &e.myLPFreqSlider, &e.myLPFreqLabel, "Freq", 20000 }, &p.myLP_f, { &e.myLPQSlider, &e.myLPQLabel, "Q", 0.7 }, &p.myLP_q, false, noGain, nullptr },
    } };

#undef TALIQ_PEAK_BAND
}

// The delay knobs in array order L, R, FB, Wet.
std::array<PanelKnob, 4> delayKnobsOf (TaliqAudioProcessorEditor& e)
{
    return { { { &e.delayLSlider, &e.delayLLabel, "L", 0.5 },
               { &e.delayRSlider, &e.delayRLabel, "R", 0.5 },
               { &e.delayFBSlider, &e.delayFBLabel, "FB", 0.3 },
               { &e.delayWetSlider, &e.delayWetLabel, "Wet", 0.3 } } };
}

// The reverb knobs in array order Size, Width, Damp, Wet; Width carries 1, where the others carry
// 0.5 or 0.3.
std::array<PanelKnob, 4> reverbKnobsOf (TaliqAudioProcessorEditor& e)
{
    return { { { &e.reverbSSlider, &e.reverbSLabel, "Size", 0.3 },
               { &e.reverbWSlider, &e.reverbWLabel, "Width", 1 },
               { &e.reverbDSlider, &e.reverbDLabel, "Damp", 0.5 },
               { &e.reverbWetSlider, &e.reverbWetLabel, "Wet", 0.3 } } };
}
} // namespace taliq::editor
