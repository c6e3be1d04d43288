#pragma once

// Whether the instrument the tool loads can keep its presets and settings. The plug-in keeps them
// in Pendrake/Taliq in the user's documents folder, which it makes only inside a home that exists,
// and installs its settings file and factory presets there; where it could not make or read that
// folder, or write those files (a full disk among the causes), it keeps nothing, and where it could
// not read its start-up preset's files it opens on its built-in factory preset. The tool cannot ask
// the plug-in, so it looks at the same folder and files itself.

#include <juce_core/juce_core.h>

#include <optional>

namespace taliq::render
{
// The warning for a preset folder that could not be made, read or written, after "taliq-render:
// warning: ": the folder, why (the home unknown or missing, a part of the path that is not a folder,
// a folder that cannot be written or read, or the system's reason that the install's files could not
// be written there, such as "No space left on device") and what follows. None where the folder is
// one the user may read and write and holds every file the install writes.
std::optional<juce::String> presetFolderWarning();
} // namespace taliq::render
