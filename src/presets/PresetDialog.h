#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class TaliqAudioProcessor;

namespace taliq::presets
{
// What a preset dialog is opened with.
struct DialogRequest
{
    bool save = false;         // a save dialog, else an open dialog
    juce::String title;
    juce::File startFolder;
    juce::String patterns;     // "*.taliq;*.quelt"
};

// The file dialog of the preset operations. It returns at once and calls the handler later, on
// the message thread, once with the chosen path, or with an empty text when the user cancelled.
// Opening a new dialog drops the one open before, and with it its handler; so does destroying
// the processor, which owns the dialog, so no result reaches a processor that is gone.
class PresetDialog
{
public:
    using ResultHandler = std::function<void (const juce::String& chosenPath)>;

    virtual ~PresetDialog() = default;
    virtual void open (TaliqAudioProcessor& processor, const DialogRequest& request, ResultHandler handler) = 0;
};

// The platform's native dialog through juce::FileChooser::launchAsync; the chooser lives in the
// processor's presetFileChooser.
std::unique_ptr<PresetDialog> makeNativePresetDialog();
} // namespace taliq::presets
