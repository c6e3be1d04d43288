#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include <sys/types.h>

// The file-system calls the preset and settings files need beyond what juce::File offers: reads
// that take only regular files of a bounded size and never wait, writes that reach the disk
// before they count as done, renames that never replace another file, and
// telling whether two paths name one file. Message thread, or whichever thread writes a preset;
// never the audio thread.
namespace taliq::platform
{
enum class ReplaceResult
{
    replaced,       // the target now holds the data, flushed to the disk
    temporaryTaken, // something already stands at the temporary's path: try another name
    failed          // nothing changed at the target, and no temporary is left behind
};

// Writes `data` into `temporary`, a new file beside `target`, flushes it to the disk, puts it in
// the target's place in one rename and then flushes the folder, so that after a crash or a power
// cut the target holds either its old content or the whole new one. The temporary is locked while
// it exists, so that a clean-up of stale temporaries (`removeUnlessInUse`) leaves it alone. Where
// homeOwnerToGive names an owner and the target's folder is reached from the home without a link,
// the new file is given, before it takes the target's place, the owner and group of the file it
// replaces, or the home's owner where there was none.
ReplaceResult replaceFileThroughTemporary (const juce::File& target, const juce::File& temporary,
                                           const void* data, size_t size);

// For tests: runs after the temporary has been written and flushed, right before the rename. An
// empty function removes it.
void setBeforeReplaceHookForTesting (std::function<void (const juce::File& temporary)> hook);

// Removes a file left behind by a write, unless a writer still holds it. True when it was removed.
bool removeUnlessInUse (const juce::File& file);

// True when both paths name one file on the disk: on a folder that ignores case, "Lead.taliq" and
// "LEAD.taliq" do. Either the same device and inode, or, where such a folder gives each spelling
// an inode of its own, two spellings of one path that differ only in case and that the folders do
// not both list. False when either is missing.
bool isSameFile (const juce::File& a, const juce::File& b);

// For tests: stands in for `isSameFile`. An empty function restores the real check.
void setSameFileCheckForTesting (std::function<bool (const juce::File&, const juce::File&)> check);

// Renames `from` to `to` in one step, and only when nothing stands at `to` (on a folder that
// ignores case, not even `from` under other letters). Then flushes the folder. False when nothing
// was renamed.
bool renameWithoutReplacing (const juce::File& from, const juce::File& to);

// The whole content of a regular file of at most `maxBytes` bytes, links followed. Nothing for
// anything else: a missing path, a folder, a device, a pipe or a socket, a file that cannot be
// opened or read, or one larger than `maxBytes`. Neither the open nor the reads ever wait on a
// pipe or a device, and no more than `maxBytes` + 1 bytes are read, however large the file is
// or grows while it is read.
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, int64_t maxBytes);

// A user and a group, as a file's owner.
struct Owner
{
    uid_t uid;
    gid_t gid;
};

// Who the files and folders the instrument makes in the user's home are given to. Run as root in
// a home that belongs to another user (sudo -E, a root shell that kept HOME), what it makes there
// would be root's, and the user's own runs and hosts could then neither save a preset into those
// folders nor rewrite settings.ini: so it is given to the home's owner and the home's group. None
// where the process is not root, the home is unknown or no folder, or root owns it.
std::optional<Owner> homeOwnerToGive();

// Gives the open file or folder this owner and group where it has others; true when it then has
// them, else false with errno set. The owner is given before the mode: a change of owner clears
// the set-user and set-group bits.
bool giveOwner (int fd, uid_t uid, gid_t gid);

// Opens `folder`, the home itself or a folder below it, one level at a time from the home down,
// never through a link below the home (the home itself may be one, as HOME may name a link).
// With `makeFor`, each missing level is made and given that owner (a level that was there keeps
// its own); a level that cannot be given stays the process's, and the walk goes on. The open
// descriptor, to close; -1 with errno where a level is a link or no folder (ELOOP, ENOTDIR), is
// missing or could not be made, or `folder` does not lie at or below `home`.
int openFolderBelowHome (const juce::File& home, const juce::File& folder, const Owner* makeFor = nullptr);
} // namespace taliq::platform
