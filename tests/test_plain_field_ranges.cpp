/*
 * Checks the table of plain-field ranges and the clamping built on it. Each range must be well
 * formed and reachable by its name. clampPlainField holds values inside their range, gives NaN the
 * reset value and leaves names without a range untouched. A restored host state comes back clamped
 * to each range's ends.
 */
#include "processor/PlainFieldRanges.h"
#include "processor/PluginProcessor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

using taliq::clampPlainField;
using taliq::plainFieldRangeFor;
using taliq::plainFieldRanges;

TEST (PlainFieldRanges, EveryRangeIsOrderedAndResetsInsideItself)
{
    std::set<std::string> names;

    for (const auto& range : plainFieldRanges())
    {
        SCOPED_TRACE (range.name);
        // insert's second is false when the name is already in the set, so two ranges sharing a
        // name fail here.
        EXPECT_TRUE (names.insert (range.name).second);
        EXPECT_LT (range.lowest, range.highest);
        EXPECT_GE (range.reset, range.lowest);
        EXPECT_LE (range.reset, range.highest);
        // Pointer equality shows the lookup hands back the table's own element for its name.
        EXPECT_EQ (plainFieldRangeFor (range.name), &range);
    }
}

TEST (PlainFieldRanges, ValuesAreHeldToTheRangeAndNaNTakesTheResetValue)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case { const char* name; float value, expected; };
    // Out-of-range values land on the nearer end (2000 dB on myEQ01_g gives 36, 0 and -1 Hz on
    // myHP_f give 20, 1e19 on myLP_q gives 4). NaN takes the range's reset value (1000 for
    // myEQ03_f, 0.7 for myHS_q).
    const Case cases[] = {
        { "myEQ01_g", 2000.0f, 36.0f },
        { "myEQ01_g", -inf, -36.0f },
        { "myEQ01_g", 12.5f, 12.5f },
        { "myEQ03_f", nan, 1000.0f },
        { "myHP_f", 0.0f, 20.0f },
        { "myHP_f", -1.0f, 20.0f },
        { "myLP_f", inf, 20000.0f },
        { "myLP_q", 1.0e19f, 4.0f },
        { "myEQ07_o", 0.0f, 0.1f },
        { "myHS_q", nan, 0.7f },
        { "noSuchSetting", 1.0e30f, 1.0e30f },   // a name without a range is left alone
    };

    for (const auto& c : cases)
        EXPECT_EQ (clampPlainField (c.name, c.value), c.expected) << c.name << " " << c.value;

    // NaN never compares equal, so the unknown name's NaN pass-through is checked with isnan
    // rather than in the table above.
    EXPECT_TRUE (std::isnan (clampPlainField ("noSuchSetting", nan)));
}

// Each range names a setting the host state carries: a restored value outside it comes back at
// its end, so the table and the state's attributes cannot drift apart.
TEST (PlainFieldRanges, EveryRangeHoldsTheHostStateAttributeOfItsName)
{
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;

    for (const auto& range : plainFieldRanges())
    {
        SCOPED_TRACE (range.name);

        // The texts 1e30 and -1e30 lie beyond every range, so each round trip must save the
        // range's highest and lowest value.
        for (const auto& [text, expected] : { std::pair { "1e30", range.highest }, std::pair { "-1e30", range.lowest } })
        {
            juce::XmlElement state ("Taliq");
            state.setAttribute (range.name, text);
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (state, block);
            processor.setStateInformation (block.getData(), (int) block.getSize());

            // The saved state is read back from the processor, so this checks what
            // setStateInformation kept, not the XML written above.
            processor.getStateInformation (block);
            const auto saved = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
            ASSERT_NE (saved, nullptr);
            ASSERT_TRUE (saved->hasAttribute (range.name));
            EXPECT_EQ ((float) saved->getDoubleAttribute (range.name), expected);
        }
    }
}
