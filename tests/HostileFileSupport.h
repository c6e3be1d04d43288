#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

// Things put where the instrument reads a file, for the tests that check every reader refuses
// what is no plain file of a sensible size without hanging or crashing.
namespace taliq::test
{
enum class Placement { endlessDevice, namedPipe, folder, overTheLimit, atTheLimit, unreadable, empty, otherText };

struct PlacementCase
{
    const char* what;
    Placement placement;
    bool readable; // the reader takes the file's text
    bool keyed;    // ... and the text holds the keys written into it
};

inline constexpr PlacementCase placementCases[] = {
    { "a link to an endless device", Placement::endlessDevice, false, false },
    { "a named pipe", Placement::namedPipe, false, false },
    { "a folder", Placement::folder, false, false },
    { "a file one byte over the limit", Placement::overTheLimit, false, false },
    { "a file at the limit", Placement::atTheLimit, true, true },
    { "a file without read permission", Placement::unreadable, false, false },
    { "an empty file", Placement::empty, true, false },
    { "a file of other text only", Placement::otherText, true, false },
};

// What a file of other text holds: a first line, a line that is no key and a key of the settings
// file, which no preset kind's reader takes. Short enough for the smallest limit a test sets.
inline constexpr const char* otherText = "header\nLead, take 2\npresetAmpDir=/x/\n";

// The text of a regular file that is no link, else a text saying it is none; never opens a
// device or a pipe.
inline juce::String plainTextOf (const juce::File& file)
{
    struct stat status {};

    if (::lstat (file.getFullPathName().toRawUTF8(), &status) != 0 || ! S_ISREG (status.st_mode))
        return "<no plain file>";

    return file.loadFileAsString();
}

// Why a table passed over its unreadable case: the test ends as skipped with this, after
// checking every other case.
inline constexpr const char* cannotMakeUnreadable = "this test runs as root, which reads any file, and cannot switch "
                                                    "to another user: the case of a file without read permission was "
                                                    "not checked";

// `text`, followed by one padding line that brings it to exactly `size` bytes.
inline juce::String paddedTo (const juce::String& text, int64_t size)
{
    const auto missing = size - (int64_t) text.getNumBytesAsUTF8();
    jassert (missing >= 3);
    return text + "z=" + juce::String::repeatedString ("x", (size_t) (missing - 3)) + "\n";
}

// Puts the placement at `file`; `text` is what a file placement holds (padded for the two at
// the size limit `limit`), except the file of other text, which holds `otherText`.
inline bool place (const juce::File& file, Placement placement, const juce::String& text, int64_t limit)
{
    file.getParentDirectory().createDirectory();
    file.deleteRecursively();
    const auto path = file.getFullPathName().toRawUTF8();

    switch (placement)
    {
        case Placement::endlessDevice: return ::symlink ("/dev/zero", path) == 0;
        case Placement::namedPipe:     return ::mkfifo (path, 0644) == 0;
        case Placement::folder:        return file.createDirectory().wasOk();
        case Placement::overTheLimit:  return file.replaceWithText (paddedTo (text, limit + 1), false, false, nullptr);
        case Placement::atTheLimit:    return file.replaceWithText (paddedTo (text, limit), false, false, nullptr);
        case Placement::unreadable:    return file.replaceWithText (text, false, false, nullptr) && ::chmod (path, 0) == 0;
        case Placement::empty:         return file.create().wasOk();
        case Placement::otherText:     return file.replaceWithText (otherText, false, false, nullptr);
    }

    return false;
}

// Makes a file without read permission unreadable for this thread when `wanted`: root reads any
// file, so while this lives a root thread does its file accesses as the user "nobody" (only the
// file system identity of the calling thread changes, and it comes back at the end). `works` is
// false when the file cannot be made unreadable (root without the right to switch).
class ScopedUnprivilegedFiles
{
public:
    explicit ScopedUnprivilegedFiles (bool wanted)
    {
        if (! wanted || ::geteuid() != 0)
            return;

        switched = true;
        ::setfsgid (nobody);
        ::setfsuid (nobody);
        works = ::setfsuid ((uid_t) -1) == nobody;
    }

    ~ScopedUnprivilegedFiles()
    {
        if (switched)
        {
            ::setfsuid (0);
            ::setfsgid (0);
        }
    }

    bool works = true;

private:
    static constexpr uid_t nobody = 65534;
    bool switched = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedUnprivilegedFiles)
};

// Ends the whole test program when the work it guards has not returned within `limit`, so that
// a read that blocks fails the run at once instead of stalling it. The limit is far above what
// any of the guarded reads takes.
class HangGuard
{
public:
    explicit HangGuard (std::string what, std::chrono::seconds limit = std::chrono::seconds (30))
        : watcher ([this, what = std::move (what), limit]
          {
              std::unique_lock<std::mutex> lock (mutex);

              if (! finishedInTime.wait_for (lock, limit, [this] { return finished; }))
              {
                  std::fprintf (stderr, "\n%s did not return within %d s: ending the test program\n", what.c_str(),
                                (int) limit.count());
                  std::fflush (stderr);
                  std::_Exit (EXIT_FAILURE);
              }
          })
    {
    }

    ~HangGuard()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }

        finishedInTime.notify_one();
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finishedInTime;
    bool finished = false;
    std::thread watcher;

    JUCE_DECLARE_NON_COPYABLE (HangGuard)
};
} // namespace taliq::test
