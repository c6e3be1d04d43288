#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's pictures come from the plug-in library's embedded PNG resources, named after their
// files with the dot as an underscore ("taliq_bg_1_png"). No picture is read from disk.
namespace taliq::editor
{
// Where a resource's bytes are found: its data and byte count, or null when there is none.
using ResourceLookup = const char* (*) (const char* resourceName, int& byteCount);

// The decoded picture of a resource through JUCE's image cache; a null image when the resource is
// missing or its bytes do not decode, which every drawing call then skips.
juce::Image embeddedImage (const char* resourceName);

// Replaces the lookup and returns the one in use; tests feed undecodable bytes through it.
ResourceLookup setResourceLookup (ResourceLookup lookup);
} // namespace taliq::editor
