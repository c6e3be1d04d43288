#pragma once

#include "PerformanceTestSupport.h"

#include <algorithm>
#include <vector>

namespace taliq::test
{
// A prepared processor in chord mode with recording voices on its grid.
class ChordModeTest : public PerformanceTest
{
protected:
    void SetUp() override
    {
        PerformanceTest::SetUp();
        prepare (44100.0, 512);
        *p().humanizerOffSet = 0.0f;
        block ({ on (19, 40) });
    }

    // Presses the keys one block after another and keeps them held.
    void hold (const std::vector<int>& keys, int velocity = 90)
    {
        for (int key : keys)
            block ({ on (key, velocity) });
    }

    // The open G (all six strings), the D shape at the nut (strings 4 to 1) and the open C
    // (strings 5 to 1), each held after letting the previous chord go.
    void holdChord (const std::vector<int>& keys)
    {
        for (int key = 36; key <= 62; ++key)
            if (p().isChordKeyHeld[key])
                block ({ off (key) });

        hold (keys);
    }

    void holdOpenG()  { holdChord ({ 43, 47, 50 }); }
    void holdDShape() { holdChord ({ 38, 42, 45 }); }
    void holdOpenC()  { holdChord ({ 36, 40, 43 }); }

    // Slots of the main voices started since the log was cleared, in start order.
    std::vector<int> pluckedStrings() const
    {
        std::vector<int> strings;

        for (const auto& s : log.startsOnLayer (0))
            strings.push_back (s.slot);

        return strings;
    }

    const GridStart* startOn (int layer, int slot) const
    {
        for (const auto& s : log.starts)
            if (s.layer == layer && s.slot == slot)
                return &s;

        return nullptr;
    }

    bool stopsSlot (int slot) const
    {
        return std::any_of (log.stops.begin(), log.stops.end(), [slot] (const GridStop& s) { return s.slot == slot; });
    }
};
} // namespace taliq::test
