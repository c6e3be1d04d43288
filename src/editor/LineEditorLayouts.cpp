/*
 * Defines the nine frame layouts declared in the header, one row per mode index 0 to 8. Each row
 * gives the bar count and bar rectangles, the frame rectangle, the opening in its top edge and the
 * divider positions. Slots past barCount and dividerCount are zero-initialised by the empty or
 * short braces.
 */
#include "editor/LineEditorLayouts.h"

namespace taliq::editor
{
// Example, mode 3: its two bars at y 29 and 249 lie 220 apart, as do its divider spans 30 to 200
// and, since twoDividerRows is true, 250 to 420. Its frame runs x 8 to 555 and y 10 to 440, open
// between x 184 and 368. Modes 1 and 2 have identical rows.
const std::array<FrameLayout, 9> frameLayouts { {
    //  bars                                                  left right top bottom  gap        dividers
    { 0, {},                                                   27, 555, 245, 565,   167, 415,  0, {},                            0,   0,   false },  // 0 setting page
    { 1, { { { 15, 29, 532, 20 } } },                           8, 555,  10, 258,   225, 379,  4, { 113, 223, 333, 443 },        30, 227, false },  // 1 pre equaliser
    { 1, { { { 15, 29, 532, 20 } } },                           8, 555,  10, 258,   225, 379,  4, { 113, 223, 333, 443 },        30, 227, false },  // 2 post equaliser
    { 2, { { { 15, 29, 532, 20 }, { 15, 249, 532, 20 } } },     8, 555,  10, 440,   184, 368,  6, { 88, 166, 244, 322, 400, 478 }, 30, 200, true  },  // 3 cabinet
    { 0, {},                                                    8, 555,  10, 110,   205, 399,  0, {},                            0,   0,   false },  // 4 distortion
    { 0, {},                                                    8, 555,  10, 130,   240, 312,  0, {},                            0,   0,   false },  // 5 amplifier
    { 0, {},                                                    8, 335,  10,  98,   120, 211,  0, {},                            0,   0,   false },  // 6 amp reverb
    { 0, {},                                                  345, 555,  10,  98,   390, 490,  0, {},                            0,   0,   false },  // 7 amp volume
    { 0, {},                                                    8, 555,  10, 110,   230, 321,  0, {},                            0,   0,   false },  // 8 effect blocks
} };
} // namespace taliq::editor
