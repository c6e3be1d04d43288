#pragma once

#include "editor/ParameterGesture.h"
#include "processor/PluginProcessor.h"

#include <variant>
#include <vector>

// What each value slider of the window writes: a host parameter, or a plain field of the
// processor, with the extra work two kinds of slider carry (the delay link, the voice rebuild).
// The editor's slider handler looks its slider up by member name and calls writeSliderValue.
// Message thread only.
namespace taliq::editor
{
namespace target
{
    using P = TaliqAudioProcessor;
    struct FloatParam { juce::AudioParameterFloat* P::* parameter; };
    struct IntParam   { juce::AudioParameterInt* P::* parameter; };   // value truncated toward zero
    struct Harmonic   { int number; };                                // harmonicsVol[number]
    struct FloatField { Shared<float> P::* field; };                  // value as it is, no limit
    struct IntField   { Shared<int32_t> P::* field; };                // value truncated toward zero
    struct RangeField { float P::* field; };                          // a cabinet randomiser range
    struct None {};                                                   // recognised, writes nothing
} // namespace target

using SliderTargetBinding = std::variant<target::FloatParam, target::IntParam, target::Harmonic,
                                         target::FloatField, target::IntField, target::RangeField,
                                         target::None>;

enum class SliderExtra
{
    none,
    delayLinkToRight,   // delayL written: delayR follows while is_delayLink is on
    delayLinkToLeft,    // delayR written: delayL follows while is_delayLink is on
    voiceRebuild        // mNumVoises: the grid is rebuilt when the count changes
};

struct SliderTarget
{
    const char* sliderName;   // the editor's member; harmonics as "harmonicsVolSliders[k]"
    SliderTargetBinding binding;
    SliderExtra extra = SliderExtra::none;
};

// Every slider the window has, in the window's order.
const std::vector<SliderTarget>& sliderTargets();

// The slider's row; nullptr for a slider that writes nothing (harmonics elements 0, 9 and 10).
const SliderTarget* findSliderTarget (juce::StringRef sliderName);

// The slider handler: writes the value to the slider's target and does its extra work. When the
// control is given, only a user's edit is written (see RefreshedControl), host parameters and plain
// fields alike: the echo of what the refresh showed would otherwise undo a load that landed before
// the echo did. A host parameter is written as one gesture, or within the drag when one is given
// and holds the slider (the linked delay time with it). Returns true when the target was written
// (or the voices rebuilt).
bool writeSliderValue (TaliqAudioProcessor& processor, const SliderTarget& row, double value,
                       const RefreshedControl* control = nullptr, DragGesture* drag = nullptr);
} // namespace taliq::editor
