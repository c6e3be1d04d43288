#pragma once

#include "editor/PresetOperations.h"

class TaliqAudioProcessor;

namespace taliq::editor
{
// The preset kinds' own operations on one processor: what the window's preset browser calls.
class ProcessorPresetOperations final : public PresetOperations
{
public:
    explicit ProcessorPresetOperations (TaliqAudioProcessor& p) : processor (p) {}

    void loadSlot (int kind, int slot, bool quick) override;
    void saveSlot (int kind, int slot, SaveReport report) override;
    bool writeFile (int kind, const juce::File& file) override;
    bool readFile (int kind, const juce::File& file) override;
    void resetFactoryPresets() override;

private:
    TaliqAudioProcessor& processor;
};
} // namespace taliq::editor
