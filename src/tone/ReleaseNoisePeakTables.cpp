#include "tone/ReleaseNoisePeaks.h"

// One list per string in processing order. Cells: a plain number is constant along the neck;
// tuned (c) is c x downTuningRatio; halves (a, b, c) runs from a at fret 0 to b at fret 12 to c at
// fret 24, halves (a, b, b', c) starts its upper line from b'; line (a, c) is straight over the
// whole neck; sweep (a, b, c) is a frequency curve whose fret-dependent part follows the
// down-tuning. Pass filters take a Q, peaks a bandwidth in octaves.

namespace
{
using namespace fretValue;
using namespace filterSpec;

// String 7 is string 6 with every peak frequency times 0.75 (a tuned constant stays tuned);
// bandwidths, gains, the low-pass and the shelf frequency are string 6's.
constexpr ReleaseNoiseTable withString7 (ReleaseNoiseTable table)
{
    auto string7 = table[5];

    for (int i = 0; i < string7.size; ++i)
        if (string7.items[(std::size_t) i].kind == FilterDesign::Kind::peak)
            string7.items[(std::size_t) i].frequency = string7.items[(std::size_t) i].frequency.scaled (0.75f);

    table[6] = string7;
    return table;
}

// As above, with string 7's own shelf gain.
constexpr ReleaseNoiseTable withString7 (ReleaseNoiseTable table, FretValue string7ShelfGain)
{
    table = withString7 (table);

    for (int i = 0; i < table[6].size; ++i)
        if (table[6].items[(std::size_t) i].kind == FilterDesign::Kind::highShelf)
            table[6].items[(std::size_t) i].gain = string7ShelfGain;

    return table;
}
} // namespace

// Guitar types 3 and 4.
constexpr ReleaseNoiseTable releaseNoisePeaksType3And4 = withString7 (ReleaseNoiseTable { {
    // String 1, processing order 52, 51, 33, 32, 31, 30, 29, 28, 27, 26
    {
        lowPass (52, 1500, 0.1f),
        highShelf (51, 326, 0.56f, halves (10, 16, 12)),
        peak (33, sweep (3285, 6570, 13140), 0.1f, halves (0, 13, 0)),
        peak (32, sweep (2325, 4650, 9300), 0.1f, halves (0, 17, 0)),
        peak (31, sweep (1628, 3257, 6500), 0.1f, halves (0, 18, 0)),
        peak (30, sweep (1310, 2620, 5240), 0.1f, halves (0, 27, 4)),
        peak (29, sweep (1000, 2000, 4000), 0.1f, halves (0, 10, 14)),
        peak (28, sweep (750, 1300, 2600), 0.1f, halves (0, 30, 12)),
        peak (27, 810, 0.1f, halves (7, 10, 20)),
        peak (26, 530, 0.1f, halves (10, 16, 20)),
    },
    // String 2, processing order 52, 51, 30, 29, 28, 27, 26
    {
        lowPass (52, 1500, 0.1f),
        highShelf (51, 326, 0.56f, halves (10, 16, 12)),
        peak (30, sweep (1500, 3000, 6000), 0.1f, halves (0, 14, 2)),
        peak (29, sweep (1231, 2462, 4924), 0.1f, halves (0, 14, 4)),
        peak (28, sweep (1445, 1980, 3960), 0.1f, halves (11, 24, 8)),
        peak (27, sweep (830, 1430, 2860), 0.1f, halves (15, 24, 12)),
        peak (26, sweep (410, 950, 1900), 0.1f, halves (22, 32, 20)),
    },
    // String 3, processing order 52, 51, 31, 30, 29, 28, 27, 26
    {
        lowPass (52, 1500, 0.1f),
        highShelf (51, 326, 0.56f, halves (10, 13, 13)),
        peak (31, 3100, 0.1f, halves (0, 17, 21)),
        peak (30, sweep (2520, 2774, 3050), 0.1f, halves (0, 21, 0)),
        peak (29, sweep (1954, 2150, 2376), 0.1f, halves (15, 28, 14)),
        peak (28, sweep (1430, 1572, 1730), 0.1f, halves (0, 30, 0)),
        peak (27, sweep (1070, 1180, 1298), 0.1f, halves (0, 25, 0)),
        peak (26, sweep (709, 780, 858), 0.1f, halves (0, 34, 0)),
    },
    // String 4, processing order 52, 51, 33, 32, 31, 30, 29, 28, 26, 27, 24
    {
        lowPass (52, 1500, 0.1f),
        highShelf (51, 326, 0.56f, halves (10, 13, 13)),
        peak (33, sweep (6690, 8700, 11300), 0.1f, halves (0, 23, 23)),
        peak (32, sweep (5932, 7178, 8700), 0.1f, halves (0, 24, 24)),
        peak (31, sweep (2960, 3700, 4629), 0.1f, halves (0, 32, 30)),
        peak (30, sweep (1880, 2350, 2920), 0.1f, halves (0, 23, 26)),
        peak (29, sweep (1440, 1800, 2250), 0.1f, halves (0, 32, 30)),
        peak (28, tuned (572), 0.1f, halves (0, 16, 0)),
        peak (26, tuned (287), 0.4f, halves (20, 0, 0)),
        peak (27, tuned (530), 0.4f, halves (10, 0, 0)),
        peak (24, sweep (921, 1106, 1327), 0.1f, 28),
    },
    // String 5, processing order 52, 51, 35, 33, 32, 31, 30, 29, 28, 27, 26
    {
        lowPass (52, 1500, 0.1f),
        highShelf (51, 326, 0.56f, 10),
        peak (35, tuned (100), 0.2f, halves (32, 0, 0)),
        peak (33, tuned (7696), 0.1f, halves (2, 20, 0)),
        peak (32, tuned (6148), 0.1f, halves (3, 20, 0)),
        peak (31, sweep (3950, 4740, 5690), 0.1f, halves (4, 20, 24)),
        peak (30, sweep (2520, 3000, 3574), 0.1f, halves (5, 26, 33)),
        peak (29, tuned (652), 0.1f, halves (7, 18, 0)),
        peak (28, tuned (434), 0.35f, halves (8, 24, 0)),
        peak (27, sweep (1250, 1500, 1810), 0.15f, halves (28, 40, 42)),
        peak (26, tuned (200), 0.4f, halves (15, 0, 0)),
    },
    // String 6, processing order 52, 51, 35, 34, 31, 30, 29, 28, 27, 26
    {
        lowPass (52, 3300, 0.1f),
        highShelf (51, 7210, 0.7f, line (0, 12)),
        peak (35, tuned (158), 0.2f, halves (0, 56, 0)),
        peak (34, tuned (652), 0.1f, line (0, 25)),
        peak (31, tuned (5400), 0.1f, 12),
        peak (30, sweep (3333, 4000, 4800), 0.1f, halves (0, 10, 13, 13)),
        peak (29, tuned (1070), 0.1f, line (0, 25)),
        peak (28, sweep (2275, 2730, 3300), 0.1f, halves (5, 30, 36)),
        peak (27, sweep (1086, 1304, 1564), 0.1f, 20),
        peak (26, tuned (338), 0.5f, 18.5f),
    },
    // String 7: from string 6, its shelf rising to 10 dB at fret 24 instead of 12.
} }, line (0, 10));

// Guitar type 5.
constexpr ReleaseNoiseTable releaseNoisePeaksType5 = withString7 (ReleaseNoiseTable { {
    // String 1, processing order 52, 33, 31, 30, 29, 28, 27, 26
    {
        lowPass (52, 1500, 0.1f),
        peak (33, 239, 0.7f, line (24, 0)),
        peak (31, sweep (2300, 4600, 9200), 0.1f, halves (0, 14, 0)),
        peak (30, sweep (1900, 3900, 7800), 0.1f, halves (0, 14, 0)),
        peak (29, sweep (1600, 3300, 6500), 0.1f, halves (0, 20, 20)),
        peak (28, sweep (1100, 2550, 5220), 0.1f, halves (5, 15, 24)),
        peak (27, sweep (774, 1980, 3900), 0.1f, halves (5, 36, 14)),
        peak (26, sweep (650, 1300, 2600), 0.1f, halves (5, 23, 28)),
    },
    // String 2, processing order 52, 51, 30, 29, 28, 27, 26
    {
        lowPass (52, 1500, 0.1f),
        highShelf (51, 326, 0.56f, halves (10, 16, 12)),
        peak (30, sweep (2213, 2921, 6000), 0.1f, halves (8.3f, 6, 0)),
        peak (29, sweep (1500, 2478, 5000), 0.1f, halves (7, 19, 0)),
        peak (28, sweep (1000, 2000, 2950), 0.1f, halves (3, 21.5f, 7.5f)),
        peak (27, sweep (490, 1490, 1990), 0.1f, halves (9, 16, 17)),
        peak (26, sweep (330, 998, 1300), 0.1f, halves (22, 34, 4.5f)),
    },
    // String 3, processing order 52, 51, 31, 30, 29, 28, 27, 26
    {
        lowPass (52, 1500, 0.1f),
        highShelf (51, 326, 0.56f, halves (10, 13, 13)),
        peak (31, sweep (1400, 2781, 3812), 0.1f, halves (0, 9, 4)),
        peak (30, sweep (1850, 2350, 3180), 0.1f, halves (4.5f, 15, 6)),
        peak (29, sweep (1580, 1950, 2422), 0.1f, halves (7, 19, 8)),
        peak (28, sweep (1000, 1580, 2121), 0.1f, halves (8, 22, 30, 13)),
        peak (27, sweep (600, 1180, 1800), 0.1f, halves (5, 31, 13)),
        peak (26, sweep (400, 780, 1580), 0.1f, halves (36, 36, 25)),
    },
    // String 4, processing order 52, 51, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26
    {
        lowPass (52, 1500, 0.1f),
        highShelf (51, 326, 0.56f, halves (10, 13, 13)),
        peak (35, tuned (4845), 0.1f, line (0, 18)),
        peak (34, sweep (1600, 3232, 3586), 0.1f, halves (0, 13, 18)),
        peak (33, sweep (2200, 2678, 2984), 0.1f, 25),
        peak (32, sweep (1000, 2050, 2400), 0.1f, halves (0, 25, 15)),
        peak (31, sweep (900, 1777, 3400), 0.1f, halves (0, 22, 0)),
        peak (30, sweep (700, 1432, 1777), 0.1f, halves (0, 23, 22)),
        peak (29, sweep (1080, 1180, 1432), 0.1f, halves (36, 27, 31)),
        peak (28, sweep (780, 880, 1194), 0.1f, halves (16, 37, 26)),
        peak (27, sweep (578, 600, 2250), 0.1f, halves (0, 23, 5)),
        peak (26, 400, 0.1f, halves (26, 26, 11)),
    },
    // String 5, processing order 52, 51, 31, 30, 29, 28, 27, 26
    {
        lowPass (52, 1500, 0.1f),
        highShelf (51, 5000, 0.7f, halves (0, 0, 20)),
        peak (31, sweep (2560, 4200, 4720), 0.35f, halves (5, 10, 9)),
        peak (30, sweep (1800, 1910, 1968), 1.35f, halves (15, 23, 24)),
        peak (29, sweep (1150, 1304, 1304), 0.1f, halves (17, 30, 18)),
        peak (28, sweep (820, 880, 1060), 0.1f, halves (28, 36, 24)),
        peak (27, sweep (489, 641, 857), 0.2f, halves (10, 20, 28)),
        peak (26, sweep (300, 434, 641), 0.45f, halves (20, 32, 23)),
    },
    // String 6, processing order 52, 34, 31, 30, 29, 28, 27, 26
    {
        lowPass (52, 3300, 0.1f),
        peak (34, tuned (3911), 0.4f, line (16, 0)),
        peak (31, tuned (245), 0.28f, 18),
        peak (30, sweep (1885, 2442, 3000), 0.17f, halves (27, 13, 0, 10)),
        peak (29, sweep (1262, 1480, 1675), 0.1f, halves (10, 10, 22)),
        peak (28, sweep (1152, 1280, 1300), 0.1f, halves (19, 22, 10)),
        peak (27, sweep (600, 839, 980), 0.1f, halves (26, 22, 19)),
        peak (26, sweep (336, 495, 660), 0.5f, halves (19, 28, 19)),

    },
    // String 7: from string 6.
} });
