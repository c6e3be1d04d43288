#include "processor/PluginProcessor.h"

void TaliqAudioProcessor::rebuildVoices()
{
    // The synthesiser grid joins in the next step.
}
