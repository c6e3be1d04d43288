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

// Room in the open file `into`, whose status is `before`, for a copy of `length` bytes over it,
// before its first byte is overwritten: reserved where the file system can; where it cannot
// (exFAT through FUSE), the free room any user may take must hold what the file grows by. Where an
// overwrite takes new blocks rather than the file's own (btrfs without no-copy-on-write, blocks
// shared with another file or a snapshot, compressed blocks), a reservation over the old blocks
// promises nothing: the free room must hold the whole copy, and a margin for the file system's own
// records. 0, or the errno (ENOSPC when there is too little room); a reservation that fails part
// way gives back what it took past the file's end, so that the file takes no more of the disk than
// before. Allocates nothing.
int roomFor (int into, const struct stat& before, off_t length);

// Gives back what the open file `file` holds past its end (a reservation), as a truncate to its own
// length does, and gives it back the times of `untouched` (its status before the reservation) where
// nothing of it was written since; only calls a signal handler may make.
void giveBackRoom (int file, const struct stat* untouched = nullptr);

// Copies the first `length` bytes of `from` over the start of `into`, through `buffer`, and cuts
// `into` to that length, then puts it on the disk; 0 when it all worked, else the errno of the first
// step that failed. Allocates nothing.
int copyOver (int from, int into, off_t length, std::vector<char>& buffer);
} // namespace taliq::render
