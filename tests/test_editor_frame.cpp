// The editor window's frame: its size, version label, look-and-feels and teardown, pictures that
// fail to decode, and opening and closing it while the instrument plays.

#include "EditorTestSupport.h"
#include "XErrors.h"
#include "editor/EmbeddedImages.h"
#include "platform/Platform.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
using taliq::test::EditorFixture;

using EditorFrame = EditorFixture;

TEST_F (EditorFrame, CreateEditorOpensTheWindowAt720By720)
{
    EXPECT_TRUE (processor.hasEditor());
    auto& e = open();

    EXPECT_EQ (e.getWidth(), 720);
    EXPECT_EQ (e.getHeight(), 720);
    EXPECT_FALSE (e.isResizable());
    EXPECT_EQ (e.audioProcessor, &processor);
    EXPECT_EQ (e.fretboard.audioProcessor, &processor);
}

TEST_F (EditorFrame, VersionLabelAtTheBottomLeft)
{
    auto& e = open();

    EXPECT_EQ (e.versionLabel.getText(), "Taliq - version 2.5.0");
    EXPECT_EQ (e.versionLabel.getBounds(), juce::Rectangle<int> (17, 694, 250, 20));
    EXPECT_EQ (e.versionLabel.getJustificationType(), juce::Justification (juce::Justification::topLeft));
    EXPECT_EQ (e.versionLabel.findColour (juce::Label::textColourId), juce::Colour (0xff888888));
    EXPECT_FLOAT_EQ (e.versionLabel.getFont().getHeight(), 12.0f);
}

// Members are destroyed in reverse declaration order, so a look-and-feel declared before every
// control is destroyed after all of them and no control can outlive the look it paints with.
TEST_F (EditorFrame, LookAndFeelsAreDeclaredBeforeEveryControl)
{
    auto& e = open();
    const auto* lastLookAndFeel = reinterpret_cast<const char*> (&e.knob18LookAndFeel);
    const auto* editorEnd = reinterpret_cast<const char*> (&e) + sizeof (e);

    ASSERT_GT (e.getNumChildComponents(), 400);

    for (auto* child : e.getChildren())
    {
        const auto* address = reinterpret_cast<const char*> (child);
        EXPECT_GT (address, lastLookAndFeel) << child->getName();
        EXPECT_LT (address, editorEnd) << "every child is a member of the window";
    }
}

TEST_F (EditorFrame, EverySliderDetachedAtTeardownUsesOneOfTheWindowsLooks)
{
    auto& e = open();
    const auto sliders = e.slidersWithLookAndFeel();
    juce::Array<juce::Slider*> distinct;

    for (auto* s : sliders)
        distinct.addIfNotAlreadyThere (s);

    EXPECT_EQ (sliders.size(), 120);   // 112 single sliders and harmonics 1 to 8
    EXPECT_EQ (distinct.size(), sliders.size());

    for (auto* s : sliders)
        EXPECT_NE (dynamic_cast<MyLookAndFeel*> (&s->getLookAndFeel()), nullptr);
}

// Bytes that are no PNG: every picture of the window decodes to a null image.
const char* undecodableResource (const char*, int& byteCount)
{
    static const char garbage[] = "this is not a picture at all";
    byteCount = (int) sizeof (garbage);
    return garbage;
}

// A host may hide the window and keep its editor, and an X host does so by unmapping its own
// window, in which ours is embedded, without a word to ours. While hidden, the window's timers
// rest; shown again, it shows the processor's values whole at once, before its timers run again.
TEST_F (EditorFrame, AHiddenWindowRestsAndShowsEverythingWhenShownAgain)
{
    taliq::test::keepGoingOnXErrors();
    juce::Component hostWindow;
    hostWindow.setSize (720, 720);
    hostWindow.addToDesktop (0);
    hostWindow.setVisible (true);

    struct Case { const char* what; bool embedded; };
    const Case cases[] = {
        { "the window itself hidden", false },
        { "the host's window around it hidden", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& e = open();
        e.addToDesktop (0, c.embedded ? hostWindow.getWindowHandle() : nullptr);
        e.setVisible (true);
        auto& shown = c.embedded ? hostWindow : static_cast<juce::Component&> (e);

        const auto timersRun = [&e]
        {
            return e.displayTimer.isTimerRunning() && e.fretboard.fastTimer.isTimerRunning()
                && e.fretboard.slowTimer.isTimerRunning();
        };
        const auto timersRest = [&e]
        {
            return ! e.displayTimer.isTimerRunning() && ! e.fretboard.fastTimer.isTimerRunning()
                && ! e.fretboard.slowTimer.isTimerRunning();
        };

        ASSERT_TRUE (taliq::test::pumpUntil ([&e] { return e.hasBeenOnScreen; }, "the window seen on the screen"));
        ASSERT_TRUE (timersRun());

        shown.setVisible (false);
        EXPECT_TRUE (taliq::test::pumpUntil (timersRest, "the hidden window's timers at rest"));

        // What changes while the window rests: a host's automation and a sounding note.
        processor.masterVol->setValueNotifyingHost (processor.masterVol->convertTo0to1 (0.25f));
        processor.stringNoteTable[1][76] = 76;
        taliq::test::pumpMessages (50);
        EXPECT_TRUE (timersRest());

        shown.setVisible (true);
        ASSERT_TRUE (taliq::test::pumpUntil (timersRun, "the timers of the window shown again"));

        // The refresh came first, before any tick of the timers.
        EXPECT_DOUBLE_EQ (e.masterVolSlider.getValue(), 0.25);
        EXPECT_NE (e.fretboard.noteMarkerLabels[1][76].getX(), 2000) << "the note's marker on the neck";

        processor.masterVol->setValueNotifyingHost (processor.masterVol->convertTo0to1 (1.0f));
        processor.stringNoteTable[1][76] = -1;
        close();
    }
}

TEST_F (EditorFrame, PicturesThatFailToDecodeDrawNothingAndTheWindowStillOpens)
{
    const auto previous = taliq::editor::setResourceLookup (undecodableResource);
    auto& e = open();
    taliq::editor::setResourceLookup (previous);

    EXPECT_TRUE (e.mainBgImage.isNull());
    EXPECT_TRUE (e.titleImage.isNull());
    EXPECT_TRUE (e.bodyImage2.isNull());
    EXPECT_TRUE (e.fretboard.positionNeckImages[0].isNull());
    EXPECT_TRUE (e.waveImage2.waveImage1.isNull());

    // The whole window paints: a black ground, nothing of the missing pictures.
    const auto snapshot = e.createComponentSnapshot (e.getLocalBounds());
    EXPECT_EQ (snapshot.getWidth(), 720);
    EXPECT_EQ (snapshot.getPixelAt (360, 150), juce::Colour (0xff000000));

    e.togglePage();
    e.togglePage();
    EXPECT_FALSE (processor.settingPage);
}

TEST_F (EditorFrame, ThePicturesDecodeWhenTheyAreThere)
{
    auto& e = open();

    EXPECT_EQ (e.mainBgImage.getBounds(), juce::Rectangle<int> (0, 0, 720, 730));
    EXPECT_EQ (e.catBgImage.getHeight(), 1198);
    EXPECT_EQ (e.titleImage.getBounds(), juce::Rectangle<int> (0, 0, 720, 200));
    EXPECT_EQ (e.bodyImage1.getBounds(), juce::Rectangle<int> (0, 0, 700, 340));
    EXPECT_EQ (e.fretboard.positionNeckImages[20].getWidth(), 624);
}

//==================================================================================================
// Opening and closing the window while notes play leaves the sound as it would have been.

struct PlayedRun
{
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
    juce::AudioBuffer<float> output;

    static constexpr int blockSize = 256;
    static constexpr int blocks = 120;

    // Renders the same phrase every time; `betweenBlocks` runs on this (the message) thread
    // between blocks, as a host's window would.
    void play (const std::function<void (int block)>& betweenBlocks)
    {
        processor.prepareToPlay (48000.0, blockSize);
        processor.humanizeRandom.setSeed (42);

        // Every voice draws its noise and humanizing from a fixed seed, so two runs sound alike.
        for (int layer = 0; layer < TaliqAudioProcessor::numLayers; ++layer)
            for (int slot = 0; slot < TaliqAudioProcessor::numStringSlots; ++slot)
                for (int i = 0; i < processor.stringSynths[layer][slot].getNumVoices(); ++i)
                    if (auto* v = dynamic_cast<SamplerVoice*> (processor.stringSynths[layer][slot].getVoice (i)))
                        v->setRandomSeeds (1000 + 100 * layer + 10 * slot + i, 7 + i);
        output.setSize (2, blockSize * blocks);
        output.clear();

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        // Note time stamps follow the blocks, not the wall clock, however long the window takes.
        uint64_t now = 1000;
        taliq::platform::setMillisecondClockForTesting ([&now] { return now; });

        for (int b = 0; b < blocks; ++b)
        {
            now = 1000 + (uint64_t) b * blockSize / 48;
            midi.clear();

            if (b % 20 == 0)
                for (int note : { 52, 59, 64 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note + b / 20, (juce::uint8) 100), 10);

            if (b % 20 == 15)
                for (int note : { 52, 59, 64 })
                    midi.addEvent (juce::MidiMessage::noteOff (1, note + (b - 15) / 20), 3);

            buffer.clear();
            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, b * blockSize, buffer, ch, 0, blockSize);

            betweenBlocks (b);
        }

        taliq::platform::setMillisecondClockForTesting ({});
    }
};

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

TEST (EditorLifetime, OpeningAndClosingFiftyTimesWhileNotesPlayChangesNothingAudible)
{
    PlayedRun reference;
    reference.play ([] (int) {});

    PlayedRun withWindow;
    size_t heapAfterFirstOpening = 0;

    withWindow.play ([&] (int block)
    {
        if (block >= 51)
            return;

        {
            std::unique_ptr<juce::AudioProcessorEditor> window (withWindow.processor.createEditorIfNeeded());
            ASSERT_NE (dynamic_cast<TaliqAudioProcessorEditor*> (window.get()), nullptr);

            // Let the window's asynchronous first updates and timers run before it closes.
            taliq::test::pumpQueuedMessages();
            taliq::test::pumpMessages (5);
        }

        EXPECT_EQ (withWindow.processor.getActiveEditor(), nullptr);

        if (block == 0)
            heapAfterFirstOpening = heapInUse();
    });

    ASSERT_GT (reference.output.getMagnitude (0, reference.output.getNumSamples()), 0.01f) << "the phrase sounds";

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < reference.output.getNumSamples(); ++i)
            ASSERT_EQ (withWindow.output.getSample (ch, i), reference.output.getSample (ch, i))
                << "channel " << ch << " sample " << i;

    // A window left behind would hold over a thousand components: megabytes each time.
    const auto growth = (long long) heapInUse() - (long long) heapAfterFirstOpening;
    EXPECT_LT (growth, 4LL * 1024 * 1024);
}
// The same with the audio on its own thread, as a host plays it: the window's timers read the
// playing state while blocks write it.
TEST (EditorLifetime, OpeningAndClosingWhileAnotherThreadPlays)
{
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> playing { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };
    float peak = 0.0f;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        for (int b = 0; playing; ++b)
        {
            midi.clear();

            if (b % 40 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 52 + (b / 40) % 12, (juce::uint8) 100), 0);

            if (b % 40 == 30)
                midi.addEvent (juce::MidiMessage::noteOff (1, 52 + (b / 40) % 12), 0);

            buffer.clear();
            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        finite = false;

            peak = std::max (peak, buffer.getMagnitude (0, 256));
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    for (int i = 0; i < 50; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
        ASSERT_NE (window, nullptr);
        taliq::test::pumpMessages (10);
    }

    playing = false;
    audio.join();

    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    EXPECT_GT (blocks.load(), 50);
    EXPECT_TRUE (finite.load());
    EXPECT_GT (peak, 0.01f);
}
} // namespace
