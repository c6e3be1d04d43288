// The render tool as a user runs it: its options change the instrument as it plays after its
// start-up preset, and what it prints is what it plays.

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace
{
struct ToolRun
{
    juce::String output; // standard output and error together
    juce::uint32 exitCode = 0;
};

// Runs the built render tool with these arguments, in this test's scratch HOME (it installs the
// factory presets there, and its start-up preset is the factory one).
ToolRun runRenderTool (std::initializer_list<const char*> arguments)
{
    juce::StringArray command { TALIQ_RENDER_TOOL };

    for (const auto* argument : arguments)
        command.add (argument);

    juce::ChildProcess tool;
    ToolRun run;

    if (! tool.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        ADD_FAILURE() << "cannot start " << command.joinIntoString (" ");
        run.exitCode = 255;
        return run;
    }

    run.output = tool.readAllProcessOutput();
    EXPECT_TRUE (tool.waitForProcessToFinish (60000)) << command.joinIntoString (" ");
    run.exitCode = tool.getExitCode();
    EXPECT_EQ (run.exitCode, 0u) << command.joinIntoString (" ") << "\n" << run.output;
    return run;
}

// The RMS level the tool printed; -1 when it printed none.
double printedRms (const juce::String& output)
{
    const auto line = output.fromFirstOccurrenceOf ("\nrms: ", false, false);
    return line.isEmpty() ? -1.0 : line.upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
}

// The value --list-params printed for the parameter of this display name; empty when it printed none.
juce::String listedValue (const juce::String& output, const juce::String& name)
{
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        // "  1  211317521    Master Volume                   0.55"
        const auto afterId = line.trimStart().fromFirstOccurrenceOf (" ", false, false).trimStart()
                                 .fromFirstOccurrenceOf (" ", false, false).trimStart();

        if (afterId.startsWith (name + "  "))
            return afterId.substring (name.length()).trim();
    }

    return {};
}

class RenderTool : public ::testing::Test
{
protected:
    taliq::test::ScopedTempHome home;
};

// A setting given the value the start-up preset already holds changes nothing: it once restored the
// state's defaults in place of the start-up preset (the amp chain on, Master Volume 1.00), 14 dB
// louder. The instrument draws its noise and humanize values afresh in every run and a host cannot
// seed them, so the levels agree within the run-to-run spread (about 1 dB), far inside the fault.
TEST_F (RenderTool, ASettingAtTheValueItHoldsRendersAsNoOptionDoes)
{
    const auto plain = printedRms (runRenderTool ({ "--demo" }).output);
    ASSERT_GT (plain, 0.0);

    for (const auto* setting : { "myChannelNum=1", "guitarType=2" })
    {
        SCOPED_TRACE (setting);
        const auto withSetting = printedRms (runRenderTool ({ "--demo", "--setting", setting }).output);
        ASSERT_GT (withSetting, 0.0);
        EXPECT_NEAR (20.0 * std::log10 (withSetting / plain), 0.0, 2.0) << "rms " << withSetting << " against " << plain;
    }
}

// What --list-params shows is what plays: the start-up preset (Master Volume 0.55, the amp chain
// bypassed) with the options over it, a setting changing only itself.
TEST_F (RenderTool, ListsTheValuesItWillPlay)
{
    struct Case
    {
        std::initializer_list<const char*> arguments;
        const char* printed;
        const char* volume;
        const char* ampChainBypassed;
    };

    const Case cases[] = {
        { { "--list-params" }, "", "0.55", "On" },
        { { "--setting", "guitarType=3", "--list-params" }, "setting: guitarType = 3\n", "0.55", "On" },
        { { "--param", "masterVol=0.3", "--list-params" }, "param: Master Volume = 0.30\n", "0.30", "On" },
        { { "--param", "is_ampAllBypass=false", "--setting", "guitarType=4", "--list-params" },
          "setting: guitarType = 4\n", "0.55", "Off" },
    };

    for (const auto& c : cases)
    {
        const auto output = runRenderTool (c.arguments).output;
        SCOPED_TRACE (output);
        EXPECT_TRUE (output.contains (c.printed));
        EXPECT_EQ (listedValue (output, "Master Volume"), juce::String (c.volume));
        EXPECT_EQ (listedValue (output, "Amplifier All Bypass"), juce::String (c.ampChainBypassed));
    }
}

// The instrument tells the host its start-up values from a timer of its own; a --param must stand
// when that timer ticks, several times over, between the prepare and the first block. It once set
// the value before the prepare, and a tick there put the start-up preset's volume back over it.
TEST_F (RenderTool, AParameterStandsWhileTheInstrumentTicksBeforeTheFirstBlock)
{
    ::setenv ("TALIQ_RENDER_PAUSE_MS", "300", 1);
    const auto output = runRenderTool ({ "--demo", "--param", "masterVol=0", "--tail", "0" }).output;
    ::unsetenv ("TALIQ_RENDER_PAUSE_MS");

    EXPECT_TRUE (output.contains ("param: Master Volume = 0.00\n")) << output;
    EXPECT_EQ (printedRms (output), 0.0) << output;
}
} // namespace
