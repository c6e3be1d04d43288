// The guitar-type box between a user's choice and the display refresh: the box's menu answers
// with a message once it has closed, and the box tells the window with a message of its own after
// that. On a busy machine the display tick's message is often queued already when the menu's
// answer comes, so the tick runs between the two.

#include "EditorTestSupport.h"

namespace
{
using taliq::test::pumpQueuedMessages;
using taliq::test::pumpUntil;

class GuitarTypeBox : public taliq::test::HandDrivenEditorFixture
{
protected:
    // Chooses an item from the box's own menu with the keys, with a display tick queued behind
    // the menu's answer.
    void chooseWithATickInBetween (int itemId)
    {
        auto& box = editor->guitarTypeBox;
        taliq::test::MenuInsideTheWindow look;
        box.setLookAndFeel (&look);
        box.showPopup();
        ASSERT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, "the box's menu open"));

        auto* menu = juce::Component::getCurrentlyModalComponent();
        const int steps = box.indexOfItemId (itemId) - box.indexOfItemId (box.getSelectedId());

        for (int i = 0; i < std::abs (steps); ++i)
            menu->keyPressed (juce::KeyPress (steps > 0 ? juce::KeyPress::downKey : juce::KeyPress::upKey));

        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        juce::MessageManager::callAsync ([this] { editor->refreshFromProcessor(); });
        pumpQueuedMessages();

        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "the menu has closed";
        box.setLookAndFeel (nullptr);
    }
};

TEST_F (GuitarTypeBox, AChoiceOutlivesARefreshTickBeforeTheBoxTellsTheWindow)
{
    auto& e = openStill();
    tick();

    for (const int type : { 5, 3, 2, 4 })
    {
        SCOPED_TRACE (type);
        processor.effectFilterResetPending = false;

        chooseWithATickInBetween (type);
        tick();

        EXPECT_EQ (processor.guitarType.get(), type);
        EXPECT_EQ (e.guitarTypeBox.getSelectedId(), type);
        EXPECT_TRUE (processor.effectFilterResetPending.load()) << "the resets of a new type";
    }
}

// After a choice the box follows the processor again: a type that arrives from outside, also the
// one the box showed before the choice, is shown and taken with its resets.
TEST_F (GuitarTypeBox, ATypeFromOutsideAfterAChoiceIsShown)
{
    auto& e = openStill();
    tick();

    chooseWithATickInBetween (5);
    ASSERT_EQ (processor.guitarType.get(), 5);

    for (const int type : { 2, 4, 5 })
    {
        SCOPED_TRACE (type);
        processor.guitarType = type;   // as a preset load or a host's state sets it
        processor.effectFilterResetPending = false;
        tick();
        tick();

        EXPECT_EQ (e.guitarTypeBox.getSelectedId(), type);
        EXPECT_EQ (processor.guitarType.get(), type);
        EXPECT_TRUE (processor.effectFilterResetPending.load());
    }
}
} // namespace
