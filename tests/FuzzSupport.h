#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

// A seeded hostile host: state blocks with extreme and malformed values, random MIDI over every
// key, channel, controller, pitch wheel and pressure at block sizes from 1 to 4096, and random
// in-range parameters with every section of the chain on. It drives any juce::AudioProcessor, so
// the same runs go through the processor and through the built bundle. Everything it does
// follows from its seed; a failing run reports the seed and the events that led to it.
namespace taliq::test::fuzz
{
// How the driver reaches the instrument's own state block (the hosted bundle wraps it).
struct StateAccess
{
    std::function<juce::MemoryBlock()> save;
    std::function<void (const juce::MemoryBlock&)> restore;
};

struct Outcome
{
    bool finite = true;
    float peak = 0.0f;
    std::string replay;   // seed, set-up and events up to the end of the run or the first bad sample
};

// Values a damaged or hostile project may hold for any attribute.
inline const char* const hostileValues[] = {
    "1e39", "-1e39", "inf", "-inf", "nan", "-nan", "2147483648", "-2147483649", "4294967296", "1e308", "-1e308",
    "3.4028235e38", "1e-45", "-0", "0", "-1", "1", "2000", "-2000", "1541", "", "abc", "0x10", "  7  ", "1e19",
};

inline juce::String parameterIdOf (juce::AudioProcessorParameter& parameter)
{
    if (auto* own = dynamic_cast<juce::AudioProcessorParameterWithID*> (&parameter))
        return own->paramID;

    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();

    return {};
}

class Driver
{
public:
    Driver (juce::AudioProcessor& p, StateAccess s) : processor (p), state (std::move (s)) {}

    // The gain-type controls, held at unity for the runs that check the peak bound: volumes at
    // 1, equaliser gains at 0 dB, the picking strength (whose accent gain reaches 8) at 1.
    static bool isGainControl (const juce::String& id)
    {
        return id.containsIgnoreCase ("vol") || id.endsWith ("_gain") || id == "pickingStrength";
    }

    // Random MIDI at one rate with random parameters every block; gainsAtUnity holds the gain
    // controls at unity. The guitar type comes from a state block restored first.
    Outcome playMidi (juce::int64 seed, double rate, int guitarType, int blocks, bool gainsAtUnity)
    {
        juce::Random random (seed);
        Outcome outcome;
        log.clear();
        note ("seed " + juce::String (seed) + ", " + juce::String (rate) + " Hz, guitar type "
              + juce::String (guitarType) + (gainsAtUnity ? ", gains at unity" : ""));

        juce::XmlElement settings ("Taliq");
        settings.setAttribute ("guitarType", guitarType);
        settings.setAttribute ("mNumVoises", 1 + random.nextInt (6));
        restoreElement (settings);

        constexpr int maxBlock = 4096;
        processor.setRateAndBufferSizeDetails (rate, maxBlock);
        processor.prepareToPlay (rate, maxBlock);
        setChainOn (gainsAtUnity);

        juce::AudioBuffer<float> buffer (2, maxBlock);

        for (int b = 0; b < blocks; ++b)
        {
            const int size = b == 0 ? 1 : (b == 1 ? maxBlock : blockSizeFrom (random));
            setRandomParameters (random, gainsAtUnity);

            juce::MidiBuffer midi;
            juce::String events;
            const int count = random.nextInt (b < 4 ? 12 : 5);

            for (int e = 0; e < count; ++e)
            {
                const auto message = randomMessage (random);
                const int position = random.nextInt (size);
                midi.addEvent (message, position);
                events << " @" << position << " " << juce::String::toHexString (message.getRawData(), message.getRawDataSize());
            }

            note ("block " + juce::String (b) + " (" + juce::String (size) + " samples):" + events);
            buffer.setSize (2, size, false, false, true);
            processor.processBlock (buffer, midi);

            if (! check (buffer, outcome))
                break;
        }

        outcome.replay = log.joinIntoString ("\n").toStdString();
        processor.releaseResources();
        return outcome;
    }

    // State blocks whose attributes hold hostile values (every attribute, or a random few), and
    // malformed blocks, each followed by a few blocks with notes.
    Outcome restoreHostileStates (juce::int64 seed, int count)
    {
        juce::Random random (seed);
        Outcome outcome;
        log.clear();
        note ("seed " + juce::String (seed) + ", hostile states");

        const auto saved = state.save();
        const auto defaults = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        jassert (defaults != nullptr);

        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);

        for (int i = 0; i < count && outcome.finite; ++i)
        {
            if (i % 10 == 9)
            {
                juce::MemoryBlock junk ((size_t) random.nextInt ({ 1, 300 }));

                for (size_t k = 0; k < junk.getSize(); ++k)
                    junk[k] = (char) random.nextInt (256);

                note ("state " + juce::String (i) + ": " + juce::String ((int) junk.getSize()) + " random bytes");
                state.restore (junk);
            }
            else
            {
                juce::XmlElement hostile (*defaults);
                const bool everyAttribute = i % 3 == 0;
                juce::String changed;

                for (int a = 0; a < hostile.getNumAttributes(); ++a)
                {
                    if (everyAttribute || random.nextInt (8) == 0)
                    {
                        const auto* value = hostileValues[random.nextInt ((int) std::size (hostileValues))];
                        hostile.setAttribute (hostile.getAttributeName (a), value);
                        changed << " " << hostile.getAttributeName (a) << "=\"" << value << "\"";
                    }
                }

                note ("state " + juce::String (i) + ":" + changed);
                restoreElement (hostile);
            }

            for (int b = 0; b < 3 && outcome.finite; ++b)
            {
                juce::MidiBuffer midi;

                if (b == 0)
                {
                    const int key = 47 + random.nextInt (40);
                    midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) (1 + random.nextInt (127))), 0);
                    note ("  note-on " + juce::String (key));
                }

                processor.processBlock (buffer, midi);
                check (buffer, outcome);
            }
        }

        outcome.replay = log.joinIntoString ("\n").toStdString();
        processor.releaseResources();
        return outcome;
    }

private:
    void note (const juce::String& line) { log.add (line); }

    void restoreElement (const juce::XmlElement& element)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (element, block);
        state.restore (block);
    }

    bool check (const juce::AudioBuffer<float>& buffer, Outcome& outcome)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            for (int n = 0; n < buffer.getNumSamples(); ++n)
            {
                const float x = buffer.getSample (c, n);

                if (! std::isfinite (x))
                {
                    outcome.finite = false;
                    note ("not finite at channel " + juce::String (c) + ", sample " + juce::String (n));
                    return false;
                }

                outcome.peak = std::max (outcome.peak, std::abs (x));
            }
        }

        return true;
    }

    static int blockSizeFrom (juce::Random& random)
    {
        switch (random.nextInt (4))
        {
            case 0:  return 1 + random.nextInt (16);
            case 1:  return 1 + random.nextInt (4096);
            default: return 64 * (1 + random.nextInt (16));
        }
    }

    // Mostly the instrument's channel, so that most events play.
    static juce::MidiMessage randomMessage (juce::Random& random)
    {
        const int channel = random.nextInt (4) == 0 ? 1 + random.nextInt (16) : 1;
        const auto byte = [&random] { return random.nextInt (128); };

        switch (random.nextInt (8))
        {
            case 0:
            case 1:
            case 2:  return juce::MidiMessage::noteOn (channel, byte(), (juce::uint8) byte());
            case 3:  return juce::MidiMessage::noteOff (channel, byte(), (juce::uint8) byte());
            case 4:  return juce::MidiMessage::controllerEvent (channel, byte(), byte());
            case 5:  return juce::MidiMessage::pitchWheel (channel, random.nextInt (16384));
            case 6:  return juce::MidiMessage::channelPressureChange (channel, byte());
            default: return juce::MidiMessage::aftertouchChange (channel, byte(), byte());
        }
    }

    void setChainOn (bool gainsAtUnity)
    {
        static const std::set<juce::String> on { "is_preEQ", "isDistortion", "is_postEQ", "is_stereo", "is_delay", "is_reverb" };
        static const std::set<juce::String> off { "is_ampAllBypass", "is_insert_b", "is_amp_b", "is_cabinet_b", "is_effect_b" };

        for (auto* parameter : processor.getParameters())
        {
            const auto id = parameterIdOf (*parameter);

            if (on.count (id) != 0)
                parameter->setValueNotifyingHost (1.0f);
            else if (off.count (id) != 0)
                parameter->setValueNotifyingHost (0.0f);
            else if (gainsAtUnity && isGainControl (id))
                parameter->setValueNotifyingHost (parameter->getValueForText (id.endsWith ("_gain") ? "0" : "1"));
        }
    }

    // A few parameters a block, anywhere in their range; the chain's switches and, when asked,
    // the gain controls stay as set.
    void setRandomParameters (juce::Random& random, bool gainsAtUnity)
    {
        const auto& parameters = processor.getParameters();

        for (int i = 0; i < 6 && ! parameters.isEmpty(); ++i)
        {
            auto* parameter = parameters[random.nextInt (parameters.size())];
            const auto id = parameterIdOf (*parameter);

            if (id.startsWith ("is_") || id == "isDistortion" || (gainsAtUnity && isGainControl (id)))
                continue;

            parameter->setValueNotifyingHost (random.nextFloat());
        }
    }

    juce::AudioProcessor& processor;
    StateAccess state;
    juce::StringArray log;
};
} // namespace taliq::test::fuzz
