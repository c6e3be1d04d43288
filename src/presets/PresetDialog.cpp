/*
 * Opens the platform's native file chooser for a preset and, once the user finishes, hands the
 * chosen path, or empty text on cancel, to the caller's handler.
 */
#include "presets/PresetDialog.h"

#include "processor/PluginProcessor.h"

namespace taliq::presets
{
namespace
{
    class NativePresetDialog final : public PresetDialog
    {
    public:
        void open (TaliqAudioProcessor& processor, const DialogRequest& request, ResultHandler handler) override
        {
            // Replacing the chooser deletes the one open before; its result is never delivered.
            processor.presetFileChooser = std::make_unique<juce::FileChooser> (request.title, request.startFolder,
                                                                               request.patterns, true, false, nullptr);

            // Files only, never folders; request.save picks a save chooser, otherwise an open one.
            const auto flags = juce::FileBrowserComponent::canSelectFiles
                               | (request.save ? juce::FileBrowserComponent::saveMode
                                               : juce::FileBrowserComponent::openMode);

            processor.presetFileChooser->launchAsync (flags, [handler = std::move (handler)] (const juce::FileChooser& chooser)
            {
                // An empty URL means the user cancelled. A local file gives its full path, and any
                // other URL gives its text with its parameters.
                const auto url = chooser.getURLResult();

                if (url.isEmpty())
                    handler ({});
                else
                    handler (url.isLocalFile() ? url.getLocalFile().getFullPathName() : url.toString (true));
            });
        }
    };
} // namespace

// Each call makes a new dialog object, but the chooser it opens always lives in the processor.
std::unique_ptr<PresetDialog> makeNativePresetDialog()
{
    return std::make_unique<NativePresetDialog>();
}
} // namespace taliq::presets
