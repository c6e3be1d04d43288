#pragma once

// What taliq-render removes when a signal stops it.
//
// The audio is written into a file with no name until it is whole, which no stop can leave behind.
// Where the file system has no such files (vfat, exFAT, some network file systems) it is written
// under a hidden name instead, and so is the tool's scratch bundle: a signal whose default is to end
// the tool (Ctrl-C, Ctrl-\, a kill, the terminal closing, an alarm, a user signal, a limit on its CPU
// time, a profiling timer, a power failure, a real-time signal, an abort: every one but SIGKILL,
// which cannot be caught, the C library's own real-time signals 32 and 33, which no program can
// catch (32 ends the tool, 33 from another program is passed over), and SIGPIPE) removes every
// file and folder the tool made and has not yet put in place or cleared away, then ends the tool by
// that same signal. SIGPIPE is left as it is: it can come only when the report is flushed, when the
// audio file is whole and in place. A signal the tool was started to ignore (SIGHUP under nohup)
// stays ignored. A stop that comes while a step is held (below), on whatever thread, waits for it.

#include <string>

#include <signal.h>
#include <sys/stat.h>

namespace taliq::render
{
// As the first process of its PID namespace (a container's, started without an init) the tool is
// sent no signal it has not caught: the system drops the rest, so a stop would not stop it. There
// its handlers are put in place from the start, and a stop ends it with the exit status a shell
// gives a stop by that signal (128 and its number), as the system drops the signal raised again too.
// Elsewhere they are put in place at the first held step, and a stop ends it by the signal itself.
// Called before anything else of the tool's runs (TaliqRender.cpp), before the shared libraries'
// constructors and static objects: it relies on the C library's calls alone.
void catchStopsFromTheStart();

// Holds a step while it lives: a file made and armed inside it, given its name in two steps, or
// copied into another, cannot be left behind or cut by a stop that comes between. Every signal that
// can be held back is held on this thread; a stop the system hands to any other thread (the tool's
// second thread, JUCE's, the instrument's) waits for the step's end and then ends the tool, after
// removing what is armed. A step cannot begin once a stop is ending the tool. A stop the step
// raises itself (a fault in it, an abort of the tool's own on its thread) cannot wait for it: it
// ends the tool at once, what is armed removed.
class SignalsHeldBack
{
public:
    SignalsHeldBack();
    ~SignalsHeldBack();

private:
    sigset_t before {};
};

// Arms the removal of an entry the tool has just made, should a stop come: `name` in the open
// folder `folder` (AT_FDCWD for a path), a file or an empty folder. The folder must stay open while
// it is armed: a folder moved or renamed meanwhile is still the one it is removed from. The number
// to disarm it by, or -1 when no more can be armed. The last armed goes first, so a folder armed
// before what is in it is emptied before it is removed.
int removeOnStop (int folder, const std::string& name, bool isFolder);

// Arms the return of the room a reservation in the open file `file` takes past its end, should a
// stop end the tool, with the times of `untouched` (its status before the reservation) where nothing
// of it is written while this is armed; the number to disarm it by (keepOnStop), or -1 when no more
// can be armed. The file must stay open while it is armed.
int giveBackRoomOnStop (int file, const struct stat* untouched);

// The removal or return is no longer needed: the entry is in place, or removed already.
void keepOnStop (int armed);

// Whether a stop came during the steps held now, and will end the tool when they end.
bool aStopIsWaiting();
} // namespace taliq::render
