// Host parameters written from the window: one gesture per change or per drag, values limited and
// snapped as the parameter's range says, and the refresh's write-back never undoing the host's
// automation.

#include "editor/ParameterGesture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace taliq::editor;

// What a host sees of one parameter: gesture starts and ends and value changes, in order.
struct HostLog : juce::AudioProcessorParameter::Listener
{
    std::vector<juce::String> events;

    void parameterValueChanged (int, float) override { events.push_back ("set"); }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }
};

const std::vector<juce::String> oneGesture { "begin", "set", "end" };
const std::vector<juce::String> nothing {};

TEST (ParameterGesture, FloatWritesAreLimitedSnappedAndReportedAsOneGesture)
{
    struct Case { double value; float expected; bool changes; };
    const Case cases[] = {
        { 1.234, 1.23f, true },    // snapped to the 0.01 step
        { 5.0, 2.0f, true },       // limited to the range
        { -1.0, 0.0f, true },
        { 1.0, 1.0f, false },      // the value it has: the host hears nothing
        { 1.001, 1.0f, false },    // snaps onto the value it has
        { std::numeric_limits<double>::quiet_NaN(), 1.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        juce::AudioParameterFloat parameter ("masterVol", "Master", { 0.0f, 2.0f, 0.01f }, 1.0f);
        HostLog host;
        parameter.addListener (&host);

        EXPECT_EQ (writeFromControl (parameter, c.value), c.changes);
        EXPECT_NEAR (parameter.get(), c.expected, 1.0e-6f);
        EXPECT_EQ (host.events, c.changes ? oneGesture : nothing);
        parameter.removeListener (&host);
    }
}

TEST (ParameterGesture, IntWritesTruncateTowardZeroWithinTheRange)
{
    struct Case { double value; int expected; };
    const Case cases[] = {
        { -2.9, -2 }, { -0.5, 0 }, { -7.0, -7 }, { -9.5, -7 }, { 3.0, 0 },
        { -1.0e12, -7 },  // far outside an int: limited first, never converted as it is
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        juce::AudioParameterInt parameter ("downTuning", "Down Tuning", -7, 0, -1);
        HostLog host;
        parameter.addListener (&host);

        writeFromControl (parameter, c.value);
        EXPECT_EQ (parameter.get(), c.expected);
        EXPECT_EQ (host.events, c.expected == -1 ? nothing : oneGesture);
        parameter.removeListener (&host);
    }
}

TEST (ParameterGesture, ToggleFlipsAndReportsEveryClick)
{
    juce::AudioParameterBool parameter ("is_insert_b", "Insert Bypass", false);
    HostLog host;
    parameter.addListener (&host);

    EXPECT_TRUE (toggleFromWindow (parameter));
    EXPECT_TRUE (parameter.get());
    EXPECT_FALSE (toggleFromWindow (parameter));
    EXPECT_FALSE (parameter.get());

    const std::vector<juce::String> twoGestures { "begin", "set", "end", "begin", "set", "end" };
    EXPECT_EQ (host.events, twoGestures);

    EXPECT_FALSE (writeFromControl (parameter, false));
    EXPECT_EQ (host.events, twoGestures);
    parameter.removeListener (&host);
}

// A drag is one gesture for each parameter it changes, however many values it writes; a press
// that changes nothing tells the host nothing, and after the drag a write is a gesture again.
TEST (ParameterGesture, ADragIsOneGesturePerParameterItChanges)
{
    juce::AudioParameterFloat left ("delayL", "Delay L", { 0.0f, 2.0f, 0.01f }, 0.5f);
    juce::AudioParameterFloat right ("delayR", "Delay R", { 0.0f, 2.0f, 0.01f }, 0.5f);
    HostLog leftHost, rightHost;
    left.addListener (&leftHost);
    right.addListener (&rightHost);

    DragGesture drag;
    drag.start();
    EXPECT_FALSE (writeFromControl (left, 0.5, &drag));
    EXPECT_EQ (leftHost.events, nothing);

    for (double value : { 0.6, 0.7, 0.8 })
        EXPECT_TRUE (writeFromControl (left, value, &drag));

    EXPECT_TRUE (writeFromControl (right, 0.8, &drag));
    EXPECT_EQ (leftHost.events, (std::vector<juce::String> { "begin", "set", "set", "set" })) << "still held";
    drag.end();

    EXPECT_EQ (leftHost.events, (std::vector<juce::String> { "begin", "set", "set", "set", "end" }));
    EXPECT_EQ (rightHost.events, oneGesture);

    leftHost.events.clear();
    EXPECT_TRUE (writeFromControl (left, 1.0, &drag));
    EXPECT_EQ (leftHost.events, oneGesture);

    leftHost.events.clear();
    drag.start();
    drag.end();
    EXPECT_EQ (leftHost.events, nothing);

    left.removeListener (&leftHost);
    right.removeListener (&rightHost);
}

TEST (ParameterGesture, WriteBackNeverUndoesTheHostsAutomation)
{
    juce::AudioParameterFloat parameter ("pickup", "Pickup", { 0.0f, 1.0f, 0.01f }, 0.3f);
    RefreshedControl slider;
    HostLog host;
    parameter.addListener (&host);

    // Before the first refresh every value counts as the user's.
    EXPECT_TRUE (slider.isUserEdit (0.3));

    // The refresh shows 0.3; the host then automates to 0.7 before the slider's handler runs.
    slider.show (0.3);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (0.7f));
    host.events.clear();

    EXPECT_FALSE (writeUserEdit (parameter, slider, 0.3));
    EXPECT_FLOAT_EQ (parameter.get(), 0.7f);
    EXPECT_EQ (host.events, nothing);

    // The next refresh shows 0.7; the user drags to 0.4: that is written, as a gesture.
    slider.show (0.7);
    EXPECT_TRUE (writeUserEdit (parameter, slider, 0.4));
    EXPECT_FLOAT_EQ (parameter.get(), 0.4f);
    EXPECT_EQ (host.events, oneGesture);
    parameter.removeListener (&host);
}

TEST (ParameterGesture, WriteBackRuleAppliesToEveryParameterKind)
{
    juce::AudioParameterInt apNote ("apNote", "AP Note", 1, 12, 10);
    juce::AudioParameterBool isDelay ("is_delay", "Delay", false);
    RefreshedControl noteSlider, delayButton;

    noteSlider.show (10.0);
    apNote = 4;  // the host
    EXPECT_FALSE (writeUserEdit (apNote, noteSlider, 10.0));
    EXPECT_EQ (apNote.get(), 4);
    EXPECT_TRUE (writeUserEdit (apNote, noteSlider, 7.6));
    EXPECT_EQ (apNote.get(), 7);

    delayButton.show (0.0);
    isDelay = true;  // the host
    EXPECT_FALSE (writeUserEdit (isDelay, delayButton, false));
    EXPECT_TRUE (isDelay.get());
}
} // namespace
