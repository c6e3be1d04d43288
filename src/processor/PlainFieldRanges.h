#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace taliq
{
/**
    The values a plain float setting's control offers. Plain settings are not host parameters, so
    nothing else holds them in range: whatever reads them from outside (a host state, a preset
    text) passes each through clampPlainField before it is stored, and the filter designs, delay
    lengths and gains they reach only ever see values their controls could have set.
*/
struct PlainFieldRange
{
    const char* name;   // the setting's member, host-state attribute and preset key, e.g. "myEQ01_g"
    float lowest;
    float highest;
    float reset;        // the control's double-click value, taken for a value that is no number
};

/** The values a plain whole-number setting can play with: outside them a host state or a preset
    falls back to a value of its own instead. */
struct PlainIntRange
{
    int32_t lowest;
    int32_t highest;
};

inline constexpr PlainIntRange guitarTypeRange { 1, 5 };
inline constexpr PlainIntRange channelRange { 1, 16 };
inline constexpr PlainIntRange voiceCountRange { 1, 32 };

/** Every plain float setting with a range, the cabinet equaliser's bands in order. */
const std::array<PlainFieldRange, 40>& plainFieldRanges();

/** The range of the named setting, or nullptr for a name without one. */
const PlainFieldRange* plainFieldRangeFor (juce::StringRef name);

/** The value held inside the range: NaN takes the reset value, anything else is clamped. */
float clampPlainField (const PlainFieldRange& range, float value) noexcept;

/** The value held inside the named setting's range; a name without a range returns the value
    unchanged. */
float clampPlainField (juce::StringRef name, float value);
} // namespace taliq
