#include "processor/PluginProcessor.h"

void TaliqAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void TaliqAudioProcessor::setStateInformation (const void*, int) {}
