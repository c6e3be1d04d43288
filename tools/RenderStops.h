#pragma once

// What taliq-render removes when a signal stops it.
//
// A signal whose default is to end the tool (Ctrl-C, Ctrl-\, a kill, the terminal closing, an alarm,
// a user signal, a limit on its CPU time, a profiling timer) removes every file and folder the tool
// made and has not yet put in place or cleared away, then ends the tool by that same signal: a
// stopped render leaves nothing behind. SIGPIPE is left as it is: it can come only when the report is
// flushed, when the audio file is whole and in place. A signal the tool was started to ignore (SIGHUP
// under nohup) stays ignored.

#include <string>

#include <signal.h>

namespace taliq::render
{
// Holds the stopping signals back on this thread while it lives: a file made and armed inside it
// cannot be left behind by a signal that comes between the two.
class StopsHeldBack
{
public:
    StopsHeldBack();
    ~StopsHeldBack();

private:
    sigset_t before {};
};

// Arms the removal of a file (or an empty folder) the tool has just made, should a stop come; the
// number to disarm it by, or -1 when no more can be armed. The last armed goes first, so a folder
// armed before what is in it is emptied before it is removed.
int removeOnStop (const std::string& path, bool isFolder);

// The removal is no longer needed: the file is in place, or removed already.
void keepOnStop (int armed);
} // namespace taliq::render
