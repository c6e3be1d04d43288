#pragma once

// Home values of the cabinet equaliser's ten peaking bands, to which its reset puts them back and
// about which a non-relative randomise scatters them. They differ from the bands' start-up values.
namespace taliq::tables
{
inline constexpr int numCabinetPeakBands = 10;

// Band:                                                       01     02      03      04      05      06      07      08      09      10
inline constexpr float cabinetHomeFrequencies[numCabinetPeakBands] { 400.0f, 500.0f, 1000.0f, 2000.0f, 2500.0f, 3000.0f, 3500.0f, 4000.0f, 5000.0f, 7000.0f };

inline constexpr float cabinetHomeWidth = 0.7f;   // octaves, every band
inline constexpr float cabinetHomeGain = 0.0f;    // dB, every band
} // namespace taliq::tables
