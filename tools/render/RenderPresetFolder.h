#pragma once

// Whether the instrument the tool loads can keep its presets and settings. The plug-in keeps them
// in Pendrake/Taliq in the user's documents folder, which it makes only inside a home that exists,
// and installs its settings file and factory presets there; where it could not make or read that
// folder, or write those files (a full disk among the causes), it keeps nothing, and where it could
// not read its start-up preset's files it opens on its built-in factory preset. Run as root in
// another user's home, it gives what it makes there to the home's owner where it can. The tool
// cannot ask the plug-in, so it looks at the same folder and files itself.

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

// The warning, after "taliq-render: warning: ", for the instrument's folders and the files its
// install writes that are root's in the home of another user, where the tool runs as root: the
// first of them, how many more, the home's owner and why (the system's reason that what is made
// there cannot be given to the home's owner, a link in the path, through which nothing is given, or
// that it was there before, as what was there keeps its owner). None where the tool is not root in
// another user's home, or the home's owner has all of them.
std::optional<juce::String> homeOwnerWarning();
} // namespace taliq::render
