#include "ChildRun.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

// taliq-bench-controllers counts a render as done only where taliq-render exited 0. A render that
// printed its report and then crashed, or was killed, passed for one that worked: JUCE reads a
// program a signal ended as one that exited 0, and the benchmark printed every figure and exited 0.
// The render here is a stand-in that prints a report as the tool does, then ends as the case says.
TEST (BenchmarkSteps, ARenderThatDoesNotExit0FailsTheBenchmarkAtItsStep)
{
    const taliq::test::ScopedTempHome home;

    struct Case
    {
        const char* end;  // the stand-in's last command
        const char* told; // how the benchmark tells the render ended, after its name; none where it worked
    };

    const Case cases[] = {
        { "kill -SEGV $$", "was ended by signal 11 (Segmentation fault)" },
        { "kill -KILL $$", "was ended by signal 9 (Killed)" },
        { "exit 3", "exited with 3" },
        { "exit 0", nullptr },
    };

    const auto standIn = home.home().getChildFile ("taliq-render");
    const juce::String report = "rendered: 60.000 s at 48000 Hz, block 64, 120 bpm, 481 MIDI events\n"
                                "peak: 0.250000 (-12.0 dBFS)\n"
                                "rms: 0.050000 (-26.0 dBFS)\n"
                                "cpu: 0.5000 s for 60.000 s of audio, real-time factor 0.00833 cpu s per audio s\n";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.end);
        ASSERT_TRUE (standIn.replaceWithText ("#!/bin/sh\nprintf '%s' '" + report + "'\n" + c.end + "\n", false, false, "\n"));
        ASSERT_TRUE (standIn.setExecutePermission (true));

        const auto run = taliq::bench::runToTheEnd ({ "env", "TALIQ_RENDER_TOOL=" + standIn.getFullPathName(),
                                                      "TMPDIR=" + home.home().getFullPathName(), TALIQ_BENCH_CONTROLLERS },
                                                    60000);

        if (c.told == nullptr)
        {
            EXPECT_TRUE (run.exitedWith (0)) << run.howItEnded() << "\n" << run.output;
            EXPECT_TRUE (run.output.contains ("  + CC 64 = 127 lane      0.500 s  (1.00x pedal pressed once)\n")) << run.output;
        }
        else
        {
            EXPECT_TRUE (run.exitedWith (1)) << run.howItEnded() << "\n" << run.output;
            EXPECT_TRUE (run.output.contains ("taliq-bench-controllers: render of \"notes alone\" in blocks of 64 failed: "
                                              + standIn.getFullPathName() + " " + c.told + ":\n" + report))
                << run.output;
            EXPECT_FALSE (run.output.contains ("  notes alone ")) << run.output;
        }
    }
}
