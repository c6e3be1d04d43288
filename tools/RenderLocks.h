#pragma once

// Which locks on a file taliq-render waits for before it writes its audio into that file itself.
//
// A render that writes into an existing file takes the file's locks of both kinds, so that two
// renders into one file take turns, and programs that lock it either way wait for the render: a
// flock, and a write lock of its open file (an OFD lock, fcntl's F_OFD_SETLK), which meets the
// programs that lock with fcntl or lockf (and NFS, which turns a flock into one of those). A lock
// held for the render is not another writer: one that the program that started it holds, or a
// program further up its line of callers (a script that runs `flock take.wav taliq-render ...`,
// with or without -o, through a shell, or as another user through sudo), and one on a descriptor
// the render was handed (`exec 3<>take.wav; flock 3; taliq-render --out /dev/fd/3`). The render
// goes on beside such a lock; it waits only for a lock that another program holds, shared or
// exclusive, of either kind. Renders started under a caller's lock of one kind still take turns by
// their locks of the other; under a caller holding locks of both kinds they cannot.

#include <juce_core/juce_core.h>

namespace taliq::render
{
// What waiting for the file's other writers came to.
struct Turn
{
    // It waited for another program's lock: what holds the name may have changed meanwhile.
    bool waited = false;
    // Why the render will not write into the file (a lock it could not tell from one held for it
    // was still there when its wait ran out); empty when it may write.
    juce::String givenUp;
};

// Waits, saying so on the error output, until no other program holds a lock on the open file
// `file` (open to write); takes the file's locks where it can (where none of that kind is held for
// the render: a lock held for it already keeps others out, and the render's own descriptor could
// never be given one beside it). They are let go as `file` is closed. `shownTarget` names the file
// in what it says. The signals are not held meanwhile, so a Ctrl-C still ends the tool. A file
// system without locks of a kind is written without them; a system without /proc is waited on as a
// plain lock waits.
Turn waitForOtherWriters (int file, const juce::String& shownTarget);
} // namespace taliq::render
