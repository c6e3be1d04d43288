#pragma once

// Which locks on a file taliq-render waits for before it writes its audio into that file itself.
//
// A render that writes into an existing file takes the file's locks of both kinds, so that two
// renders into one file take turns, and programs that lock it either way wait for the render: a
// flock, and a write lock of its open file (an OFD lock, fcntl's F_OFD_SETLK), which meets the
// programs that lock with fcntl or lockf (and NFS, which turns a flock into one of those). Both are
// only tried; while either is kept out the render holds neither, so that no two writers can each
// hold one kind and wait for the other. A lock held for the render is not another writer: one that
// the program that started it holds, or a program further up its line of callers, up to the first
// process of its PID namespace (a script that runs `flock take.wav taliq-render ...`, with or
// without -o, through a shell, or as another user through sudo; a container's first process), and
// one on a descriptor the render was handed (`exec 3<>take.wav; flock 3; taliq-render --out
// /dev/fd/3`). The render goes on beside such a lock; it waits as long as it takes for a lock that
// another program holds for sure, shared or exclusive, of either kind (its holder a live process
// outside the line of callers). A lock it cannot tell from one held for it (no live holder named,
// beside a caller whose open files it may not look into, or in a PID namespace of its own; a holder
// where /proc hides some callers; a holder it cannot see at all) is waited for a bounded while
// only, counted from the first look that finds one, beside another program's lock too, since a
// caller's lock would never be let go. Renders started under a caller's lock of one kind still
// take turns by their locks of the other; under a caller holding locks of both kinds they cannot.

#include <juce_core/juce_core.h>

namespace taliq::render
{
// What waiting for the file's other writers came to.
struct Turn
{
    // It waited for a lock (another program's, or one it could not tell): what holds the name may
    // have changed meanwhile.
    bool waited = false;
    // Why the render will not write into the file (a lock it could not tell from one held for it
    // was still there when its wait ran out); empty when it may write.
    juce::String givenUp;
};

// Waits, saying so on the error output, until no other program holds a lock on the open file
// `file` (open to write); takes the file's locks where it can (where none of that kind is held for
// the render: a lock held for it already keeps others out, and the render's own descriptor could
// never be given one beside it). They are let go as `file` is closed. Gives up, holding none, where
// a lock it cannot tell from one held for it is still there after 10 s. `shownTarget` names the
// file in what it says. The signals are not held meanwhile, so a Ctrl-C still ends the tool. A file
// system without locks of a kind is written without them; without /proc no lock can be told, and
// a busy one is waited for the bounded while.
Turn waitForOtherWriters (int file, const juce::String& shownTarget);
} // namespace taliq::render
