// The sustain pedal acts when it changes. A pedal message that repeats the pedal's state (a lane
// drawn in a host, or a keyboard that sends its pedal all the while it is down) changes nothing: it
// neither cuts the ring the pedal holds nor plays the release noise, at any block size.

#include "SeededInstrumentTest.h"
#include "SignalAnalysis.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace taliq::test;

constexpr double rate = 44100.0;
constexpr double pedalAt = 0.4;
constexpr double lastNoteOff = 4.45;
constexpr double songEnd = 5.0;

// 0.3 s after its release a note has fallen 45 dB below a ring the pedal holds (-30 dB here).
constexpr double released = 0.03;

int sampleAt (double seconds)
{
    return (int) std::lround (seconds * rate);
}

// "Solo", then eight notes of 450 ms from 0.5 s, up a scale from the low E.
std::vector<AtSample> eightNotes()
{
    std::vector<AtSample> song { { 0, on (43) }, { sampleAt (0.01), off (43) } };
    int key = 52;

    for (int n = 0; n < 8; ++n, key += 2)
    {
        song.push_back ({ sampleAt (0.5 + 0.5 * n), on (key) });
        song.push_back ({ sampleAt (0.95 + 0.5 * n), off (key) });
    }

    return song;
}

// A pedal message every millisecond from the press to the song's end, of the value `valueAt` gives
// for the k-th.
std::vector<AtSample> pedalLane (const std::function<int (int k)>& valueAt)
{
    std::vector<AtSample> lane;

    for (int k = 0; pedalAt + k * 0.001 < songEnd; ++k)
        lane.push_back ({ sampleAt (pedalAt + k * 0.001), cc (64, valueAt (k)) });

    return lane;
}

std::vector<AtSample> withEvents (std::vector<AtSample> song, const std::vector<AtSample>& more)
{
    song.insert (song.end(), more.begin(), more.end());
    std::stable_sort (song.begin(), song.end(), [] (const AtSample& a, const AtSample& b) { return a.sample < b.sample; });
    return song;
}

enum class After { rings, silent };

struct PedalCase
{
    const char* name;
    std::vector<AtSample> pedal;
    After afterLastNoteOff;
};

class SustainPedalTest : public SeededInstrumentTest
{
protected:
    static double levelOver (const std::vector<float>& x, double from, double to)
    {
        return rms (std::vector<float> (x.begin() + sampleAt (from), x.begin() + sampleAt (to)));
    }

    std::vector<float> play (const std::vector<AtSample>& song, int size)
    {
        nowMs = 1000000;
        auto p = seededInstrument (size);
        return playSong (*p, song, sampleAt (songEnd), size);
    }
};

// 0.3 s after the last note-off, the last note rings on under the pedal as under a single press,
// however the pedal's messages repeat; lifted once, the ring ends there; a lane that holds the
// pedal up plays as no pedal at all. A second press, or any repeat, stopped every note, the one
// the pedal held among them, and a repeated lift played the release noise at each message.
TEST_F (SustainPedalTest, ThePedalActsWhenItChangesNotAtEveryMessage)
{
    const PedalCase cases[] = {
        { "one press", { { sampleAt (pedalAt), cc (64, 127) } }, After::rings },
        { "127 repeated every millisecond", pedalLane ([] (int) { return 127; }), After::rings },
        { "a second press 10 ms after the last note-off",
          { { sampleAt (pedalAt), cc (64, 127) }, { sampleAt (lastNoteOff + 0.01), cc (64, 127) } },
          After::rings },
        { "values rising from 64 to 127 every millisecond", pedalLane ([] (int k) { return 64 + k % 64; }), After::rings },
        { "one press, then one release after the last note-off",
          { { sampleAt (pedalAt), cc (64, 127) }, { sampleAt (lastNoteOff + 0.05), cc (64, 0) } },
          After::silent },
        { "0 repeated every millisecond", pedalLane ([] (int) { return 0; }), After::silent },
    };

    for (const int size : { 64, 512, 2048 })
    {
        SCOPED_TRACE ("blocks of " + std::to_string (size));
        const auto withoutPedal = play (eightNotes(), size);
        const auto onePress = play (withEvents (eightNotes(), cases[0].pedal), size);
        const double ringing = levelOver (onePress, lastNoteOff + 0.3, lastNoteOff + 0.5);
        ASSERT_GT (ringing, 0.01) << "a single press holds no ring";
        ASSERT_LT (levelOver (withoutPedal, lastNoteOff + 0.3, lastNoteOff + 0.5), released * ringing);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto heard = play (withEvents (eightNotes(), c.pedal), size);
            const double after = levelOver (heard, lastNoteOff + 0.3, lastNoteOff + 0.5);

            if (c.afterLastNoteOff == After::rings)
            {
                EXPECT_NEAR (after, ringing, 0.05 * ringing) << "the ring the pedal holds";
                EXPECT_NEAR (levelOver (heard, 0.5, lastNoteOff), levelOver (onePress, 0.5, lastNoteOff), 0.01)
                    << "the notes under the pedal";
            }
            else
            {
                EXPECT_LT (after, released * ringing) << "a ring after the pedal is up";
            }
        }

        // The lane that keeps the pedal up plays the notes exactly as no pedal does.
        const auto upLane = play (withEvents (eightNotes(), cases[5].pedal), size);
        EXPECT_NEAR (levelOver (upLane, 0.5, songEnd), levelOver (withoutPedal, 0.5, songEnd), 1.0e-6);
    }
}
} // namespace
