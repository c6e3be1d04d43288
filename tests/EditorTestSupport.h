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

inline juce::Rectangle<int> boundsOf (int x, int y, int w, int h) { return { x, y, w, h }; }
} // namespace taliq::test
