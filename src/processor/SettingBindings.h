#pragma once

#include "processor/SharedValue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

class TaliqAudioProcessor;

// How a stored setting is bound to the processor: the host parameter or plain field that holds it
// and its Prev copy. The host state, the preset files and the window's edit tracking all name
// their settings through these.
namespace taliq::settings
{
using P = TaliqAudioProcessor;

struct FloatParam { juce::AudioParameterFloat* P::* param; float P::* prev; };
struct IntParam   { juce::AudioParameterInt* P::* param; int32_t P::* prev; };
struct BoolParam  { juce::AudioParameterBool* P::* param; bool P::* prev; };
struct FloatField { Shared<float> P::* field; float P::* prev; };
struct Harmonic   { int number; }; // harmonicsVol[number] and harmonicsVolPrev[number]
} // namespace taliq::settings
