#include "tone/NoiseFilters.h"

// The noise-mode comb. Teeth: slot, multiple of the glide base c, gain in dB; all 0.1 octave wide.

namespace
{
using namespace filterSpec;
} // namespace

constexpr FilterSpec combLowPass = lowPass (52, 1600, 1);
constexpr FilterSpec combSweepPeak = peak (35, 300, 0.4f, 16); // 300 Hz at the start ...
constexpr float combSweepDropHz = 200.0f;                      // ... 100 Hz after D seconds
constexpr FilterSpec combUpperBodyPeak = peak (34, 3500, 0.4f, 16);

constexpr float combToothOctaves = 0.1f;

constexpr std::array<CombTooth, 8> combUpperTeeth { {
    { 12, 16, 6 }, { 11, 15, 6.6f }, { 10, 14, 7.2f }, { 9, 13, 7.8f },
    { 8, 12, 8.4f }, { 7, 11, 9 }, { 6, 10, 9.6f }, { 5, 9, 10.2f },
} };

constexpr std::array<CombTooth, 8> combLowerTeeth { {
    { 33, 8, 10.8f }, { 32, 7, 11.4f }, { 31, 6, 14.35f }, { 30, 5, 15.4f },
    { 29, 4, 19.2f }, { 28, 3, 21.2f }, { 27, 2, 27 }, { 26, 1, 25.2f },
} };

constexpr FilterSpecList<5> combFixedPeaks {
    peak (4, 460, 0.5f, 7),
    peak (3, 8000, 0.2f, 11.5f),
    peak (2, 382, 0.24f, 13),
    peak (1, 397, 1.75f, 13.6f),
    peak (0, 1200, 0.2f, 14),
};

constexpr std::array<int, 24> harmonicCombProcessingOrder {
    52, 35, 34, 12, 11, 10, 9, 8, 7, 6, 5, 33, 32, 31, 30, 29, 28, 27, 26, 4, 3, 2, 1, 0
};
