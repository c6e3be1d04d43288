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

// The user's Documents folder.
juce::File documentsFolder();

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
