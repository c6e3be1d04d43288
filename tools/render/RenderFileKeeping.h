#pragma once

// What a file taliq-render replaces keeps: its mode, owner and group, its access list, every
// extended attribute, its settings (lsattr's flags) and its project id (lsattr -p), and its inode
// itself where the new file cannot be made the same.
//
// A finished render takes an existing file's place by a rename, which leaves nothing cut off
// whatever happens. The new file is first given all the old one had; where that cannot be done (the
// user may not give it the old owner or group, an attribute, the access list, a setting or the
// project id cannot be set, the old file's settings cannot be read, the old file has other names,
// its folder lets no name be removed or takes no file of another project), the audio is written
// into the old file itself, as a shell redirect writes, so that it keeps its inode, owner, links
// and attributes.

#include <optional>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

namespace taliq::render
{
// Gives the open file `file` the mode, owner, group, access list, extended attributes, settings and
// project id of the file `old` (open, O_PATH will do) whose status is `oldStatus`; true when the two
// are then the same in all of them. Nothing is set by a path: only the descriptors are used (the old
// file's attributes, settings and project id read through its /proc/self/fd link, which the system
// follows to the file itself).
bool giveItAllItHad (int file, int old, const struct stat& oldStatus);

// A file's inode flags (FS_IOC_GETFLAGS, as lsattr shows them), the file held by any descriptor
// (O_PATH will do), which is opened to read through its link to ask, without waiting on another
// program's lease; 0 where its file system keeps none; none where it cannot be opened or read.
std::optional<int> flagsOf (int file);

// Gives the open file `file` the settings among the inode flags (lsattr's: no dump, no access
// times, synchronous, no copy-on-write, compression and the like) that the file `old` (open, O_PATH
// will do) has now, and takes away those it lacks, as a folder gives them to every file made in it;
// true when the two then have the same settings. False where the old file's cannot be read (the
// user may not read it): they are unknown. The file system's own bookkeeping among the flags
// (extents, inline data, encryption) is not a setting, and append-only or immutable would stop the
// audio: neither is given. The project id (which project quotas count the file in, 0 where the file
// system keeps none) is given with them and counts as they do: false where the user may not change
// it. Some settings take only on an empty file (no copy-on-write), so a new file is given them as
// soon as it is made, and again once it is whole.
bool giveItsSettings (int file, int old);

// Whether an open folder lets no name in it be removed or replaced (append-only or immutable).
bool letsNoNameGo (int folder);

// Gives the open file `into`, whose length is `oldLength`, the first `length` bytes of `from` by
// sharing their blocks (a clone), where the file system can share blocks between files (btrfs, XFS
// with reflink): no byte is copied, and nothing counts room for it beyond what the audio takes
// already, whatever counts it (the free room, a quota group, a user's or a project's quota). The
// audio's last, partial block can be shared only at the file's end: the old bytes past the audio's
// end go first, and where it still cannot be shared it is written, through `buffer`. The file is then
// cut to that length and put on the disk. 0 when it all worked; else the errno, with `touched` false
// where the file system refused the first clone outright and the file is as it was, true where that
// clone was cut short (no room, an I/O error) or a later step failed, and the file may hold some of
// the new audio. Allocates nothing.
int cloneOver (int from, int into, off_t length, off_t oldLength, std::vector<char>& buffer, bool& touched);

// Whether the disk the open file `file` (O_PATH will do) is on is one that can share blocks between
// files (btrfs, XFS), so that a file there may take another's blocks by a clone.
bool mayShareBlocks (int file);

// Whether a copy of `length` bytes over the start of the open file `into` writes some of them into
// new blocks rather than the file's own (btrfs without no-copy-on-write, blocks shared with another
// file or a snapshot, compressed blocks): a reservation over the old blocks then promises nothing,
// and the room must be counted. btrfs counts blocks as taken only once what took them is committed,
// which the audio's own file may not be yet, so such a disk is synced here first, before the step
// that counts its room: 0, or the errno of the sync.
int syncWhereRoomIsCounted (int into, off_t length);

// Room in the open file `into`, whose status is `before`, for a copy of `length` bytes over it,
// before its first byte is overwritten: reserved where the file system can; where it cannot
// (exFAT through FUSE), the free room any user may take must hold what the file grows by. Where an
// overwrite takes new blocks rather than the file's own (see syncWhereRoomIsCounted, which comes
// first), a reservation over the old blocks promises nothing: the free room must hold the whole copy,
// and a margin for the file system's own records, and so must the quotas that count the file (its
// owner's, group's and project's) where the user may read them. 0, or the errno (ENOSPC when there
// is too little room, EDQUOT when a quota leaves too little); a reservation that fails part way gives
// back what it took past the file's end, so that the file takes no more of the disk than before.
// Allocates nothing.
int roomFor (int into, const struct stat& before, off_t length);

// Gives back what the open file `file` holds past its end (a reservation), and gives it back the
// times of `untouched` (its status before the reservation) where nothing of it was written since;
// the blocks it shares with another file (a reflinked copy) stay shared. Only calls a signal handler
// may make.
void giveBackRoom (int file, const struct stat* untouched = nullptr);

// Copies the first `length` bytes of `from` over the start of `into`, through `buffer`, and cuts
// `into` to that length, then puts it on the disk; 0 when it all worked, else the errno of the first
// step that failed. Allocates nothing.
int copyOver (int from, int into, off_t length, std::vector<char>& buffer);
} // namespace taliq::render
