/*
 * Provides home and Documents lookups that give an empty File when the home is unknown, folder
 * creation only inside an existing home, a steady millisecond clock that tests can replace, the C
 * library's random generator, and a saturating text-to-int. makeFolderInHome leaves it to
 * openFolderBelowHome to hand each level to the home's owner, and otherwise uses JUCE's
 * createDirectory. The test clock is shared state behind a mutex, and an atomic flag lets the
 * normal path skip the lock.
 */
#include "platform/Platform.h"

#include "platform/Files.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <mutex>

#include <unistd.h>

namespace taliq::platform
{
bool isExistingFolder (const juce::File& path)
{
    return path.isDirectory();
}

juce::File userHome()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // A relative or empty path counts as no home, so callers never build paths from it.
    return juce::File::isAbsolutePath (home.getFullPathName()) ? home : juce::File();
}

juce::File documentsFolder()
{
    if (userHome() == juce::File())
        return {};

    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File childOf (const juce::File& folder, const juce::String& relativeName)
{
    return folder == juce::File() ? juce::File() : folder.getChildFile (relativeName);
}

bool makeFolderInHome (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;

    const auto home = userHome();

    if (home == juce::File() || ! home.isDirectory() || folder == juce::File())
        return false;

    // Run as root in another user's home, each level made there is given to the home's owner.
    // Past a link below the home the folder is made as anywhere else, and nothing is given.
    if (const auto owner = homeOwnerToGive(); owner.has_value() && folder.isAChildOf (home))
    {
        // Where this walk fails, for example at a link below the home, the code falls through to
        // createDirectory, and the folder stays the process's.
        if (const int made = openFolderBelowHome (home, folder, &*owner); made >= 0)
        {
            ::close (made);
            return true;
        }
    }

    return folder.createDirectory().wasOk();
}

namespace
{
    std::mutex clockMutex;
    std::function<uint64_t()> testClock;
    // Stored under the mutex after testClock, so a reader that loads true finds the function set.
    std::atomic<bool> hasTestClock { false };
} // namespace

uint64_t millisecondCounter()
{
    if (hasTestClock.load (std::memory_order_acquire))
    {
        const std::lock_guard<std::mutex> lock (clockMutex);
        // Checked again under the lock, since the clock may have been cleared between loading the
        // flag and taking the lock.
        if (testClock)
            return testClock();
    }

    using namespace std::chrono;
    return (uint64_t) duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
}

void setMillisecondClockForTesting (std::function<uint64_t()> clock)
{
    const std::lock_guard<std::mutex> lock (clockMutex);
    testClock = std::move (clock);
    hasTestClock.store (static_cast<bool> (testClock), std::memory_order_release);
}

void seedRandomNumbers (unsigned int seed)
{
    std::srand (seed);
}

int nextRandomNumber()
{
    return std::rand();
}

int textToInt (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    int64_t value = 0;
    // One past INT_MAX, so a clamped negative still reaches INT_MIN: "-2147483648" gives
    // -2147483648, while "99999999999" stops at 2147483648 and clamps to 2147483647.
    constexpr int64_t limit = (int64_t) std::numeric_limits<int>::max() + 1;

    while (*p >= '0' && *p <= '9')
    {
        // Clamping at each digit keeps value * 10 inside int64_t however many digits follow.
        value = std::min (limit, value * 10 + (int64_t) (*p - '0'));
        ++p;
    }

    if (negative)
        value = -value;

    return (int) juce::jlimit<int64_t> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}
} // namespace taliq::platform
