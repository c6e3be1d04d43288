#pragma once

// Whether the instrument the tool loads can keep its presets and settings. The plug-in keeps them
// in Pendrake/Taliq in the user's documents folder, which it makes only inside a home that exists;
// where it could not make or read that folder, it opens on its built-in factory preset and keeps
// nothing. The tool cannot ask the plug-in, so it looks at the same folder itself.

#include <juce_core/juce_core.h>

#include <optional>

namespace taliq::render
{
// The warning for a preset folder that could not be made or read, after "taliq-render: warning: ":
// the folder, why (the home unknown or missing, a part of the path that is not a folder, a folder
// that cannot be written or read) and what follows. None where the folder is one the user may read
// and write.
std::optional<juce::String> presetFolderWarning();
} // namespace taliq::render
