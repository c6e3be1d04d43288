#pragma once

#include "TestSupport.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace juce
{
// JUCE's own step of the message loop (juce_events); the test binary has no modal loops.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace taliq::test
{
// Runs the message loop for about the given time: timers, asynchronous updates and repaints.
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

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
        pumpMessages (5);   // the construction's own asynchronous updates
        return e;
    }

    // One refresh tick, then the handlers of the controls it changed.
    void tick()
    {
        editor->refreshFromProcessor();
        pumpMessages (5);
    }

    void click (juce::Button& button)
    {
        button.triggerClick();
        pumpMessages (5);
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

inline uint32_t fillOf (const juce::Component& c) { return c.findColour (juce::TextButton::buttonColourId).getARGB(); }
inline uint32_t textColourOf (const juce::Label& l) { return l.findColour (juce::Label::textColourId).getARGB(); }

inline juce::Rectangle<int> boundsOf (int x, int y, int w, int h) { return { x, y, w, h }; }
} // namespace taliq::test
