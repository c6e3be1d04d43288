// What the instrument tells its host without a window open reaches the host on the host's own
// thread: VST3 allows the component handler's calls (an edit's begin, value and end, a restart)
// on the host's UI thread only, and a host that removes an instance's controls on that thread
// meanwhile is crashed by a call from any other. The host here plays from its message thread, as
// the tests do: the start-up preset's values, their retelling after a restore and the Auto Chop
// rule's change all come from blocks.

#include "HostedTaliq.h"
#include "HostedWaits.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
using taliq::test::settingsOf;
using taliq::test::stateWith;

// Every call the instance makes on the host's side of the parameters, by the host's thread it
// came on or another: an edit's begin and end, each value, and every other change the host hears.
class HostCallLog : public juce::AudioProcessorListener
{
public:
    explicit HostCallLog (juce::AudioProcessor& hostSide) : processor (hostSide) { processor.addListener (this); }
    ~HostCallLog() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { note (index, "set"); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { note (index, "begin"); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { note (index, "end"); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { note (-1, "change"); }

    // The calls that came on a thread other than the host's message thread, as "what parameter".
    juce::StringArray offTheHostThread() const
    {
        const juce::ScopedLock sl (lock);
        return foreign;
    }

    // The gestures begun on the host's thread for the parameter since the last forget().
    int gesturesBegun (const juce::AudioProcessorParameter& parameter) const
    {
        const juce::ScopedLock sl (lock);
        return (int) std::count (begun.begin(), begun.end(), parameter.getParameterIndex());
    }

    void forget()
    {
        const juce::ScopedLock sl (lock);
        begun.clear();
    }

private:
    void note (int index, const char* what)
    {
        const bool onHostThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        const juce::ScopedLock sl (lock);

        if (! onHostThread)
            foreign.add (juce::String (what) + " " + (index >= 0 ? processor.getParameters()[index]->getName (32) : juce::String ("processor")));
        else if (juce::String (what) == "begin")
            begun.push_back (index);
    }

    juce::AudioProcessor& processor;
    juce::CriticalSection lock;
    juce::StringArray foreign;
    std::vector<int> begun;
};

// With no window open: the start-up load, the retelling of a restore's values and the Auto Chop
// rule each reach the host on its own thread, never on another, and the host ends holding the
// start-up preset's values and then the restored ones.
TEST (HostThread, WithoutAWindowTheHostHearsTheInstrumentOnItsOwnThreadOnly)
{
    taliq::test::ScopedTempHome home;
    auto plugin = taliq::test::loadTaliqOrReport();
    ASSERT_TRUE (plugin != nullptr);
    plugin->enableAllBuses();

    // Opened when the host first prepares the instance; the instance made the preset folder.
    const auto preset = home.taliqFolder().getChildFile ("Preset");
    ASSERT_TRUE (preset.getChildFile ("_Quick01.taliq")
                     .replaceWithText ("***** Do not rewrite this file! *****\nguitarType=5\nisAutoChop=1\nmasterVol=0.5\nbrightness=0.3\n"));

    auto& volume = *taliq::host::findParameter (*plugin, "masterVol");
    auto& brightness = *taliq::host::findParameter (*plugin, "brightness");
    auto& autoChop = *taliq::host::findParameter (*plugin, "isAutoChop");
    ASSERT_EQ (autoChop.getValue(), 1.0f);

    // A project to restore: a classical guitar as constructed, its master volume at 0.8.
    juce::MemoryBlock project;
    {
        auto source = taliq::test::loadTaliqOrReport();
        ASSERT_TRUE (source != nullptr);
        project = stateWith (*source, { { "guitarType", "5" }, { "masterVol", "0.8" } });
    }

    HostCallLog log (*plugin);
    plugin->prepareToPlay (taliq::test::testSampleRate, taliq::test::testBlockSize);
    taliq::test::SilencePlayer host (*plugin);

    // The start-up load, the classical guitar's Auto Chop off among its values.
    EXPECT_TRUE (host.playUntil ([&] { return volume.getText (volume.getValue(), 16) == "0.50"; },
                                 "the start-up preset's master volume at the host"));
    host.playBlock();
    EXPECT_EQ (brightness.getText (brightness.getValue(), 16), "0.30");
    EXPECT_EQ (autoChop.getValue(), 0.0f);
    EXPECT_EQ (log.gesturesBegun (volume), 1);

    // The restore's values, told again with the next block.
    log.forget();
    plugin->setStateInformation (project.getData(), (int) project.getSize());
    EXPECT_TRUE (host.playUntil ([&] { return log.gesturesBegun (volume) > 0; }, "the restored master volume told again"));
    EXPECT_EQ (volume.getText (volume.getValue(), 16), "0.80");

    // The host turns Auto Chop on; the classical guitar's rule turns it off again at the block.
    autoChop.beginChangeGesture();
    autoChop.setValueNotifyingHost (1.0f);
    autoChop.endChangeGesture();
    log.forget();
    EXPECT_TRUE (host.playUntil ([&] { return autoChop.getValue() == 0.0f; }, "Auto Chop off again at the host"));
    EXPECT_EQ (log.gesturesBegun (autoChop), 1);

    // Playing on with the message loop running: nothing more comes, and nothing came elsewhere.
    for (int i = 0; i < 4; ++i)
    {
        host.playBlock();
        taliq::test::pumpMessages (60);
    }

    EXPECT_EQ (log.offTheHostThread().joinIntoString (", "), "");
    const auto settings = settingsOf (*plugin);
    ASSERT_TRUE (settings != nullptr);
    EXPECT_NEAR (settings->getDoubleAttribute ("masterVol"), 0.8, 1.0e-6);
    EXPECT_EQ (settings->getIntAttribute ("isAutoChop"), 0);
    plugin->releaseResources();
}

// A host that plays on an audio thread of its own, as a live host does: the instance calls the
// host on no other thread, from the start-up load on, while the host's message loop runs beside
// the blocks. The values go out with the blocks' output parameter changes instead.
TEST (HostThread, AHostPlayingOnItsOwnAudioThreadIsCalledOnNoOtherThread)
{
    taliq::test::ScopedTempHome home;
    auto plugin = taliq::test::loadTaliqOrReport();
    ASSERT_TRUE (plugin != nullptr);
    plugin->enableAllBuses();
    ASSERT_TRUE (home.taliqFolder().getChildFile ("Preset").getChildFile ("_Quick01.taliq")
                     .replaceWithText ("***** Do not rewrite this file! *****\nguitarType=5\nisAutoChop=1\nmasterVol=0.5\n"));

    HostCallLog log (*plugin);
    plugin->prepareToPlay (taliq::test::testSampleRate, taliq::test::testBlockSize);
    std::atomic<int> blocksPlayed { 0 };
    std::atomic<bool> stop { false };

    std::thread audio ([&]
    {
        taliq::test::SilencePlayer host (*plugin);

        while (! stop)
        {
            host.playBlock();
            ++blocksPlayed;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    });

    // Time itself is the subject: the blocks and the instance's timer run for a while, the
    // timer's period several times over, after the block that tells the start-up values.
    EXPECT_TRUE (taliq::test::pumpUntil ([&] { return blocksPlayed > 0; }, "the first block"));
    taliq::test::pumpMessages (300);
    stop = true;
    audio.join();

    EXPECT_EQ (log.offTheHostThread().joinIntoString (", "), "");
    const auto settings = settingsOf (*plugin);
    ASSERT_TRUE (settings != nullptr);
    EXPECT_NEAR (settings->getDoubleAttribute ("masterVol"), 0.5, 1.0e-6);
    plugin->releaseResources();
}
} // namespace
