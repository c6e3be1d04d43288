/*
 * Keeps the cabinet equaliser's plain float ranges in one fixed table and answers lookups and
 * clamps against it. plainFieldRangeFor finds a range by comparing names in table order, and the
 * by-name clampPlainField builds on it. A value whose name has no entry comes back untouched.
 * Clamping sends NaN to the reset value and pins every other value, infinities included, to the
 * nearest bound.
 */
#include "processor/PlainFieldRanges.h"

#include <cmath>

namespace taliq
{
// The cabinet equaliser's knobs: low cut, low shelf, ten peaking bands, high shelf, high cut.
// Frequencies in Hz, Q, widths in octaves, gains in dB.
static const std::array<PlainFieldRange, 40> ranges
{{
    //  name         lowest   highest   reset
    { "myHP_f",      20.0f,   20000.0f, 20.0f    },
    { "myHP_q",      0.1f,    4.0f,     0.7f     },

    { "myLS_f",      20.0f,   20000.0f, 500.0f   },
    { "myLS_q",      0.1f,    4.0f,     0.7f     },
    { "myLS_g",      -36.0f,  36.0f,    0.0f     },

    { "myEQ01_f",    20.0f,   20000.0f, 200.0f   },
    { "myEQ01_o",    0.1f,    10.0f,    1.0f     },
    { "myEQ01_g",    -36.0f,  36.0f,    0.0f     },
    { "myEQ02_f",    20.0f,   20000.0f, 400.0f   },
    { "myEQ02_o",    0.1f,    10.0f,    1.0f     },
    { "myEQ02_g",    -36.0f,  36.0f,    0.0f     },
    { "myEQ03_f",    20.0f,   20000.0f, 1000.0f  },
    { "myEQ03_o",    0.1f,    10.0f,    1.0f     },
    { "myEQ03_g",    -36.0f,  36.0f,    0.0f     },
    { "myEQ04_f",    20.0f,   20000.0f, 2000.0f  },
    { "myEQ04_o",    0.1f,    10.0f,    1.0f     },
    { "myEQ04_g",    -36.0f,  36.0f,    0.0f     },
    { "myEQ05_f",    20.0f,   20000.0f, 3000.0f  },
    { "myEQ05_o",    0.1f,    10.0f,    1.0f     },
    { "myEQ05_g",    -36.0f,  36.0f,    0.0f     },
    { "myEQ06_f",    20.0f,   20000.0f, 4000.0f  },
    { "myEQ06_o",    0.1f,    10.0f,    1.0f     },
    { "myEQ06_g",    -36.0f,  36.0f,    0.0f     },
    { "myEQ07_f",    20.0f,   20000.0f, 5000.0f  },
    { "myEQ07_o",    0.1f,    10.0f,    1.0f     },
    { "myEQ07_g",    -36.0f,  36.0f,    0.0f     },
    { "myEQ08_f",    20.0f,   20000.0f, 6000.0f  },
    { "myEQ08_o",    0.1f,    10.0f,    1.0f     },
    { "myEQ08_g",    -36.0f,  36.0f,    0.0f     },
    { "myEQ09_f",    20.0f,   20000.0f, 7000.0f  },
    { "myEQ09_o",    0.1f,    10.0f,    1.0f     },
    { "myEQ09_g",    -36.0f,  36.0f,    0.0f     },
    { "myEQ10_f",    20.0f,   20000.0f, 8000.0f  },
    { "myEQ10_o",    0.1f,    10.0f,    1.0f     },
    { "myEQ10_g",    -36.0f,  36.0f,    0.0f     },

    { "myHS_f",      20.0f,   20000.0f, 5000.0f  },
    { "myHS_q",      0.1f,    4.0f,     0.7f     },
    { "myHS_g",      -36.0f,  36.0f,    0.0f     },

    { "myLP_f",      20.0f,   20000.0f, 20000.0f },
    { "myLP_q",      0.1f,    4.0f,     0.7f     },
}};

// Returns the table itself, in the listed order, for callers that walk every plain setting.
const std::array<PlainFieldRange, 40>& plainFieldRanges()
{
    return ranges;
}

const PlainFieldRange* plainFieldRangeFor (juce::StringRef name)
{
    // A linear search over the 40 names; the table holds each name once, so the first match is the
    // only one.
    for (const auto& range : ranges)
        if (name == juce::StringRef (range.name))
            return &range;

    return nullptr;
}

float clampPlainField (const PlainFieldRange& range, float value) noexcept
{
    // NaN compares false against both bounds, so without this check it would pass through the
    // comparisons below unchanged.
    if (std::isnan (value))
        return range.reset;

    // For example, myEQ01_g given 50 gives 36, and given -infinity gives -36; a value already
    // inside the range is returned as it is.
    return value < range.lowest ? range.lowest : (value > range.highest ? range.highest : value);
}

float clampPlainField (juce::StringRef name, float value)
{
    const auto* range = plainFieldRangeFor (name);
    // A name without a range leaves the value unchanged, NaN included.
    return range != nullptr ? clampPlainField (*range, value) : value;
}
} // namespace taliq
