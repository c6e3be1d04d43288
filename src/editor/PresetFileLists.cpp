#include "editor/PresetFileLists.h"

#include "platform/Files.h"
#include "presets/PresetStorage.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace taliq::editor
{
namespace
{
    // The path with every symbolic link of its existing part resolved.
    juce::File resolved (const juce::File& file)
    {
        std::error_code error;
        const auto path = std::filesystem::weakly_canonical (
            std::filesystem::path (file.getFullPathName().toRawUTF8()), error);

        if (error)
            return {};

        return juce::File (juce::String::fromUTF8 (path.string().c_str()));
    }

    bool isSameOrInside (const juce::File& file, const juce::File& folder)
    {
        return file == folder || file.isAChildOf (folder);
    }

    // A linked file is kept only when what it points at lies inside the kind folder.
    bool staysInside (const juce::File& file, const juce::File& resolvedFolder)
    {
        if (! file.isSymbolicLink())
            return true;

        const auto target = resolved (file);
        return target != juce::File() && target.isAChildOf (resolvedFolder);
    }

    // Every file below the folder that is no hidden file and lies in no hidden folder: what an
    // interrupted write leaves (".Lead_temp0a1b2c3d.taliq") is no preset.
    juce::Array<juce::File> visibleFilesBelow (const juce::File& folder)
    {
        const auto resolvedFolder = resolved (folder);
        juce::Array<juce::File> files;

        for (const auto& file : folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true, "*",
                                                        juce::File::FollowSymlinks::no))
            if (staysInside (file, resolvedFolder))
                files.add (file);

        return files;
    }

    bool isControlCharacter (juce::juce_wchar c) noexcept
    {
        return c < 0x20 || c == 0x7f;
    }

    // Whether two paths name one file on disk, so a case-only rename is told from a clash with
    // another file on a case-sensitive file system, and a slot's file is known under the letters
    // a folder that ignores case lists it by.
    bool isSameFileOnDisk (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName() == b.getFullPathName() || platform::isSameFile (a, b);
    }

    presets::PresetKind presetKind (int kind)
    {
        jassert (isPresetKind (kind));
        return static_cast<presets::PresetKind> (kind);
    }
} // namespace

juce::File presetKindFolder (int kind)
{
    return presets::presetFolder (presetKind (kind));
}

juce::String presetKindExtension (int kind)
{
    return presets::presetExtension (presetKind (kind));
}

juce::String presetName (const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}

SlotFiles::SlotFiles (const TaliqAudioProcessor& processor, int presetKindNumber)
    : kind (presetKindNumber)
{
    for (int slot = 1; slot <= 10; ++slot)
    {
        sampleFiles.add (presets::sampleSlotFile (processor, presetKind (kind), slot));
        quickFiles.add (presets::quickSlotFile (presetKind (kind), slot));
    }
}

int SlotFiles::sampleSlotOf (const juce::File& listed) const
{
    return slotOf (sampleFiles, listed);
}

int SlotFiles::quickSlotOf (const juce::File& listed) const
{
    return slotOf (quickFiles, listed);
}

int SlotFiles::listedQuickSlotOf (const juce::File& listed) const
{
    const auto slot = quickSlotOf (listed);
    return slot != 0 && presets::quickSlotFileLoads (presetKind (kind), slot) ? slot : 0;
}

bool SlotFiles::isOfferedAsSlot (const juce::File& listed) const
{
    return presetName (listed) == "_default" || sampleSlotOf (listed) != 0 || quickSlotOf (listed) != 0;
}

int SlotFiles::slotOf (const juce::Array<juce::File>& slotFiles, const juce::File& listed)
{
    // Compared by name first: only a name that differs in case alone asks the file system.
    const auto& path = listed.getFullPathName();

    for (int i = 0; i < slotFiles.size(); ++i)
    {
        const auto& slotPath = slotFiles.getReference (i).getFullPathName();

        if (path.equalsIgnoreCase (slotPath) && isSameFileOnDisk (listed, slotFiles.getReference (i)))
            return i + 1;
    }

    return 0;
}

juce::Array<juce::File> kindFileList (int kind)
{
    juce::Array<juce::File> list;
    const auto folder = presetKindFolder (kind);

    if (! folder.isDirectory())
        return list;

    // The kind's own files first, then the sibling family's, each by its extension in any case.
    const auto files = visibleFilesBelow (folder);

    for (const bool own : { true, false })
        for (const auto& file : files)
            if (presets::isKindFile (presetKind (kind), file) && presets::isOwnKindFile (presetKind (kind), file) == own)
                list.add (file);

    std::vector<juce::File> sorted (list.begin(), list.end());
    std::stable_sort (sorted.begin(), sorted.end(), [] (const juce::File& a, const juce::File& b)
    {
        if (const auto byName = presetName (a).compare (presetName (b)); byName != 0)
            return byName < 0;

        return a.getParentDirectory().getFullPathName()
                   .compareIgnoreCase (b.getParentDirectory().getFullPathName()) < 0;
    });

    return juce::Array<juce::File> (sorted.data(), (int) sorted.size());
}

juce::Array<juce::File> menuSelection (const juce::Array<juce::File>& list, const SlotFiles& slots, bool underscoreGroup)
{
    juce::Array<juce::File> selection;

    for (const auto& file : list)
        if (! slots.isOfferedAsSlot (file) && presetName (file).startsWith ("_") == underscoreGroup)
            selection.add (file);

    return selection;
}

juce::String cleanPresetName (const juce::String& typedName)
{
    juce::String name;

    for (auto p = typedName.getCharPointer(); ! p.isEmpty(); ++p)
        if (! isControlCharacter (*p))
            name += *p;

    for (auto* c : { "\\", "/", ":", "*", "?", "\"", "<", ">", "|" })
        name = name.replace (c, "");

    while (name.contains (".."))
        name = name.replace ("..", "");

    // A name beginning with a dot would be a hidden file, which no menu lists.
    while (name.startsWithChar ('~') || name.startsWithChar ('.'))
        name = name.substring (1);

    return name.isEmpty() ? juce::String ("_tmp") : name;
}

juce::File freePresetPath (int kind, const juce::File& current, const juce::File& wanted)
{
    const auto& wantedPath = wanted.getFullPathName();

    if (wantedPath.equalsIgnoreCase (current.getFullPathName())
        && (! wanted.exists() || isSameFileOnDisk (wanted, current)))
        return wanted;

    const auto list = kindFileList (kind);
    const auto isTaken = [&] (const juce::File& candidate)
    {
        if (candidate.exists())
            return true;

        for (const auto& file : list)
            if (file.getFullPathName().equalsIgnoreCase (candidate.getFullPathName()))
                return true;

        return false;
    };

    auto candidate = wanted;

    for (int n = 2; isTaken (candidate); ++n)
        candidate = wanted.getSiblingFile (presetName (wanted) + "_" + juce::String (n)
                                           + presetKindExtension (kind));

    return candidate;
}

bool renamePresetFile (const juce::File& from, const juce::File& to)
{
    if (from.getFullPathName() == to.getFullPathName())
        return from.existsAsFile();

    if (! platform::isSameFile (from, to))
        return platform::renameWithoutReplacing (from, to);

    // Both names are one file, as on a folder that ignores case. A move that removes what stands
    // at the new name first would remove the preset itself; so the file takes a free name of its
    // own first and then the new one. The passing name is an ordinary, listed preset name, so a
    // crash between the two steps leaves the preset where the menus show it.
    for (int n = 1; n <= 99; ++n)
    {
        const auto passing = to.getSiblingFile (to.getFileNameWithoutExtension() + "_rename" + juce::String (n)
                                                + to.getFileExtension());

        if (passing.exists())
            continue;

        if (! platform::renameWithoutReplacing (from, passing))
            return false;

        if (platform::renameWithoutReplacing (passing, to))
            return true;

        platform::renameWithoutReplacing (passing, from);
        return false;
    }

    return false;
}

bool liesInsideFolder (const juce::File& file, const juce::File& folder)
{
    if (folder == juce::File() || ! file.isAChildOf (folder))
        return false;

    const auto resolvedFolder = resolved (folder);
    const auto resolvedParent = resolved (file.getParentDirectory());

    return resolvedFolder != juce::File() && resolvedParent != juce::File()
        && isSameOrInside (resolvedParent, resolvedFolder);
}
} // namespace taliq::editor
