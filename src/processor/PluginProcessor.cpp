#include "processor/PluginProcessor.h"

#include <cmath>

#include "editor/PluginEditor.h"

#include "presets/FactoryPresets.h"
#include "presets/SettingsFile.h"

TaliqAudioProcessor::TaliqAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    readHostTempo();
    bpmDisplay = bpm;

    createParameters();

    // The tick reads parameters, so the timer starts only once they exist. It tells the host
    // nothing: without a window it runs on a thread of JUCE's, not the host's.
    effectSyncTimer.callback = [this] (CustomTimer&) { syncEffectParameters(); };
    effectSyncTimer.startTimer (50);

    checkSettingsFile (*this);
    installFactoryPresets (*this);

    settingsVoice.noteReleaseTime = modeReleaseTimes[6];
    settingsVoice.muteReleaseFactor = modeReleaseTimes[8];

    for (auto& row : stringNoteTable)
        std::fill (std::begin (row), std::end (row), -1);
}

TaliqAudioProcessor::~TaliqAudioProcessor() = default;

//==============================================================================
const juce::String TaliqAudioProcessor::getName() const { return "Taliq"; }
double TaliqAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TaliqAudioProcessor::acceptsMidi() const { return true; }
bool TaliqAudioProcessor::producesMidi() const { return false; }
bool TaliqAudioProcessor::isMidiEffect() const { return false; }
bool TaliqAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* TaliqAudioProcessor::createEditor()
{
    return new TaliqAudioProcessorEditor (*this);
}

int TaliqAudioProcessor::getNumPrograms() { return 1; }
int TaliqAudioProcessor::getCurrentProgram() { return 0; }
void TaliqAudioProcessor::setCurrentProgram (int) {}

// Hosts and the VST3 validator reject a program list whose one entry has no name.
const juce::String TaliqAudioProcessor::getProgramName (int) { return "Default"; }

void TaliqAudioProcessor::changeProgramName (int, const juce::String&) {}
void TaliqAudioProcessor::releaseResources() {}

void TaliqAudioProcessor::readHostTempo()
{
    if (auto* head = getPlayHead())
    {
        if (auto position = head->getPosition())
        {
            positionInfo = *position;

            // A tempo of 0, a negative one or no number at all is no tempo: the vibrato rate
            // and the Noise mode's note length divide by it.
            if (auto tempo = position->getBpm(); tempo && std::isfinite (*tempo) && *tempo > 0.0)
                bpm = (float) *tempo;
        }
    }
}

// Copies the Delay effect's settings into the delay line; the reverbs take theirs every block.
void TaliqAudioProcessor::syncEffectParameters()
{
    delay.setDelayTime (0, delayL->get());
    delay.setDelayTime (1, delayR->get());
    delay.feedback = delayFB->get();
    delay.wet = delayWet->get();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TaliqAudioProcessor();
}
