#include "RenderPresetFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace taliq::render
{
namespace
{
// Why the user may not use the path for these rights (access's R_OK, W_OK, X_OK); none where they may.
std::optional<juce::String> refusal (const juce::File& path, int rights)
{
    if (::access (path.getFullPathName().toRawUTF8(), rights) == 0)
        return std::nullopt;

    return juce::String (std::strerror (errno));
}

constexpr const char* notKept = "presets and settings are not kept";
constexpr const char* factorySound = ", and the instrument plays its built-in factory sound";

// The warning for the preset folder of a home that is known.
std::optional<juce::String> warningFor (const juce::File& home, const juce::File& folder)
{
    const auto unmade = [&folder] (const juce::String& why)
    {
        return "the preset folder " + folder.getFullPathName() + " could not be made or read: " + why + "; " + notKept + factorySound;
    };

    if (! home.isDirectory())
        return unmade ("the home " + home.getFullPathName() + (home.exists() ? " is not a folder" : " does not exist"));

    // The folder or, where it is not there, the nearest folder above it that is: the one it would
    // have been made in.
    auto there = folder;

    while (! there.exists() && there.getParentDirectory() != there)
        there = there.getParentDirectory();

    if (! there.isDirectory())
        return unmade (there.getFullPathName() + " is not a folder");

    if (there != folder)
    {
        if (auto why = refusal (there, W_OK | X_OK))
            return unmade (there.getFullPathName() + " cannot be written (" + *why + ")");

        return unmade ("it is not there");
    }

    if (auto why = refusal (folder, R_OK | X_OK))
        return unmade ("it cannot be read (" + *why + ")");

    // A folder that reads still gives the instrument its files, but takes no save.
    if (auto why = refusal (folder, W_OK))
        return "the preset folder " + folder.getFullPathName() + " cannot be written (" + *why + "); " + notKept;

    return std::nullopt;
}
} // namespace

std::optional<juce::String> presetFolderWarning()
{
    // As the plug-in finds them: JUCE's home (HOME, else the user database's), and Pendrake/Taliq
    // in JUCE's documents folder.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    if (! juce::File::isAbsolutePath (home.getFullPathName()))
    {
        const auto why = std::getenv ("HOME") != nullptr
                             ? juce::String ("HOME is empty")
                             : "HOME is unset and the user database has no entry for user " + juce::String ((int) ::getuid());
        return "the preset folder could not be made or read: the home is unknown (" + why + "); " + notKept + factorySound;
    }

    return warningFor (home, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Pendrake/Taliq"));
}
} // namespace taliq::render
