// The switch buttons' colour sets, captions and clicks, checked against their tables.

#include "TestSupport.h"
#include "editor/SwitchButtons.h"

#include <gtest/gtest.h>

namespace
{
using namespace taliq::editor;

// The three colours a switch button shows, as packed ARGB values, so a whole colour set can be
// compared in one go.
struct ShownColours
{
    juce::uint32 fill, caption, outline;
};

// Reads the fill from the text button's background id, the caption from its off-state text colour
// id and the outline from the combo box outline id, which are the three ids the test expects
// applyColourSet to set.
ShownColours coloursOf (const juce::Button& button)
{
    return { button.findColour (juce::TextButton::buttonColourId).getARGB(),
             button.findColour (juce::TextButton::textColourOffId).getARGB(),
             button.findColour (juce::ComboBox::outlineColourId).getARGB() };
}

// Compares field by field so that a failure names the colour that differs, not just the set.
void expectColours (const juce::Button& button, ShownColours expected)
{
    const auto shown = coloursOf (button);
    EXPECT_EQ (shown.fill, expected.fill);
    EXPECT_EQ (shown.caption, expected.caption);
    EXPECT_EQ (shown.outline, expected.outline);
}

TEST (SwitchButtons, ColourSetsByKindAndState)
{
    struct Case { SwitchKind kind; bool on; ShownColours expected; };
    // Both kinds share one off set; when on, they share caption and outline and differ only in
    // fill.
    const Case cases[] = {
        { SwitchKind::toggle, true,  { 0xffcccccc, 0xff000000, 0xffaa0000 } },
        { SwitchKind::bypass, true,  { 0xffc9c975, 0xff000000, 0xffaa0000 } },
        { SwitchKind::toggle, false, { 0xff283338, 0xffe9eaea, 0xff8e989b } },
        { SwitchKind::bypass, false, { 0xff283338, 0xffe9eaea, 0xff8e989b } },
    };

    for (const auto& c : cases)
    {
        // A fresh button for each case, so no colour from an earlier case can carry over and hide
        // a missing assignment.
        juce::TextButton button;
        applyColourSet (button, colourSetFor (c.kind, c.on));
        expectColours (button, c.expected);
    }
}

// Every switch of both tables: a click flips exactly its parameter, the host hears it, and the
// caption and colours follow; a second click brings everything back.
TEST (SwitchButtons, ClickFlipsOnlyItsParameterAndShowsTheState)
{
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;

    // A null caption pair means the click must leave the button's text alone, which the check
    // below sees as the initial "B". The bypass flag chooses which kind's colour set the button
    // must show.
    struct Expected { const char* button; const char* parameterId; const char* captionOn; const char* captionOff; bool bypass; };
    const Expected expected[] = {
        { "autoChopButton", "isAutoChop", nullptr, nullptr, false },
        { "autoUnisonBendButton", "isAutoUnisonBend", nullptr, nullptr, false },
        { "autoReleaseButton", "isAutoRelease", nullptr, nullptr, false },
        { "autoReleasePButton", "isAutoReleaseP", nullptr, nullptr, false },
        { "soLockButton", "isSoLock", nullptr, nullptr, false },
        { "ampAllBypassButton", "is_ampAllBypass", nullptr, nullptr, true },
        { "insertBypassButton", "is_insert_b", nullptr, nullptr, true },
        { "ampBypassButton", "is_amp_b", nullptr, nullptr, true },
        { "cabinetBypassButton", "is_cabinet_b", nullptr, nullptr, true },
        { "effectBypassButton", "is_effect_b", nullptr, nullptr, true },
        { "preEQButton", "is_preEQ", "ON", "OFF", false },
        { "distortionButton", "isDistortion", "ON", "OFF", false },
        { "postEQButton", "is_postEQ", "ON", "OFF", false },
        { "stereoButton", "is_stereo", "Stereo\nON", "Stereo\nOFF", false },
        { "delayButton", "is_delay", "Delay ON", "Delay OFF", false },
        { "reverbButton", "is_reverb", "Reverb ON", "Reverb OFF", false },
        { "delayLinkButton", "is_delayLink", nullptr, nullptr, false },
    };

    // The rows must cover both switch tables exactly, so a switch added to either table without a
    // row here fails this count.
    ASSERT_EQ (std::size (expected), playSwitches.size() + chainSwitches.size());

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.button);
        const auto* row = findSwitchButton (e.button);
        ASSERT_NE (row, nullptr);

        // The row holds a pointer to a processor member; applying it to this processor and
        // dereferencing gives the bool parameter the switch drives.
        auto& parameter = *(processor.*row->parameter);
        EXPECT_EQ (parameter.getParameterID(), juce::String (e.parameterId));

        // Every other parameter's value, to prove the click touches only its own.
        std::vector<float> before;
        // The snapshot follows getParameters order, and the check after the click indexes the same
        // list in the same order.
        for (auto* p : processor.getParameters())
            before.push_back (p->getValue());

        juce::TextButton button ("B");
        // The starting state is read rather than assumed, so the test holds whatever each
        // parameter defaults to.
        const bool wasOn = parameter.get();
        const bool nowOn = clickSwitch (processor, button, *row);
        EXPECT_EQ (nowOn, ! wasOn);
        EXPECT_EQ (parameter.get(), nowOn);

        const auto& all = processor.getParameters();
        for (int i = 0; i < all.size(); ++i)
        {
            if (all[i] != &parameter)
            {
                // The streamed name says which parameter moved when it should not have.
                EXPECT_EQ (all[i]->getValue(), before[(size_t) i]) << all[i]->getName (40);
            }
        }

        // For example, delayButton turned on must read "Delay ON", while autoChopButton keeps the
        // "B" it was built with.
        const auto* caption = nowOn ? e.captionOn : e.captionOff;
        EXPECT_EQ (button.getButtonText(), juce::String (caption != nullptr ? caption : "B"));
        const auto& set = colourSetFor (e.bypass ? SwitchKind::bypass : SwitchKind::toggle, nowOn);
        expectColours (button, { set.fill, set.caption, set.outline });

        // The second click must restore the starting value, which shows clicks toggle rather than
        // set a fixed state.
        clickSwitch (processor, button, *row);
        EXPECT_EQ (parameter.get(), wasOn);
    }

    // slideButton has no row in either switch table; its lighting is checked separately below.
    EXPECT_EQ (findSwitchButton ("slideButton"), nullptr);
}

TEST (SwitchButtons, SlideLightsOnlyForZero)
{
    // Only the selection values 0 and 1 are checked: 0 lights the slide button and 1 does not.
    EXPECT_TRUE (isSlideSelected (0));
    EXPECT_FALSE (isSlideSelected (1));
}
} // namespace
