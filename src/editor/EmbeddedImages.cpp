/*
 * Turns an embedded resource name into a decoded picture through a swappable lookup function,
 * which defaults to the compiled-in binary data; setResourceLookup installs another and returns
 * the old one so it can be put back.
 */
#include "editor/EmbeddedImages.h"

#include <BinaryData.h>

namespace taliq::editor
{
namespace
{
const char* builtInResource (const char* resourceName, int& byteCount)
{
    return BinaryData::getNamedResource (resourceName, byteCount);
}

ResourceLookup currentLookup = builtInResource;
} // namespace

juce::Image embeddedImage (const char* resourceName)
{
    int byteCount = 0;
    const auto* data = currentLookup (resourceName, byteCount);

    if (data == nullptr || byteCount <= 0)
        return {};

    return juce::ImageCache::getFromMemory (data, byteCount);
}

ResourceLookup setResourceLookup (ResourceLookup lookup)
{
    auto previous = currentLookup;
    // A null argument restores the built-in lookup.
    currentLookup = lookup != nullptr ? lookup : builtInResource;
    return previous;
}
} // namespace taliq::editor
