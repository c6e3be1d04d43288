#include "processor/PluginProcessor.h"
#include "editor/EditTracking.h"
#include "presets/PresetStorage.h"
#include "DemoPhrase.h"
#include "GestureLog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace
{
class PreparationTest : public ::testing::Test
{
protected:
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;

    // Main slot 1's quick file holds only the constructed voice count, so the start-up load changes
    // none of the constructed settings.
    PreparationTest()
    {
        home.taliqFolder().getChildFile ("Preset").getChildFile ("_Quick01.taliq").replaceWithText ("header\nmNumVoices=4\n");
    }

    // Every synthesiser of the grid, slot 0 included, holds these counts.
    void expectGrid (int sounds, int voices)
    {
        for (int slot = 0; slot < TaliqAudioProcessor::numStringSlots; ++slot)
            for (int layer = 0; layer < TaliqAudioProcessor::numLayers; ++layer)
            {
                auto& synth = processor.stringSynths[layer][slot];
                ASSERT_EQ (synth.getNumSounds(), sounds) << layer << "/" << slot;
                ASSERT_EQ (synth.getNumVoices(), voices) << layer << "/" << slot;
            }
    }

    bool blockIsSilent()
    {
        juce::AudioBuffer<float> buffer (2, 128);
        buffer.clear();
        buffer.setSample (0, 5, 0.3f);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return buffer.getMagnitude (0, 128) == 0.0f;
    }
};

TEST_F (PreparationTest, ConstructedGridIsEmpty)
{
    expectGrid (0, 0);
    EXPECT_TRUE (processor.wavetablesMissing);
}

TEST_F (PreparationTest, FirstAndRepeatedPrepare)
{
    processor.prepareToPlay (48000.0, 512);
    expectGrid (1, 4);
    EXPECT_FALSE (processor.wavetablesMissing);
    EXPECT_FALSE (processor.startupPresetPending);
    EXPECT_EQ (processor.currentSampleRate, 48000.0);
    EXPECT_EQ (processor.soundNoteRange.countNumberOfSetBits(), 0);

    processor.prepareToPlay (48000.0, 512);
    expectGrid (2, 4);

    auto* sound = dynamic_cast<SamplerSound*> (processor.stringSynths[2][3].getSound (0).get());
    ASSERT_NE (sound, nullptr);
    EXPECT_FALSE (sound->appliesToNote (44));
    EXPECT_TRUE (sound->appliesToNote (45));
    EXPECT_TRUE (sound->appliesToNote (126));
    EXPECT_FALSE (sound->appliesToNote (127));
}

TEST_F (PreparationTest, VoiceCountChanges)
{
    processor.prepareToPlay (44100.0, 256);
    processor.mNumVoises = 6;
    processor.prepareToPlay (44100.0, 256);
    expectGrid (2, 6);

    processor.mNumVoises = 2;
    processor.prepareToPlay (44100.0, 256);
    expectGrid (3, 6);  // lowering adds nothing and removes nothing until a rebuild

    processor.rebuildVoices();
    expectGrid (3, 2);
    EXPECT_FALSE (processor.voicesRebuilding);

    processor.mNumVoises = 0;
    processor.rebuildVoices();
    expectGrid (3, 0);
}

// The tables reach up to 200 kHz, so the rates above the usual 192 kHz still play, as loud as
// 44.1 kHz does; from 200 kHz up the instrument is silent.
TEST_F (PreparationTest, RatesUpTo200kHzPlayAsLoudAs44k)
{
    const auto at44k = taliq::test::renderDemoPhrase (processor, false, {}, 44100.0);
    ASSERT_GT (at44k.rms, 0.01);

    for (double rate : { 192000.0, 199999.0 })
    {
        const auto sound = taliq::test::renderDemoPhrase (processor, false, {}, rate);
        EXPECT_FALSE (processor.wavetablesMissing) << rate;
        EXPECT_TRUE (sound.finite) << rate;
        EXPECT_NEAR (juce::Decibels::gainToDecibels (sound.rms / at44k.rms), 0.0, 1.5) << rate;
    }

    EXPECT_EQ (taliq::test::renderDemoPhrase (processor, false, {}, 200000.0).rms, 0.0);
}

TEST_F (PreparationTest, NoTablesAt200kHz)
{
    processor.prepareToPlay (200000.0, 512);
    expectGrid (1, 4);
    EXPECT_TRUE (processor.wavetablesMissing);
    EXPECT_TRUE (blockIsSilent());

    processor.prepareToPlay (96000.0, 512);
    EXPECT_FALSE (processor.wavetablesMissing);
}

TEST_F (PreparationTest, InstancesAtOneRateShareTables)
{
    TaliqAudioProcessor other;
    processor.prepareToPlay (48000.0, 512);
    other.prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor.settingsVoice.wavetables.get(), other.settingsVoice.wavetables.get());

    other.prepareToPlay (44100.0, 512);
    EXPECT_NE (processor.settingsVoice.wavetables.get(), other.settingsVoice.wavetables.get());
    EXPECT_EQ (processor.settingsVoice.wavetables->getSampleRate(), 48000.0);

    for (int k = 0; k < 50; ++k)
        ASSERT_EQ (processor.settingsVoice.partialGains[k], 1.0f);
}

TEST_F (PreparationTest, SettingsVoiceTakesTheModeReleases)
{
    EXPECT_FLOAT_EQ (processor.settingsVoice.noteReleaseTime, 0.02f);
    EXPECT_FLOAT_EQ (processor.settingsVoice.muteReleaseFactor, 0.5f);
}

// What a host hears of a processor's parameters: each change as (index, normalised value), and
// the count of gesture beginnings and ends.
struct HeardByHost : juce::AudioProcessorListener
{
    std::vector<std::pair<int, float>> changes;
    int begins = 0, ends = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.emplace_back (index, value); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
};

// The start-up load's values are in force from the prepare on, but the prepare tells no one of
// them: the parameters the load changed are told by the next block, once, each in a gesture of its
// own. A state restored before that block cancels the telling; one restored after it has the
// restored values of the same parameters told by the block after, so they are the last heard.
TEST_F (PreparationTest, TheStartUpLoadIsToldByTheNextBlockUnlessAStateIsRestoredFirst)
{
    const auto quick01 = home.taliqFolder().getChildFile ("Preset").getChildFile ("_Quick01.taliq");
    ASSERT_TRUE (quick01.replaceWithText ("header\nmasterVol=0.5\ndownTuning=-2\npickup=1\n"));

    enum class Restore { none, beforeTheBlock, afterTheBlock };

    for (const auto restore : { Restore::none, Restore::beforeTheBlock, Restore::afterTheBlock })
    {
        SCOPED_TRACE ((int) restore);
        TaliqAudioProcessor p;
        juce::MemoryBlock state;
        p.getStateInformation (state);

        HeardByHost heard;
        p.addListener (&heard);
        p.prepareToPlay (48000.0, 512);
        EXPECT_EQ (p.masterVol->get(), 0.5f);
        EXPECT_EQ (p.downTuning->get(), -2);
        EXPECT_TRUE (heard.changes.empty());
        EXPECT_EQ (heard.begins + heard.ends, 0);

        const auto restoreUnheard = [&]
        {
            // The restore's own changes reach no host while it sets a state; only the blocks' count.
            const auto before = heard;
            p.setStateInformation (state.getData(), (int) state.getSize());
            heard = before;
        };

        juce::AudioBuffer<float> buffer (2, 512);
        const auto blockAndTick = [&]
        {
            juce::MidiBuffer midi;
            p.processBlock (buffer, midi);
            p.effectSyncTimer.timerCallback();
        };

        if (restore == Restore::beforeTheBlock)
            restoreUnheard();

        blockAndTick();

        if (restore == Restore::afterTheBlock)
            restoreUnheard();

        blockAndTick();
        p.prepareToPlay (48000.0, 512);
        blockAndTick();
        p.removeListener (&heard);

        // pickup was already 1: only the two changed parameters are told, once each, and after a
        // later restore once more with their restored values.
        const auto told = [] (juce::AudioProcessorParameter& parameter, float value) { return std::pair { parameter.getParameterIndex(), value }; };
        std::vector<std::pair<int, float>> expected;

        if (restore != Restore::beforeTheBlock)
            expected = { told (*p.masterVol, p.masterVol->getNormalisableRange().convertTo0to1 (0.5f)), told (*p.downTuning, p.downTuning->getNormalisableRange().convertTo0to1 (-2)) };

        if (restore == Restore::afterTheBlock)
            expected.insert (expected.end(), { told (*p.masterVol, p.masterVol->getNormalisableRange().convertTo0to1 (1.0f)), told (*p.downTuning, p.downTuning->getNormalisableRange().convertTo0to1 (0)) });

        EXPECT_EQ (heard.changes, expected);
        EXPECT_EQ (heard.begins, (int) expected.size());
        EXPECT_EQ (heard.ends, (int) expected.size());
        EXPECT_EQ (p.masterVol->get(), restore == Restore::none ? 0.5f : 1.0f);
    }
}

// A value a host sets in a parameter the start-up load changed, before the block that tells the
// load or after a restore whose values that block tells again, stands: the block tells the other
// parameters only. A host that plays back the start-up edit it heard, after the restore, still
// has the restored value told over it.
TEST_F (PreparationTest, AValueTheHostSetsBeforeTheBlockIsNotToldOver)
{
    const auto quick01 = home.taliqFolder().getChildFile ("Preset").getChildFile ("_Quick01.taliq");
    ASSERT_TRUE (quick01.replaceWithText ("header\nmasterVol=0.5\ndownTuning=-2\n"));

    struct Case { const char* what; bool restoredAfterTheFirstBlock; float hostVolume; bool volumeTold; float endVolume; };
    const Case cases[] = {
        { "the host's own value before the first block",    false, 0.8f, false, 0.8f },
        { "the host's own value after a restore",          true,  0.8f, false, 0.8f },
        { "the start-up edit played back after a restore", true,  0.5f, true,  1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TaliqAudioProcessor p;
        juce::MemoryBlock state;
        p.getStateInformation (state);
        p.prepareToPlay (48000.0, 512);

        if (c.restoredAfterTheFirstBlock)
        {
            p.announceStartupValues();
            p.setStateInformation (state.getData(), (int) state.getSize());
        }

        // As the plug-in client sets a host's change: the parameter and its listeners, the host
        // not told back.
        p.masterVol->setValueNotifyingHost (p.masterVol->getNormalisableRange().convertTo0to1 (c.hostVolume));

        HeardByHost heard;
        p.addListener (&heard);
        p.announceStartupValues();
        p.removeListener (&heard);

        const auto told = [] (auto& parameter, float plain) { return std::pair { parameter.getParameterIndex(), parameter.getNormalisableRange().convertTo0to1 (plain) }; };
        std::vector<std::pair<int, float>> expected;

        if (c.volumeTold)
            expected.push_back (told (*p.masterVol, c.endVolume));

        expected.push_back (told (*p.downTuning, c.restoredAfterTheFirstBlock ? 0.0f : -2.0f));
        EXPECT_EQ (heard.changes, expected);
        EXPECT_EQ (heard.ends, (int) expected.size());
        EXPECT_FLOAT_EQ (p.masterVol->get(), c.endVolume);
    }
}

// A host may restore on its own thread while a block is telling the start-up values on the audio
// thread: the restore waits for the telling to end, so the host never hears a start-up value after
// a restored one.
TEST_F (PreparationTest, ARestoreWaitsForTheTellingOfTheStartUpValues)
{
    // Hears the changes as a host would, one that takes its time over each change the block tells.
    struct Heard : juce::AudioProcessorListener
    {
        std::mutex lock;
        std::vector<std::thread::id> tellers; // the thread of each change heard, in order
        std::atomic<bool> blockHeard { false };
        const std::thread::id restoringThread = std::this_thread::get_id();

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            {
                const std::lock_guard<std::mutex> guard (lock);
                tellers.push_back (std::this_thread::get_id());
            }

            if (std::this_thread::get_id() != restoringThread)
            {
                blockHeard = true;
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } heard;

    const auto quick01 = home.taliqFolder().getChildFile ("Preset").getChildFile ("_Quick01.taliq");
    ASSERT_TRUE (quick01.replaceWithText ("header\nmasterVol=0.5\nbrightness=0.3\npickingStrength=0.4\n"));
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.prepareToPlay (48000.0, 512);
    processor.addListener (&heard);

    std::thread audio ([&] { processor.announceStartupValues(); });
    const auto audioThread = audio.get_id();

    // The restore comes while the block is busy with its first change.
    while (! heard.blockHeard)
        std::this_thread::yield();

    processor.setStateInformation (state.getData(), (int) state.getSize());
    audio.join();
    processor.removeListener (&heard);

    EXPECT_EQ (std::count (heard.tellers.begin(), heard.tellers.end(), audioThread), 3);
    const auto firstRestored = std::find (heard.tellers.begin(), heard.tellers.end(), heard.restoringThread);
    EXPECT_EQ (std::find (firstRestored, heard.tellers.end(), audioThread), heard.tellers.end());
    EXPECT_EQ (processor.masterVol->get(), 1.0f);
}

// The audio thread never waits for a restore: a block that comes while a restore holds the
// telling's lock tells nothing and plays on, and a block after the restore tells what is left.
TEST_F (PreparationTest, ABlockDoesNotWaitForARestoreUnderWay)
{
    const auto quick01 = home.taliqFolder().getChildFile ("Preset").getChildFile ("_Quick01.taliq");
    ASSERT_TRUE (quick01.replaceWithText ("header\nmasterVol=0.5\n"));
    processor.prepareToPlay (48000.0, 512);
    HeardByHost heard;
    processor.addListener (&heard);
    juce::AudioBuffer<float> buffer (2, 512);
    const auto block = [&]
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    };

    {
        std::unique_lock<std::mutex> restoreUnderWay (processor.startupAnnouncementLock);
        auto played = std::async (std::launch::async, block);
        const bool finished = played.wait_for (std::chrono::seconds (20)) == std::future_status::ready;
        restoreUnderWay.unlock();
        played.wait();
        ASSERT_TRUE (finished) << "the block waited for the restore";
        EXPECT_TRUE (heard.changes.empty());
    }

    block();
    processor.removeListener (&heard);
    const std::vector<std::pair<int, float>> expected { { processor.masterVol->getParameterIndex(), processor.masterVol->getNormalisableRange().convertTo0to1 (0.5f) } };
    EXPECT_EQ (heard.changes, expected);
}

//==============================================================================
// The guitar-type rule turns Auto Chop off for the acoustic and classical guitars at the block,
// and the block tells it inside a gesture, as an edit; the timer's tick tells nothing more.
TEST_F (PreparationTest, TheGuitarTypeRuleTellsTheHostAutoChopOffAtTheBlock)
{
    struct Case { const char* what; int typeBefore, chosenType; bool hostTurnsAutoChopOn; const char* heard; };
    const Case cases[] = {
        { "the window chooses Acoustic Finger",               2, 3, false, "begin set end" },
        { "the window chooses Acoustic Pick",                 2, 4, false, "begin set end" },
        { "the window chooses Classical",                     2, 5, false, "begin set end" },
        { "the window chooses Electric",                      3, 2, false, "" },
        { "the host turns Auto Chop on for a classical guitar", 5, 5, true, "set begin set end" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TaliqAudioProcessor p;
        p.startupPresetPending = false;
        p.guitarType = c.typeBefore;
        p.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        const auto blockAndTick = [&]
        {
            juce::MidiBuffer midi;
            p.processBlock (buffer, midi);
            p.effectSyncTimer.timerCallback();
        };

        blockAndTick();
        taliq::test::GestureLog log (p, p.isAutoChop->getParameterIndex());

        if (c.hostTurnsAutoChopOn)
            p.isAutoChop->setValueNotifyingHost (1.0f);
        else
            p.changeGuitarType (c.chosenType);

        blockAndTick();
        blockAndTick();

        // The rule acts at the block and tells its value once; a type that keeps Auto Chop as it
        // is tells nothing.
        EXPECT_EQ (log.heard().joinIntoString (" "), juce::String (c.heard));
        EXPECT_FALSE (p.isAutoChop->get());
    }
}

// A load or a restore whose own values the rule would change (an acoustic or classical guitar with
// Auto Chop on) takes the rule's value in itself: the host reads Auto Chop off with the load, hears
// no edit after a load from the window or a restore, and the edited mark stays off. The start-up
// load, which the next block tells, tells Auto Chop off with its other values.
TEST_F (PreparationTest, ALoadThatTheGuitarTypeRuleChangesCarriesTheRulesValue)
{
    enum class Road { windowLoad, startUpLoad, restore };
    struct Case { const char* what; Road road; int type; const char* heard; };
    const Case cases[] = {
        { "a window load of Acoustic Finger",  Road::windowLoad,  3, "" },
        { "a window load of Classical",        Road::windowLoad,  5, "" },
        { "the start-up load of Acoustic Pick", Road::startUpLoad, 4, "begin set end" },
        { "the start-up load of Classical",    Road::startUpLoad, 5, "begin set end" },
        { "a restore of Acoustic Finger",      Road::restore,     3, "" },
        { "a restore of Acoustic Pick",        Road::restore,     4, "" },
    };

    const auto presetFolder = home.taliqFolder().getChildFile ("Preset");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto text = "header\nguitarType=" + juce::String (c.type) + "\nisAutoChop=1\n";
        ASSERT_TRUE (presetFolder.getChildFile ("_Quick01.taliq").replaceWithText (c.road == Road::startUpLoad ? text : "header\n"));
        ASSERT_TRUE (presetFolder.getChildFile ("_Quick02.taliq").replaceWithText (text));

        juce::MemoryBlock state;
        {
            TaliqAudioProcessor source;
            source.guitarType = c.type;
            source.getStateInformation (state);
        }

        TaliqAudioProcessor p;
        taliq::editor::trackMainPageEdits (p);   // what a window takes in before any load
        p.prepareToPlay (48000.0, 512);

        if (c.road == Road::windowLoad)
        {
            // The window's type and Auto Chop before the load differ from the preset's.
            p.guitarType = 2;
            p.guitarTypePrev = 2;
            *p.isAutoChop = false;
            p.isAutoChopPrev = false;
            loadMainPreset (p, 2, true);
        }
        else if (c.road == Road::restore)
        {
            p.setStateInformation (state.getData(), (int) state.getSize());
        }

        ASSERT_EQ (p.guitarType.get(), c.type);
        EXPECT_FALSE (p.isAutoChop->get()) << "what the host reads with the load";

        taliq::test::GestureLog log (p, p.isAutoChop->getParameterIndex());
        juce::AudioBuffer<float> buffer (2, 512);

        for (int i = 0; i < 2; ++i)
        {
            juce::MidiBuffer midi;
            p.processBlock (buffer, midi);
            p.effectSyncTimer.timerCallback();
        }

        EXPECT_EQ (log.heard().joinIntoString (" "), juce::String (c.heard));
        EXPECT_FALSE (p.isAutoChop->get());
        EXPECT_EQ (taliq::editor::trackMainPageEdits (p).kindsEdited, 0u);
    }
}

//==============================================================================
// A voice-count change while a note sounds: the message thread only builds the new voices; the
// audio thread silences the old notes at its next block, and nothing sounds again before a new
// note. The voices render before the chain, whose reverbs may still ring: the silent-sample count
// shows what they played.
TEST_F (PreparationTest, AVoiceCountChangeSilencesTheGridUntilTheNextNote)
{
    processor.startupPresetPending = false;
    processor.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);

    const auto play = [&] (std::initializer_list<juce::MidiMessage> events)
    {
        juce::MidiBuffer midi;

        for (const auto& e : events)
            midi.addEvent (e, 0);

        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    return false;

        return true;
    };

    const auto anyVoiceHeldByThePedal = [&]
    {
        for (int slot = 0; slot < TaliqAudioProcessor::numStringSlots; ++slot)
            for (int layer = 0; layer < TaliqAudioProcessor::numLayers; ++layer)
                for (int i = 0; i < processor.stringSynths[layer][slot].getNumVoices(); ++i)
                    if (processor.stringSynths[layer][slot].getVoice (i)->isSustainPedalDown())
                        return true;

        return false;
    };

    ASSERT_TRUE (play ({ juce::MidiMessage::noteOn (1, 52, (juce::uint8) 110), juce::MidiMessage::controllerEvent (1, 64, 127) }));
    ASSERT_TRUE (play ({}));
    ASSERT_EQ (processor.silentSampleCount, 0);
    ASSERT_TRUE (anyVoiceHeldByThePedal());

    EXPECT_TRUE (processor.changeVoiceCount (6));
    expectGrid (1, 6);
    EXPECT_NE (processor.pendingEditorRequests.load() & TaliqAudioProcessor::allNotesOffRequest, 0u);

    for (int block = 1; block <= 4; ++block)
    {
        ASSERT_TRUE (play ({}));
        EXPECT_EQ (processor.silentSampleCount, 512 * block);
    }

    EXPECT_EQ (processor.pendingEditorRequests.load(), 0u);

    // The notes-off lifted the pedal that was down: the next note sounds, held by its key alone.
    ASSERT_TRUE (play ({ juce::MidiMessage::noteOn (1, 55, (juce::uint8) 110) }));
    EXPECT_EQ (processor.silentSampleCount, 0);
    EXPECT_FALSE (anyVoiceHeldByThePedal());
    EXPECT_FALSE (processor.voicesRebuilding);
}

// The audio thread plays notes without pause while the message thread moves the voice count up
// and down: every block stays finite, nothing deadlocks, and once the notes stop the grid holds
// the last count with no voice left sounding. Run under a thread sanitizer, this is the race
// check of the rebuild against the blocks.
TEST (VoiceRebuildWhilePlaying, MovingTheVoiceCountWhileNotesSound)
{
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
    processor.startupPresetPending = false;
    processor.prepareToPlay (44100.0, 256);

    std::atomic<bool> running { true }, sendingNotes { true };
    std::atomic<int> blocks { 0 }, unfiniteBlocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        for (int n = 0; running; ++n)
        {
            midi.clear();

            if (sendingNotes && n % 3 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 50 + (n % 24), (juce::uint8) 100), n % 200);

            processor.processBlock (buffer, midi);

            if (! std::isfinite (buffer.getMagnitude (0, 256)) || ! std::isfinite (buffer.getMagnitude (1, 256)))
                ++unfiniteBlocks;

            ++blocks;
        }
    });

    const auto waitForBlocks = [&] (int count)
    {
        const int target = blocks + count;

        while (blocks < target)
            std::this_thread::yield();
    };

    for (int i = 0; i < 60; ++i)
    {
        processor.changeVoiceCount (1 + (i * 7) % 8);
        waitForBlocks (1 + i % 3);
    }

    sendingNotes = false;
    waitForBlocks (2);
    processor.changeVoiceCount (3);
    waitForBlocks (3);
    running = false;
    audio.join();

    EXPECT_EQ (unfiniteBlocks.load(), 0);
    EXPECT_EQ (processor.pendingEditorRequests.load(), 0u);

    for (int slot = 0; slot < TaliqAudioProcessor::numStringSlots; ++slot)
        for (int layer = 0; layer < TaliqAudioProcessor::numLayers; ++layer)
        {
            auto& synth = processor.stringSynths[layer][slot];
            ASSERT_EQ (synth.getNumVoices(), 3);

            for (int i = 0; i < 3; ++i)
                EXPECT_FALSE (synth.getVoice (i)->isVoiceActive()) << layer << "/" << slot;
        }
}
} // namespace
