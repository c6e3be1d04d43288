#pragma once

#include "MessageLoop.h"
#include "TestSupport.h"
#include "editor/PluginEditor.h"
#include "editor/PresetMenus.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace taliq::test
{
// A processor in a scratch home with its window opened the way a host opens it. Each test sets
// the processor up first, then calls open().
struct EditorFixture : public ::testing::Test
{
    ScopedTempHome home;
    TaliqAudioProcessor processor;
    std::unique_ptr<TaliqAudioProcessorEditor> editor;

    TaliqAudioProcessorEditor& open()
    {
        editor.reset (dynamic_cast<TaliqAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        EXPECT_NE (editor, nullptr);
        return *editor;
    }

    void close() { editor.reset(); }

    void TearDown() override { close(); }
};

// The window with its display timer stopped: a test drives each refresh tick by hand, and pumps
// the message loop only to deliver what the controls post (click messages, asynchronous echoes).
struct HandDrivenEditorFixture : public EditorFixture
{
    // Opens the window over a processor prepared as a host prepares it before showing the window.
    TaliqAudioProcessorEditor& openStill()
    {
        processor.setRateAndBufferSizeDetails (44100.0, 512);
        processor.prepareToPlay (44100.0, 512);
        // The start-up preset's values reach the host at the processor's next timer tick; told
        // now, they cannot land in the gestures a test listens for.
        processor.announceStartupValues();
        auto& e = open();
        e.displayTimer.stopTimer();
        pumpQueuedMessages();   // the construction's own asynchronous updates
        return e;
    }

    // One refresh tick, then the handlers of the controls it changed.
    void tick()
    {
        editor->refreshFromProcessor();
        pumpQueuedMessages();
    }

    void click (juce::Button& button)
    {
        button.triggerClick();
        pumpQueuedMessages();   // the click's own message, then what its handler posts
    }
};

// The user's hand on a slider: the mouse, wheel, keyboard and text-box events as the slider
// receives them, in the slider's own pixels.
struct SliderHand
{
    juce::Slider& slider;

    juce::MouseEvent mouse (juce::Point<float> at, int clicks, bool buttonDown, bool dragged = false) const
    {
        const auto now = juce::Time::getCurrentTime();
        const auto buttons = buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        return { juce::Desktop::getInstance().getMainMouseSource(), at, buttons, juce::MouseInputSource::defaultPressure,
                 juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                 juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &slider, &slider, now,
                 centre(), now, clicks, dragged };
    }

    juce::Point<float> centre() const { return slider.getLocalBounds().getCentre().toFloat(); }

    // Pressed, moved up by 10 pixels a step, let go.
    void drag (int steps) const
    {
        slider.mouseDown (mouse (centre(), 1, true));

        for (int step = 1; step <= steps; ++step)
            slider.mouseDrag (mouse (centre().translated (0.0f, -10.0f * (float) step), 1, true, true));

        slider.mouseUp (mouse (centre().translated (0.0f, -10.0f * (float) steps), 1, false, true));
    }

    // Two clicks in place, the second of them a double-click.
    void doubleClick() const
    {
        for (int clicks : { 1, 2 })
        {
            slider.mouseDown (mouse (centre(), clicks, true));
            slider.mouseUp (mouse (centre(), clicks, false));
        }

        slider.mouseDoubleClick (mouse (centre(), 2, false));
    }

    void turnWheel() const
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 0.5f;
        slider.mouseWheelMove (mouse (centre(), 0, false), wheel);
    }

    void pressUpKey() const { slider.keyPressed (juce::KeyPress (juce::KeyPress::upKey)); }

    void type (const juce::String& text) const
    {
        for (auto* child : slider.getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child))
                box->setText (text, juce::sendNotificationSync);
    }
};

// What a host hears of the processor's parameters: gestures and value changes.
struct HostEar : public juce::AudioProcessorListener
{
    explicit HostEar (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostEar() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.add (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begun.add (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ended.add (index); }

    void clear()
    {
        changed.clear();
        begun.clear();
        ended.clear();
    }

    juce::AudioProcessor& processor;
    juce::Array<int> changed, begun, ended;
};

// The menu item of that text, looked for depth first through the submenus; nullptr when none.
inline const editor::PresetMenuItem* findItem (const std::vector<editor::PresetMenuItem>& items, const juce::String& text)
{
    for (const auto& item : items)
    {
        if (item.text == text)
            return &item;

        if (const auto* inner = findItem (item.subMenu, text))
            return inner;
    }

    return nullptr;
}

// Opens a box's menu inside its window rather than as a window of its own, which a display
// without a window manager cannot give it; the menu is the box's own all the same.
struct MenuInsideTheWindow : public juce::LookAndFeel_V4
{
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override
    {
        return LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label).withParentComponent (box.getTopLevelComponent());
    }
};

// Chooses an item of a box as a user does with the keyboard: the box's menu opens on the item it
// shows, the arrow keys move to the item and Return picks it; the menu's answer and the item's
// action then come from the message loop. `asTheMenuCloses`, when given, is posted as the menu
// closes, where a timer's tick lands that falls due at that moment: behind the menu's answer and
// the item's action, ahead of the change message the answer makes the box send.
//
// The keys follow the opening with no turn of the message loop between: JUCE closes the menu of a
// process that is not in the foreground, as a test's never is, at the menu's first check of the
// mouse, which a busy machine may run before the keys come.
inline void chooseInBox (juce::ComboBox& box, int itemId, std::function<void()> asTheMenuCloses = {})
{
    MenuInsideTheWindow look;
    box.setLookAndFeel (&look);
    box.showPopup();

    EXPECT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; },
                            "the box's menu open"));

    if (auto* menu = juce::Component::getCurrentlyModalComponent())
    {
        const int steps = box.indexOfItemId (itemId) - box.indexOfItemId (box.getSelectedId());

        for (int i = 0; i < std::abs (steps); ++i)
            menu->keyPressed (juce::KeyPress (steps > 0 ? juce::KeyPress::downKey : juce::KeyPress::upKey));

        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

        if (asTheMenuCloses != nullptr)
            juce::MessageManager::callAsync (asTheMenuCloses);

        EXPECT_TRUE (pumpUntil ([&box] { return ! box.isPopupActive(); }, "the menu's answer to the box"));
        pumpQueuedMessages();   // the item's action and the box's change message
    }

    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "the menu has closed";
    box.setLookAndFeel (nullptr);
}

inline uint32_t fillOf (const juce::Component& c) { return c.findColour (juce::TextButton::buttonColourId).getARGB(); }
inline uint32_t textColourOf (const juce::Label& l) { return l.findColour (juce::Label::textColourId).getARGB(); }

inline juce::Rectangle<int> boundsOf (int x, int y, int w, int h) { return { x, y, w, h }; }
} // namespace taliq::test
