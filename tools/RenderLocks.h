#pragma once

// Which locks on a file taliq-render waits for before it writes its audio into that file itself.
//
// A render that writes into an existing file takes the file's lock (flock), so that two renders
// into one file take turns. A lock held for the render is not another writer: one that the program
// that started it holds, or a program further up its line of callers (a script that runs
// `flock take.wav taliq-render ...`, with or without -o, or through a shell), and one on a
// descriptor the render was handed (`exec 3<>take.wav; flock 3; taliq-render --out /dev/fd/3`).
// The render goes on beside such a lock; it waits only for a lock that another program holds,
// shared or exclusive.

#include <juce_core/juce_core.h>

namespace taliq::render
{
// Waits, saying so on the error output, until no other program holds a lock on the open file
// `file`; takes the lock where it can (where none is held for the render: a lock held for it
// already keeps others out, and the render's own descriptor could never be given it beside that
// one). `shownTarget` names the file in the message. The signals are not held meanwhile, so a
// Ctrl-C still ends the tool. A file system without locks, or a system without /proc, is waited on
// as a plain flock waits.
void waitForOtherWriters (int file, const juce::String& shownTarget);
} // namespace taliq::render
