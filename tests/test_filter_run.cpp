// The chain runs its filters over the block, in groups side by side. For any number of filters in
// series and any run length (shorter than a group included), that must give what running each
// sample through every filter in turn gives, bit for bit, and leave each filter with the same
// history, so that the next block goes on as it would have.

#include "processor/FilterRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A mix of designs, as the chain's equalisers and cabinet have.
void design (BiquadFilter& f, int i)
{
    constexpr float rate = 48000.0f;

    switch (i % 4)
    {
        case 0: f.setPeak (150.0f * (float) (i + 1), 0.7f, 6.0f - (float) i, rate); break;
        case 1: f.setHighPass (30.0f + (float) i, 0.7f, rate); break;
        case 2: f.setHighShelf (4000.0f, 0.7f, 3.0f, rate); break;
        default: f.setLowPass (15000.0f - 500.0f * (float) i, 0.9f, rate); break;
    }
}

TEST (FilterRun, SeriesOverARunMatchesSampleBySample)
{
    for (int count = 1; count <= 9; ++count)
    {
        for (int length : { 0, 1, 2, 3, 4, 5, 7, 64, 130 })
        {
            SCOPED_TRACE (testing::Message() << count << " filters, " << length << " samples");
            std::vector<BiquadFilter> byRun ((size_t) count), bySample ((size_t) count);
            taliq::output::FilterSeries<9> series;

            for (int i = 0; i < count; ++i)
            {
                design (byRun[(size_t) i], i);
                design (bySample[(size_t) i], i);
                series.add (byRun[(size_t) i]);
            }

            juce::Random random (count * 1000 + length);

            // Two runs, so that the second starts from the history the first left.
            for (int pass = 0; pass < 2; ++pass)
            {
                std::vector<float> a ((size_t) length);

                for (auto& v : a)
                    v = random.nextFloat() * 2.0f - 1.0f;

                auto b = a;
                series.run (a.data(), length);

                for (auto& v : b)
                    for (auto& f : bySample)
                        v = f.processSample (v);

                // An empty run's vectors have no data, and memcmp must not be handed null.
                if (length > 0)
                {
                    ASSERT_EQ (0, std::memcmp (a.data(), b.data(), sizeof (float) * (size_t) length)) << "pass " << pass;
                }
            }

            for (int i = 0; i < count; ++i)
            {
                const auto& r = byRun[(size_t) i];
                const auto& s = bySample[(size_t) i];
                EXPECT_TRUE (r.x1 == s.x1 && r.x2 == s.x2 && r.y1 == s.y1 && r.y2 == s.y2) << "filter " << i;
            }
        }
    }
}
} // namespace
