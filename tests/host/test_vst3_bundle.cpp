// End-to-end checks of the built VST3 bundle: it is loaded through JUCE's VST3 hosting exactly as a
// host loads it, so these catch what unit tests of the classes cannot (the factory, the bus and
// MIDI set-up the VST3 client reports, parameter IDs and texts, state round trips).

#include "ExpectedParameters.h"
#include "FuzzSupport.h"
#include "HostedTaliq.h"
#include "PluginHost.h"
#include "SignalAnalysis.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
using taliq::test::bundleUnderTest;
using taliq::test::HostedTaliq;
using taliq::test::loadTaliq;
using taliq::test::parameterIdOf;
using taliq::test::testBlockSize;
using taliq::test::testSampleRate;
using taliq::test::ExpectedParameter;
using taliq::test::expectedParameters;
using taliq::test::Kind;

constexpr int numberOfParameters = 96;

//==================================================================================================
TEST_F (HostedTaliq, BundleHoldsOneInstrumentNamedTaliqByPendrake)
{
    const auto found = taliq::host::describeBundle (bundleUnderTest());
    ASSERT_EQ (found.size(), 1);

    const auto& description = *found.getFirst();
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.name, "Taliq");
    EXPECT_EQ (description.manufacturerName, "Pendrake");
    EXPECT_EQ (description.version, "2.5.0");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);

    EXPECT_EQ (plugin->getName(), "Taliq");
    EXPECT_EQ (plugin->getPluginDescription().manufacturerName, "Pendrake");
    EXPECT_EQ (plugin->getPluginDescription().version, "2.5.0");
}

TEST_F (HostedTaliq, HasNoInputBusAndOneStereoOutputBus)
{
    EXPECT_EQ (plugin->getBusCount (true), 0);
    ASSERT_EQ (plugin->getBusCount (false), 1);

    const auto* output = plugin->getBus (false, 0);
    ASSERT_NE (output, nullptr);
    EXPECT_EQ (output->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (output->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (output->isEnabled());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

TEST_F (HostedTaliq, TakesMidiInAndSendsNoMidiOut)
{
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_FALSE (plugin->isMidiEffect());
}

TEST_F (HostedTaliq, OffersOneProgramNamedDefault)
{
    EXPECT_EQ (taliq::host::programNames (*plugin), juce::StringArray ("Default"));
}

//==================================================================================================
TEST_F (HostedTaliq, ExposesItsParametersInTheirFixedOrder)
{
    const auto own = taliq::host::ownParameters (*plugin);
    ASSERT_EQ (std::size (expectedParameters), (size_t) numberOfParameters);
    ASSERT_EQ (own.size(), numberOfParameters);

    // The plug-in's parameters come first; the VST3 client's bypass follows them.
    for (int i = 0; i < own.size(); ++i)
        EXPECT_EQ (plugin->getParameters()[i], own[i]) << "host index " << i;

    EXPECT_EQ (plugin->getBypassParameter(), plugin->getParameters()[numberOfParameters]);

    for (const auto& expected : expectedParameters)
    {
        SCOPED_TRACE (juce::String ("parameter ") + juce::String (expected.number) + " " + expected.id);
        auto& actual = *own[expected.number - 1];

        EXPECT_EQ (actual.getName (1024), expected.name);
        EXPECT_EQ (parameterIdOf (actual), taliq::host::hostParameterIdFor (expected.id));
        EXPECT_TRUE (actual.isAutomatable());
        EXPECT_EQ (actual.getText (actual.getDefaultValue(), 1024), expected.defaultText);
        EXPECT_EQ (actual.getCurrentValueAsText(), expected.defaultText);
        EXPECT_EQ (actual.getText (0.0f, 1024), expected.lowestText);
        EXPECT_EQ (actual.getText (1.0f, 1024), expected.highestText);

        if (expected.kind == Kind::Bool)
        {
            EXPECT_TRUE (actual.isDiscrete());
            EXPECT_EQ (actual.getNumSteps(), 2);
        }
        else
        {
            EXPECT_FALSE (actual.isDiscrete());
        }
    }
}

TEST_F (HostedTaliq, ShowsNoteLengthsAndSlideModesAsText)
{
    struct Case
    {
        const char* id;
        const char* plainValue;
        const char* text;
    };

    const Case cases[] = {
        { "vibNoteVal", "3", "1/4 ." },
        { "vibNoteVal", "6", "1/4 T" },
        { "vibNoteVal", "12", "1/32" },
        { "apNote", "2", "1/2 T" },
        { "apNote", "8", "1/16 ." },
        { "slideOrArming", "1", "Arming" },
    };

    for (const auto& c : cases)
    {
        auto& p = parameter (c.id);
        taliq::host::setPlainValue (p, c.plainValue);
        EXPECT_EQ (p.getCurrentValueAsText(), c.text) << c.id << " = " << c.plainValue;

        // The host's text field reads each shown text back to its value (and a plain whole number
        // to itself, as before), any other text to the value the parameter has.
        const float value = p.getValue();
        EXPECT_EQ (p.getValueForText (c.text), value) << c.text;

        for (const char* other : { "abc", "", "1/", "1/3", "4.5", "Slid" })
            EXPECT_EQ (p.getValueForText (other), value) << c.id << ": " << other;
    }

    auto& vibrato = parameter ("vibNoteVal");
    EXPECT_EQ (vibrato.getText (vibrato.getValueForText ("1/16"), 32), "1/16") << "not the 1/2 its leading digit names";
    EXPECT_EQ (vibrato.getText (vibrato.getValueForText (" 1/16t "), 32), "1/16 T");
}

//==================================================================================================
TEST_F (HostedTaliq, SavedStateRestoresEveryParameterInASecondInstance)
{
    struct Change
    {
        const char* id;
        const char* plainValue;
        const char* text;
    };

    const Change changes[] = {
        { "masterVol", "0.5", "0.50" },
        { "downTuning", "-3", "-3" },
        { "isSoLock", "true", "On" },
        { "isAutoChop", "false", "Off" },
        { "vibNoteVal", "3", "1/4 ." },
        { "harmonicsVol5", "2.5", "2.500" },
        { "filterEQ2_gain", "-12.5", "-12.5" },
        { "ampType", "3", "3" },
        { "delayL", "1.25", "1.250" },
        { "reverbWet", "0.75", "0.750" },
    };

    for (const auto& change : changes)
    {
        auto& p = parameter (change.id);
        taliq::host::setPlainValue (p, change.plainValue);
        ASSERT_EQ (p.getCurrentValueAsText(), change.text) << change.id;
    }

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), (size_t) 0);

    juce::String error;
    auto restored = loadTaliq (error);
    ASSERT_NE (restored, nullptr) << error;
    restored->setStateInformation (state.getData(), (int) state.getSize());

    const auto before = taliq::host::ownParameters (*plugin);
    const auto after = taliq::host::ownParameters (*restored);
    ASSERT_EQ (after.size(), before.size());
    ASSERT_EQ (after.size(), numberOfParameters);

    for (int i = 0; i < before.size(); ++i)
    {
        SCOPED_TRACE (before[i]->getName (1024));
        EXPECT_NEAR (after[i]->getValue(), before[i]->getValue(), 1.0e-6f);
        EXPECT_EQ (after[i]->getCurrentValueAsText(), before[i]->getCurrentValueAsText());
    }

    for (const auto& change : changes)
        EXPECT_EQ (taliq::host::findParameter (*restored, change.id)->getCurrentValueAsText(), change.text) << change.id;
}

// A project may hold a block whose element carries another tag; the settings in it are restored
// all the same. The block reaches the plug-in as a host hands it over: as the component state
// inside the hosting layer's own wrapper.
TEST_F (HostedTaliq, RestoresAStateBlockTaggedOtherwise)
{
    juce::XmlElement ours ("Other");
    ours.setAttribute ("masterVol", 0.25);
    ours.setAttribute ("pbUp", 7);
    ours.setAttribute ("reverbWet", 0.75);

    juce::MemoryBlock component;
    juce::AudioProcessor::copyXmlToBinary (ours, component);

    juce::XmlElement wrapper ("VST3PluginState");
    wrapper.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (wrapper, state);
    plugin->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (parameter ("masterVol").getCurrentValueAsText(), "0.25");
    EXPECT_EQ (parameter ("pbUp").getCurrentValueAsText(), "7");
    EXPECT_EQ (parameter ("reverbWet").getCurrentValueAsText(), "0.750");
}

// The plug-in's own state block, as the hosting layer wraps it: the component state of a
// "VST3PluginState" element.
juce::MemoryBlock wrappedForTheHost (const juce::MemoryBlock& component)
{
    juce::XmlElement wrapper ("VST3PluginState");
    wrapper.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (wrapper, state);
    return state;
}

juce::MemoryBlock unwrappedFromTheHost (const juce::MemoryBlock& state)
{
    juce::MemoryBlock component;

    if (const auto wrapper = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        if (const auto* child = wrapper->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());

    return component;
}

// The fuzzed host once through the built bundle: hostile state blocks, then random MIDI and
// parameters at the lowest and highest rates, every sample finite.
TEST_F (HostedTaliq, StaysFiniteUnderFuzzedStatesMidiAndParameters)
{
    taliq::test::fuzz::StateAccess access {
        [this]
        {
            juce::MemoryBlock state;
            plugin->getStateInformation (state);
            return unwrappedFromTheHost (state);
        },
        [this] (const juce::MemoryBlock& block)
        {
            const auto state = wrappedForTheHost (block);
            plugin->setStateInformation (state.getData(), (int) state.getSize());
        }
    };

    plugin->enableAllBuses();
    taliq::test::fuzz::Driver driver (*plugin, access);

    const auto states = driver.restoreHostileStates (20261213, 20);
    EXPECT_TRUE (states.finite) << states.replay;

    for (double rate : { 22050.0, 192000.0 })
    {
        const auto midi = driver.playMidi (20261214, rate, 3, 12, false);
        EXPECT_TRUE (midi.finite) << midi.replay;
        EXPECT_GT (midi.peak, 0.0f) << "no note sounded";
    }
}

//==================================================================================================
TEST_F (HostedTaliq, PlaysSilenceWithoutMidiAndReportsNoTail)
{
    plugin->enableAllBuses();
    plugin->prepareToPlay (testSampleRate, testBlockSize);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);

    juce::AudioBuffer<float> buffer (2, testBlockSize);
    juce::MidiBuffer noMidi;
    float peak = 0.0f;

    for (int block = 0; block < 20; ++block)
    {
        // Garbage in the buffer must not leak out: an instrument overwrites its output.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.25f, testBlockSize);

        plugin->processBlock (buffer, noMidi);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            peak = juce::jmax (peak, buffer.getMagnitude (channel, 0, testBlockSize));
    }

    EXPECT_LE (peak, 1.0e-6f);
}

// Events a host delivers in blocks of no samples, while no audio is due, play as in ordinary
// blocks: chord mode on, the C major keys and an open strum, each in an empty block before its
// block, strum the chord as loudly as the same events at the start of those blocks.
TEST_F (HostedTaliq, PlaysChordModeFromEventsInBlocksOfNoSamples)
{
    const std::vector<std::vector<juce::MidiMessage>> steps {
        { juce::MidiMessage::noteOn (1, 19, (juce::uint8) 40) }, { juce::MidiMessage::noteOff (1, 19) },
        { juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100),
          juce::MidiMessage::noteOn (1, 43, (juce::uint8) 100) },
        { juce::MidiMessage::noteOn (1, 72, (juce::uint8) 100) },
    };

    const auto strumLevel = [&] (juce::AudioPluginInstance& instance, bool inEmptyBlocks)
    {
        taliq::test::setHumanizerToItsLeast (instance);
        instance.enableAllBuses();
        instance.prepareToPlay (testSampleRate, testBlockSize);
        juce::AudioBuffer<float> buffer (2, testBlockSize), empty (2, 0);
        double energy = 0.0;

        for (const auto& step : steps)
        {
            for (int block = 0; block < 20; ++block)
            {
                juce::MidiBuffer midi;

                if (block == 0)
                {
                    for (const auto& message : step)
                        midi.addEvent (message, 0);

                    if (inEmptyBlocks)
                    {
                        instance.processBlock (empty, midi);
                        midi.clear();
                    }
                }

                instance.processBlock (buffer, midi);
                energy += std::pow (buffer.getRMSLevel (0, 0, testBlockSize), 2.0);
            }
        }

        instance.releaseResources();
        return std::sqrt (energy);
    };

    // The level of one render strays from another's by a tenth; the ratio of the means of six
    // each strays by about 0.05, a fifth of the bound. Dropped events would leave the strum out,
    // doubled ones double it.
    constexpr int renders = 6;
    const auto heard = taliq::test::meanLevelsOfFreshInstances (renders, [&] (auto& instance)
                                                                { return std::vector<double> { strumLevel (instance, true) }; });
    const auto expected = taliq::test::meanLevelsOfFreshInstances (renders, [&] (auto& instance)
                                                                   { return std::vector<double> { strumLevel (instance, false) }; });
    ASSERT_EQ (heard.size(), 1u);
    ASSERT_EQ (expected.size(), 1u);
    ASSERT_GT (expected[0], 0.1);
    EXPECT_NEAR (heard[0] / expected[0], 1.0, 0.25);
}

// A played note through the whole plug-in: the "Solo" key switch, then one key held for three
// seconds and let go. It sounds an octave below its MIDI pitch and dies away after the note-off.
TEST_F (HostedTaliq, PlaysAMidiNoteAtItsPitchAndReleasesIt)
{
    plugin->enableAllBuses();
    plugin->prepareToPlay (testSampleRate, testBlockSize);

    constexpr int note = 69;
    const int noteOffSample = (int) (3.0 * testSampleRate);
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, testBlockSize);

    for (int start = 0; start < (int) (4.5 * testSampleRate); start += testBlockSize)
    {
        juce::MidiBuffer midi;

        if (start == 0)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 43, (juce::uint8) 100), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, 43), 10);
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), 20);
        }

        if (noteOffSample >= start && noteOffSample < start + testBlockSize)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), noteOffSample - start);

        plugin->processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + testBlockSize);
    }

    auto stretch = [&] (double from, double to)
    {
        return std::vector<float> (out.begin() + (int) (from * testSampleRate), out.begin() + (int) (to * testSampleRate));
    };

    const auto held = stretch (2.2, 2.9);
    const double expected = taliq::test::pitchRuleHz (note);
    EXPECT_GT (taliq::test::rms (held), 1.0e-3);
    EXPECT_NEAR (taliq::test::estimateFundamental (held, testSampleRate, 100.0) / expected, 1.0, 0.002);
    EXPECT_LT (taliq::test::rms (stretch (4.0, 4.5)), 0.01 * taliq::test::rms (held));
}

//==================================================================================================
// The host's text field reads a parameter as the window's box reads it: each text the parameter
// shows reads back to a value that shows it, and a text that names no value leaves the value as it
// is. (JUCE's own reading took "abc", "--5" and "Slide" as 0: Master Volume went silent and a switch
// that was on went off.)
TEST_F (HostedTaliq, HostTextFieldsReadTheParametersOwnTextsAndLeaveTheValueForOthers)
{
    const auto own = taliq::host::ownParameters (*plugin);
    ASSERT_EQ (own.size(), numberOfParameters);

    for (auto* p : own)
    {
        SCOPED_TRACE (p->getName (1024).toStdString());
        const float points[] = { 0.0f, 1.0f, p->getDefaultValue(), 0.1f, 0.37f, 0.5f, 0.63f, 0.9f };
        juce::StringArray shownTexts;

        for (float point : points)
        {
            const auto text = p->getText (point, 1024);
            shownTexts.addIfNotAlreadyThere (text);
            p->setValue (point > 0.5f ? 0.0f : 1.0f);   // from the far end, so nothing is kept by chance
            const float read = p->getValueForText (text);
            EXPECT_EQ (p->getText (read, 1024), text) << "at " << point;

            if (point == 0.0f || point == 1.0f || point == p->getDefaultValue())
            {
                EXPECT_FLOAT_EQ (read, point) << text;
            }
        }

        for (float current : { 0.0f, 1.0f })
        {
            p->setValue (current);

            for (const char* other : { "abc", "--5", "", "  ", "1.5.5", "12abc", "Slide", "1e3" })
            {
                if (! shownTexts.contains (other))
                {
                    EXPECT_FLOAT_EQ (p->getValueForText (other), current) << "\"" << other << "\"";
                }
            }
        }

        // The switches: the only parameters the host sees in two discrete steps.
        if (p->isDiscrete() && p->getNumSteps() == 2)
        {
            for (float current : { 0.0f, 1.0f })
            {
                p->setValue (current);

                for (const char* on : { "On", "on", "TRUE", "Yes", "1", " on " })
                    EXPECT_FLOAT_EQ (p->getValueForText (on), 1.0f) << on;

                for (const char* off : { "Off", "OFF", "false", "no", "0" })
                    EXPECT_FLOAT_EQ (p->getValueForText (off), 0.0f) << off;

                for (const char* other : { "2", "1.0", "onn", "-1" })
                    EXPECT_FLOAT_EQ (p->getValueForText (other), current) << other;
            }
        }
    }
}
} // namespace
