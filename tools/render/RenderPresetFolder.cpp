#include "RenderPresetFolder.h"

#include "platform/Files.h"
#include "platform/Platform.h"

#include "presets/FactoryPresets.h"
#include "presets/KeyValueText.h"
#include "presets/PresetFolders.h"

#include "RenderOutputPaths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace taliq::render
{
namespace
{
using taliq::presets::PresetKind;

juce::String errorText (int error)
{
    return juce::String (std::strerror (error));
}

// Why the user may not use the path for these rights (access's R_OK, W_OK, X_OK); none where they may.
std::optional<juce::String> refusal (const juce::File& path, int rights)
{
    if (::access (path.getFullPathName().toRawUTF8(), rights) == 0)
        return std::nullopt;

    return errorText (errno);
}

// Why the folder cannot be made, in the system's words: it is made, then removed again. None where
// it could be made.
std::optional<juce::String> folderRefusal (const juce::File& folder)
{
    const auto path = folder.getFullPathName().toRawUTF8();

    if (::mkdir (path, 0755) != 0)
        return errorText (errno);

    ::rmdir (path);
    return std::nullopt;
}

// Why the file cannot be written, in the system's words, tried as the instrument writes its own
// files: a hidden temporary beside it, named as the instrument names its temporaries (so that its
// clean-up at start-up removes one that a killed tool leaves), a preset's worth of text written
// into it and flushed to the disk, then removed. None where all of that worked. A file of a
// missing folder is tried as that folder's making.
std::optional<juce::String> writeRefusal (const juce::File& file)
{
    if (! file.getParentDirectory().isDirectory())
        return folderRefusal (file.getParentDirectory());

    const auto temporary = taliq::text::temporaryFileFor (file, std::random_device()());
    const auto path = temporary.getFullPathName().toRawUTF8();
    const int fd = ::open (path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);

    if (fd < 0)
        return errorText (errno);

    // A main preset is about 3 KB.
    const std::string text (4096, '=');
    const char* next = text.data();
    auto left = text.size();
    int error = 0;

    while (left > 0 && error == 0)
    {
        if (const auto written = ::write (fd, next, left); written >= 0)
        {
            next += written;
            left -= (size_t) written;
        }
        else if (errno != EINTR)
        {
            error = errno;
        }
    }

    if (error == 0 && ::fsync (fd) != 0)
        error = errno;

    if (::close (fd) != 0 && error == 0)
        error = errno;

    ::unlink (path);
    return error != 0 ? std::optional<juce::String> (errorText (error)) : std::nullopt;
}

// The files the instrument's install leaves in its folder: settings.ini, and every factory preset
// in its kind's folder. Each start writes those that are missing, so one missing once the
// instrument has loaded is one it could not write.
std::vector<juce::File> installedFiles (const juce::File& folder)
{
    std::vector<juce::File> files { folder.getChildFile (presets::settingsFileName) };

    for (size_t k = 0; k < presets::kindFolders.size(); ++k)
        for (const auto& preset : presets::factoryPresetsOf ((PresetKind) k))
            files.push_back (folder.getChildFile (presets::kindFolders[k].folder).getChildFile (preset.fileName));

    return files;
}

bool readsAsFile (const juce::File& file)
{
    return file.existsAsFile() && ! refusal (file, R_OK).has_value();
}

// The start-up preset is main slot 1: its quick file, else its sample file. Where neither can be
// read, the instrument plays the built-in factory preset of that name.
bool startupPresetReads (const juce::File& folder)
{
    const auto mainFolder = folder.getChildFile (presets::kindFolder (PresetKind::main).folder);
    return readsAsFile (mainFolder.getChildFile (presets::slotFileName ("_Quick", 1, PresetKind::main)))
        || readsAsFile (mainFolder.getChildFile (presets::slotFileName ("_Sample", 1, PresetKind::main)));
}

// What follows the reason: that nothing is kept, and where the start-up preset's files could not be
// read, what plays instead.
juce::String notKeptIn (const juce::File& folder)
{
    return juce::String ("; presets and settings are not kept")
           + (startupPresetReads (folder) ? "" : ", and the instrument plays its built-in factory sound");
}

// The warning for the preset folder of a home that is known.
std::optional<juce::String> warningFor (const juce::File& home, const juce::File& folder)
{
    const auto unmade = [&folder] (const juce::String& why)
    {
        return "the preset folder " + folder.getFullPathName() + " could not be made or read: " + why + notKeptIn (folder);
    };

    if (! home.isDirectory())
        return unmade ("the home " + home.getFullPathName() + (home.exists() ? " is not a folder" : " does not exist"));

    // The folder or, where it is not there, the nearest folder above it that is: the one it would
    // have been made in.
    auto there = folder;
    auto below = folder;

    while (! there.exists() && there.getParentDirectory() != there)
    {
        below = there;
        there = there.getParentDirectory();
    }

    if (! there.isDirectory())
        return unmade (there.getFullPathName() + " is not a folder");

    if (there != folder)
    {
        if (auto why = refusal (there, W_OK | X_OK))
            return unmade (there.getFullPathName() + " cannot be written (" + *why + ")");

        // A folder the user may write in can still refuse a new one: a full disk.
        if (auto why = folderRefusal (below))
            return unmade (below.getFullPathName() + " cannot be made (" + *why + ")");

        return unmade ("it is not there");
    }

    if (auto why = refusal (folder, R_OK | X_OK))
        return unmade ("it cannot be read (" + *why + ")");

    // A folder that reads still gives the instrument its files, but takes no save.
    if (auto why = refusal (folder, W_OK))
        return "the preset folder " + folder.getFullPathName() + " cannot be written (" + *why + ")" + notKeptIn (folder);

    // A folder the user may write in may still have taken none of the install's files, or only
    // some: a full disk, a quota, a kind's folder that refuses them.
    const auto files = installedFiles (folder);
    const auto missing = std::count_if (files.begin(), files.end(), [] (const juce::File& file) { return ! file.existsAsFile(); });

    if (missing == 0)
        return std::nullopt;

    const auto firstMissing = std::find_if (files.begin(), files.end(), [] (const juce::File& file) { return ! file.existsAsFile(); });
    const auto why = writeRefusal (*firstMissing)
                         .value_or (juce::String ((int) missing) + " of the " + juce::String ((int) files.size())
                                    + " files the instrument installs there were not written");
    return "the preset folder " + folder.getFullPathName() + " could not be written: " + why + notKeptIn (folder);
}
// The instrument's folders in the home, from the highest one it makes down to each kind's, then the
// files its install writes.
std::vector<juce::File> madeInHome (const juce::File& home, const juce::File& folder)
{
    std::vector<juce::File> paths;

    for (auto level = folder; level.isAChildOf (home); level = level.getParentDirectory())
        paths.insert (paths.begin(), level);

    if (paths.empty())
        return paths;

    for (const auto& kind : presets::kindFolders)
        paths.push_back (folder.getChildFile (kind.folder));

    for (const auto& file : installedFiles (folder))
        paths.push_back (file);

    return paths;
}

// Why what the instrument makes in the folder is not given to the home's owner, in the system's
// words: tried as the instrument gives a file, on a hidden temporary of the instrument's naming
// made in the folder as reached from the home without a link, then removed. None where it could
// be given.
std::optional<juce::String> givingRefusal (const juce::File& home, const juce::File& file, const platform::Owner& owner)
{
    const OpenDescriptor folder (platform::openFolderBelowHome (home, file.getParentDirectory()));

    if (folder.get() < 0)
        return errno == ELOOP || errno == ENOTDIR ? juce::String ("a part of its path is a link, through which nothing is given")
                                                  : errorText (errno);

    const auto name = taliq::text::temporaryFileFor (file, std::random_device()()).getFileName();
    const OpenDescriptor probe (::openat (folder.get(), name.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));

    if (probe.get() < 0)
        return errorText (errno);

    const bool given = platform::giveOwner (probe.get(), owner.uid, owner.gid);
    const int error = errno;
    ::unlinkat (folder.get(), name.toRawUTF8(), 0);
    return given ? std::nullopt : std::optional<juce::String> (errorText (error));
}
} // namespace

std::optional<juce::String> homeOwnerWarning()
{
    const auto owner = platform::homeOwnerToGive();

    if (! owner.has_value())
        return std::nullopt;

    const auto home = platform::userHome();
    const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (presets::productFolderName);
    std::vector<juce::File> rootOwned;

    for (const auto& path : madeInHome (home, folder))
        if (struct stat status; ::lstat (path.getFullPathName().toRawUTF8(), &status) == 0 && status.st_uid == ::geteuid())
            rootOwned.push_back (path);

    if (rootOwned.empty())
        return std::nullopt;

    const auto& first = rootOwned.front();
    const auto more = rootOwned.size() - 1;
    const auto why = givingRefusal (home, first, *owner).value_or ("it was there before, and what was there keeps its owner");
    return first.getFullPathName()
           + (more == 0 ? juce::String (" is") : " and " + juce::String ((int) more) + " more of the instrument's files and folders are")
           + " owned by root, not by the home's owner, user " + juce::String ((int) owner->uid) + " (" + why + ")";
}

std::optional<juce::String> presetFolderWarning()
{
    // As the plug-in finds them: JUCE's home (HOME, else the user database's), and the product
    // folder in JUCE's documents folder.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    if (! juce::File::isAbsolutePath (home.getFullPathName()))
    {
        const auto why = std::getenv ("HOME") != nullptr
                             ? juce::String ("HOME is empty")
                             : "HOME is unset and the user database has no entry for user " + juce::String ((int) ::getuid());
        return "the preset folder could not be made or read: the home is unknown (" + why
               + "); presets and settings are not kept, and the instrument plays its built-in factory sound";
    }

    return warningFor (home, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (presets::productFolderName));
}
} // namespace taliq::render
