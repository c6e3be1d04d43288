#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

// The few operating-system services the instrument calls directly, behind one small layer so
// they behave the same on every platform and tests can stand in for the clock.
namespace taliq::platform
{
// True when something exists at the path and it is a folder.
bool isExistingFolder (const juce::File& path);

// The user's home as JUCE finds it (HOME, else the user database's entry); none (an empty File)
// where it is unknown: HOME unset for a user the database has no entry for, or HOME set empty.
juce::File userHome();

// The user's Documents folder; none where the home is unknown, for which JUCE names "/Documents".
juce::File documentsFolder();

// The file or folder of this relative name in `folder`; none in none, as juce::File().getChildFile
// ("x") is "/x", at the root.
juce::File childOf (const juce::File& folder, const juce::String& relativeName);

// Makes the folder, with the missing ones above it, for the instrument's own files, but only where
// the user's home is known and an existing folder: JUCE's recursive createDirectory would make
// "/nonexistent/Documents/..." for a home that is not there (as root), or "/Documents/..." from an
// unknown home. Run as root in another user's home, the levels made there are the home owner's
// (homeOwnerToGive, openFolderBelowHome). True when the folder is there at the end.
bool makeFolderInHome (const juce::File& folder);

// Milliseconds of the wall clock from an arbitrary start, for the message thread (random seeds).
// Monotonic. The note stamps count audio samples instead.
uint64_t millisecondCounter();

// Replaces the clock for tests; an empty function restores the system clock.
void setMillisecondClockForTesting (std::function<uint64_t()> clock);

// The C library's generator: seeds it, and draws the next number (0 to RAND_MAX). One generator
// for the whole process, for the message thread's few random edits.
void seedRandomNumbers (unsigned int seed);
int nextRandomNumber();

// Text to integer as the C library's atoi reads it: leading blanks skipped, an optional sign,
// then decimal digits up to the first other character; 0 when no digit follows. Values that do
// not fit an int saturate instead of overflowing.
int textToInt (const juce::String& text);
} // namespace taliq::platform
