#include "tone/ArticulationEq.h"

// One list per string in processing order. lowPass and highPass (slot, Hz, Q); lowShelf and
// highShelf (slot, Hz, Q, dB); peak (slot, Hz, octaves, dB). tuned (c) is c x downTuningRatio;
// line (a, c) runs from a at fret 0 to c at fret 24. Other numbers are constant.

namespace
{
using namespace fretValue;
using namespace filterSpec;

constexpr EnvelopeShelf envelopePeak (int slot, float hz, float octaves, float depthDb, int envelope)
{
    return { FilterDesign::Kind::peak, slot, hz, octaves, depthDb, envelope };
}

constexpr EnvelopeShelf envelopeHighShelf (int slot, float hz, float q, float depthDb, int envelope)
{
    return { FilterDesign::Kind::highShelf, slot, hz, q, depthDb, envelope };
}

constexpr EnvelopeShelf envelopeLowShelf (int slot, float hz, float q, float depthDb, int envelope)
{
    return { FilterDesign::Kind::lowShelf, slot, hz, q, depthDb, envelope };
}
} // namespace

// The chopped note's resonance bank, constant along the neck.
constexpr ArticulationEqTable articulation3Peaks { {
    // String 1
    {
        lowPass (52, 2250, 1),
        peak (35, tuned (10000), 0.1f, 13),
        peak (34, tuned (6550), 0.1f, 10.7f),
        peak (32, tuned (3248), 0.1f, 5),
        peak (31, tuned (4777), 0.75f, -14),
        peak (30, tuned (3469), 0.7f, 16),
        peak (29, tuned (1624), 3.06f, 22),
        peak (28, tuned (1680), 0.1f, 4),
    },
    // String 2
    {
        lowPass (52, 2448, 1),
        peak (32, tuned (2500), 0.38f, 9),
        peak (31, tuned (2000), 0.13f, -3.2f),
        peak (30, tuned (1100), 1.7f, 33.7f),
        lowShelf (26, 500, 1, -2.6f),
    },
    // String 3
    {
        lowPass (52, 2000, 1),
        peak (32, tuned (1830), 0.36f, 6),
        peak (29, tuned (904), 0.5f, 4.8f),
        peak (28, tuned (902), 2, 28.5f),
        lowShelf (26, 500, 1, -4.6f),
    },
    // String 4
    {
        lowPass (52, 1834, 1),
        peak (35, tuned (5120), 0.27f, -13.5f),
        peak (32, tuned (2946), 1, 5.9f),
        peak (31, tuned (1431), 0.15f, 1.2f),
        peak (30, tuned (1946), 0.21f, -14.1f),
        peak (28, tuned (650), 1.7f, 36),
        lowShelf (26, 500, 1, -4.6f),
    },
    // String 5
    {
        lowPass (52, 2314, 1),
        peak (31, tuned (3190), 0.1f, -10.7f),
        peak (30, tuned (2444), 0.1f, -10.7f),
        peak (29, tuned (1100), 0.14f, -7.2f),
        peak (28, tuned (410), 1, 2.8f),
        peak (27, tuned (400), 2, 36),
        lowShelf (26, 500, 1, -7.2f),
    },
    // String 6
    {
        lowPass (52, 2249, 1),
        peak (30, tuned (2716), 0.1f, 7),
        peak (29, tuned (1100), 0.1f, -5),
        peak (28, tuned (811), 0.7f, 10),
        peak (27, tuned (400), 2, 30),
    },
    // String 7
    {
        lowPass (52, 2063, 1),
        peak (36, tuned (7000), 0.26f, 6),
        peak (30, tuned (1387), 0.47f, 5.2f),
        peak (28, tuned (606), 1, 16.7f),
        peak (27, tuned (260), 2, 36),
    },
} };

// The strum partner's saw on guitar types 1 and 2.
constexpr ArticulationEqTable articulation4EqType1And2 { {
    // String 1
    {
        highShelf (51, 6900, 1, -36),
        peak (32, tuned (1390), 3.8f, 8),
        highPass (27, 670, 1),
    },
    // String 2
    {
        highShelf (51, 8564, 0.5f, -35.7f),
        peak (36, tuned (4333), 0.7f, -6),
        peak (35, tuned (7000), 0.7f, line (0, -13)),
        peak (34, tuned (6640), 0.2f, line (8.3f, 0)),
        peak (33, tuned (4300), 0.1f, 5.5f),
        peak (32, tuned (3000), 0.36f, 8.4f),
        peak (30, tuned (1144), 2.39f, line (23, 30)),
        peak (27, tuned (300), 0.7f, -16),
        lowShelf (26, 300, 1, -6),
    },
    // String 3
    {
        highShelf (51, 2784, 1, -36),
        peak (36, tuned (10030), 0.32f, 14.4f),
        peak (35, tuned (6747), 0.6f, 12.4f),
        peak (33, tuned (3410), 1, 20),
        peak (30, tuned (1624), 1.3f, 9),
        peak (29, tuned (1274), 0.7f, 5),
        peak (27, tuned (690), 2, 20),
        lowShelf (26, 305, 1, -7.5f),
    },
    // String 4
    {
        highShelf (51, 5890, 1, -36),
        peak (36, tuned (6259), 0.33f, 9.2f),
        peak (35, tuned (5495), 0.1f, -12.1f),
        peak (34, tuned (5500), 0.7f, line (0, -18)),
        peak (33, tuned (2245), 0.2f, -10.7f),
        peak (32, tuned (10400), 0.26f, line (0, 13)),
        peak (30, tuned (811), 1.93f, 23),
        peak (29, tuned (500), 0.7f, line (0, 10)),
        peak (27, tuned (280), 0.7f, -6.6f),
        lowShelf (26, 150, 1, -3),
    },
    // String 5
    {
        highShelf (51, 4217, 1, -36),
        peak (34, tuned (6073), 0.85f, line (17.8f, 11)),
        peak (33, tuned (3720), 0.5f, -15.6f),
        peak (29, tuned (687), 2.5f, 11.2f),
        peak (28, tuned (400), 1.7f, line (0, 9)),
        peak (27, tuned (208), 1.74f, 4.5f),
        lowShelf (26, 110, 1, -13),
    },
    // String 6
    {
        highShelf (51, 6451, 1, -36),
        peak (35, tuned (6798), 0.72f, line (17, 10.1f)),
        peak (32, tuned (2298), 0.28f, line (-11.5f, -17.8f)),
        peak (29, tuned (926), 0.77f, line (12.4f, 1.7f)),
        peak (27, tuned (227), 3.35f, line (14, 17)),
        lowShelf (26, 74, 1, -23),
    },
    // String 7
    {
        highShelf (51, line (7052, 2227), 1, -36),
        peak (32, tuned (4000), 0.64f, 6.3f),
        peak (31, tuned (2550), 0.54f, -17.6f),
        peak (29, tuned (692), 0.8f, line (20, 0)),
        peak (28, tuned (211), 1.61f, line (17, 12)),
    },
} };

// Envelope-driven shelves: envelopePeak and envelopeHighShelf/envelopeLowShelf (slot, Hz,
// octaves or Q, k, envelope) with gain k x (E - 1) of eq envelope E0 to E4.
constexpr std::array<EnvelopeShelfRow, 6> articulationEnvelopeShelves { {
    // String 1, envelopes E2, E3, E4
    { 1, 1, {
        envelopePeak (9, 200, 0.7f, 16, 2),
        envelopeHighShelf (10, 220, 0.7f, 34, 3),
        envelopeHighShelf (11, 600, 1, 36, 4),
    } },
    // String 2, 3, envelopes E0, E3, E4
    { 2, 3, {
        envelopeHighShelf (7, 660, 1, 36, 0),
        envelopeHighShelf (10, 220, 0.7f, 34, 3),
        envelopeHighShelf (11, 600, 1, 36, 4),
    } },
    // String 4, envelopes E0, E3, E4
    { 4, 4, {
        envelopeHighShelf (7, 500, 1, 45, 0),
        envelopeHighShelf (10, 200, 1, 40, 3),
        envelopeHighShelf (11, 600, 1, 36, 4),
    } },
    // String 5, envelopes E0, E2, E3, E4
    { 5, 5, {
        envelopeHighShelf (7, 500, 1, 36, 0),
        envelopePeak (9, 280, 0.7f, 38, 2),
        envelopeHighShelf (10, 175, 1, 29, 3),
        envelopeHighShelf (11, 600, 1, 36, 4),
    } },
    // String 6, envelopes E0 to E4
    { 6, 6, {
        envelopeHighShelf (7, 400, 1, 36, 0),
        envelopeLowShelf (8, 160, 1, 2, 1),
        envelopePeak (9, 182, 1, 36, 2),
        envelopeHighShelf (10, 175, 1, 26, 3),
        envelopeHighShelf (11, 600, 1, 36, 4),
    } },
    // String 7, envelopes E0 to E4
    { 7, 7, {
        envelopeHighShelf (7, 400, 1, 36, 0),
        envelopeLowShelf (8, 160, 1, 12, 1),
        envelopePeak (9, 182, 1, 36, 2),
        envelopeHighShelf (10, 175, 1, 26, 3),
        envelopeHighShelf (11, 600, 1, 36, 4),
    } },
} };

// String 7 of the chopped note cuts deeper with E3 than the mute/strum-partner EQ.
constexpr EnvelopeShelf articulation3String7Slot10 = envelopeHighShelf (10, 175, 1, 36, 3);

// The release and chord-change noise on every string; it follows neither the fret nor the tuning.
constexpr FilterSpecList<4> releaseNoiseBodyEq {
        highShelf (51, 3100, 1, -36),
        peak (28, 500, 1, 12),
        peak (27, 60, 1.6f, 10),
        lowShelf (26, 500, 1, 16),
};
