#pragma once

// Running a program to its end, and telling how it ended. JUCE's ChildProcess cannot tell a program
// a signal ended: its isRunning takes the program's status from the system and keeps the exit code
// only of one that exited, and getExitCode then gives 0. A render that printed its report and
// crashed passed for one that worked.

#include <juce_core/juce_core.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace taliq::bench
{
// How a program run to its end ended, and what it wrote.
struct ChildRun
{
    juce::String output;         // standard output and error together
    bool started = false;        // else `output` holds the reason
    int allowedMilliseconds = 0;
    bool timedOut = false;       // it had not ended in the time allowed, and was killed
    int exitCode = -1;           // where it exited
    int signal = 0;              // where a signal ended it (SIGKILL where it timed out)

    bool exitedWith (int code) const { return started && ! timedOut && signal == 0 && exitCode == code; }

    // A shell's exit status for it: its exit code, or 128 and the signal's number.
    int shellStatus() const { return signal != 0 ? 128 + signal : exitCode; }

    // How it ended, after the program's name: "exited with 3", "was ended by signal 11
    // (Segmentation fault)", "did not end in 60000 ms and was killed", "could not be started: ...".
    juce::String howItEnded() const
    {
        if (! started)
            return "could not be started: " + output;

        if (timedOut)
            return "did not end in " + juce::String (allowedMilliseconds) + " ms and was killed";

        if (signal != 0)
            return "was ended by signal " + juce::String (signal) + " (" + juce::String (::strsignal (signal)) + ")";

        return "exited with " + juce::String (exitCode);
    }
};

// Runs the command (the program, found as a shell finds it, and its arguments) with the standard
// input, the environment and the signal settings of this process, reading what it writes until it
// ends; a program that has not ended within `milliseconds` is killed.
inline ChildRun runToTheEnd (const juce::StringArray& command, int milliseconds)
{
    ChildRun run;
    run.allowedMilliseconds = milliseconds;

    std::vector<std::string> arguments;
    std::vector<char*> argv;

    for (const auto& argument : command)
        arguments.push_back (argument.toStdString());

    for (auto& argument : arguments)
        argv.push_back (argument.data());

    argv.push_back (nullptr);

    int pipeEnds[2];

    if (command.isEmpty() || ::pipe2 (pipeEnds, O_CLOEXEC) != 0)
    {
        run.output = command.isEmpty() ? juce::String ("no command") : juce::String (std::strerror (errno));
        return run;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDERR_FILENO);

    pid_t child = 0;
    const auto spawned = ::posix_spawnp (&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    ::close (pipeEnds[1]);

    if (spawned != 0)
    {
        ::close (pipeEnds[0]);
        run.output = std::strerror (spawned);
        return run;
    }

    run.started = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    const auto millisecondsLeft = [deadline]
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();
        return (int) juce::jlimit ((decltype (left)) 0, (decltype (left)) 1000, left);
    };

    // Until the program and whatever it started have closed the pipe, or the time is up.
    juce::MemoryOutputStream written;
    char bytes[4096];

    for (bool open = true; open;)
    {
        pollfd waiting { pipeEnds[0], POLLIN, 0 };
        const auto ready = ::poll (&waiting, 1, millisecondsLeft());

        if (ready < 0 && errno == EINTR)
            continue;

        if (ready == 0 && std::chrono::steady_clock::now() >= deadline)
            break;

        if (ready > 0)
        {
            const auto got = ::read (pipeEnds[0], bytes, sizeof (bytes));

            if (got > 0)
                written.write (bytes, (size_t) got);
            else if (got == 0 || errno != EINTR)
                open = false;
        }
    }

    ::close (pipeEnds[0]);
    run.output = written.toString();

    for (int status = 0;;)
    {
        const auto ended = ::waitpid (child, &status, WNOHANG);

        if (ended == child && WIFEXITED (status))
        {
            run.exitCode = WEXITSTATUS (status);
            return run;
        }

        if (ended == child && WIFSIGNALED (status))
        {
            run.signal = WTERMSIG (status);
            return run;
        }

        if (ended < 0 && errno != EINTR)
        {
            run.output << "\n(its end could not be read: " << std::strerror (errno) << ")";
            return run;
        }

        if (ended == 0 && std::chrono::steady_clock::now() >= deadline && ! run.timedOut)
        {
            run.timedOut = true;
            ::kill (child, SIGKILL);
        }

        if (ended == 0)
            ::usleep (1000);
    }
}
} // namespace taliq::bench
