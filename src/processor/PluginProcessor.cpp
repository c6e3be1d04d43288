#include "processor/PluginProcessor.h"
TaliqAudioProcessor::TaliqAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)) {}
TaliqAudioProcessor::~TaliqAudioProcessor() = default;
juce::AudioProcessorEditor* TaliqAudioProcessor::createEditor() { return new juce::GenericAudioProcessorEditor (*this); }
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new TaliqAudioProcessor(); }
