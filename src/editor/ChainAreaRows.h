#pragma once

#include "editor/PluginEditor.h"
#include "processor/SharedValue.h"

#include <array>

// The preset row every tab of the effect-chain area starts with, gathered by kind (1 insert,
// 2 amp, 3 cabinet, 4 effect) so that building, placing and laying it out is written once.
namespace taliq::editor
{
struct TabPresetRow
{
    const char* kindName;   // "Insert", "Amp", "Cabinet", "Effect"
    juce::Label& nameLabel;
    int32_t& nameY;
    juce::TextButton& loadButton;
    juce::TextButton& saveButton;
    int32_t& loadSaveY;
    RectangleEditor& slotMarker;
    juce::TextButton* sampleButtons;
    int32_t& sampleRowY;
    juce::Label& sampleLabel;
    juce::TextButton* quickLoadButtons;
    int32_t& quickLoadRowY;
    juce::Label& quickLoadLabel;
    juce::TextButton* quickSaveButtons;
    int32_t& quickSaveRowY;
    juce::Label& quickSaveLabel;
};

TabPresetRow tabPresetRowOf (TaliqAudioProcessorEditor& e, int kind);

// One knob of a panel with its caption, what it shows and where a double-click returns it.
struct PanelKnob
{
    juce::Slider* slider;
    juce::Label* caption;
    const char* captionText;
    double doubleClickValue;
};

// A column of the pre or post equaliser: Low Cut, Low, Middle, High, High Cut, left to right.
struct EqualiserColumn
{
    juce::Label* heading;
    const char* headingText;
    PanelKnob frequency;
    juce::AudioParameterFloat* frequencyParameter;
    double frequencySkewMidPoint;
    PanelKnob second;                 // Q of a cut, width in octaves of a band
    juce::AudioParameterFloat* secondParameter;
    PanelKnob gain;                   // slider nullptr for the cuts
    juce::AudioParameterFloat* gainParameter;
};

std::array<EqualiserColumn, 5> equaliserColumnsOf (TaliqAudioProcessorEditor& e, bool post);

// A band of the cabinet equaliser: its title and its two or three knobs (gain slider nullptr for
// the cuts), in the grid's order (upper row: high-pass, low shelf, EQ1 to EQ5; lower row: EQ6 to
// EQ10, high shelf, low-pass).
struct CabinetBandControls
{
    juce::Label* title;
    const char* titleText;
    PanelKnob frequency;
    Shared<float>* frequencyValue;
    PanelKnob second;
    Shared<float>* secondValue;
    bool secondIsOctaves;
    PanelKnob gain;
    Shared<float>* gainValue;
};

std::array<CabinetBandControls, 14> cabinetBandsOf (TaliqAudioProcessorEditor& e);

// The delay's and the reverb's four knobs each, left to right.
std::array<PanelKnob, 4> delayKnobsOf (TaliqAudioProcessorEditor& e);
std::array<PanelKnob, 4> reverbKnobsOf (TaliqAudioProcessorEditor& e);
} // namespace taliq::editor
