#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace taliq::platform
{
// The whole content of a regular file of at most `maxBytes` bytes, links followed. Nothing for
// anything else: a missing path, a folder, a device, a pipe or a socket, a file that cannot be
// opened or read, or one larger than `maxBytes`. Neither the open nor the reads ever wait on a
// pipe or a device, and no more than `maxBytes` + 1 bytes are read, however large the file is
// or grows while it is read.
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, int64_t maxBytes);
} // namespace taliq::platform
