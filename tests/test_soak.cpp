// Long random playing, then every key and the pedal let go: once the release times have passed no
// voice still sounds and the output is silent. Only the open strums of chord mode ring on, as a
// guitar's strings do, until a stop key damps them. Each run follows from its seed: the guitar
// type, the block sizes and every event.

#include "SeededInstrumentTest.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <optional>
#include <sstream>

namespace
{
using namespace taliq::test;

// The runs start from this seed. TALIQ_SOAK_SEED replays a reported one alone; with
// TALIQ_SOAK_RUNS as well, that many runs start from it (a long soak, every failing seed reported).
constexpr juce::int64 firstSeed = 20261216;
constexpr int numRuns = 8;

std::optional<juce::int64> numberFromEnvironment (const char* name)
{
    const auto* text = std::getenv (name);
    return text != nullptr && *text != 0 ? std::optional<juce::int64> (std::atoll (text)) : std::nullopt;
}

constexpr double rate = 44100.0;
constexpr int largestBlock = 4096;

// Random playing per run, and the time after the let-go by which every released voice has ended
// and the chain's reverbs have emptied: the longest release of any guitar type, string or mode,
// and the few seconds the reverbs' tails take after it, are well under this.
constexpr double playSeconds = 6.0;
constexpr double settleSeconds = 10.0;

// The output's level after that (-100 dB).
constexpr float silenceFloor = 1.0e-5f;

// The block sizes of a run: one size throughout, or a new one in every block.
constexpr int fixedBlockSizes[] = { 32, 64, 128, 441, 512, 1024, 4096 };

class Soak : public SeededInstrumentTest
{
protected:
    juce::Random random;
    std::unique_ptr<TaliqAudioProcessor> instrument;
    juce::AudioBuffer<float> buffer { 2, largestBlock };
    int fixedBlockSize = 0;   // 0: a new size every block
    bool isHeld[128] = {};
    bool isPedalDown = false;
    bool isBypassed = false;   // the host's bypass: the blocks play through processBlockBypassed
    std::deque<std::string> recentBlocks;
    std::ostringstream report;

    TaliqAudioProcessor& p() { return *instrument; }

    void start (juce::int64 seed)
    {
        random.setSeed (seed);
        std::fill (std::begin (isHeld), std::end (isHeld), false);
        isPedalDown = false;
        isBypassed = false;
        recentBlocks.clear();
        report.str ({});

        instrument = seededInstrument (largestBlock);
        p().guitarType = 2 + (int) (seed % 4);
        // Eight consecutive seeds take each pattern of block sizes once and each guitar type twice.
        const int pattern = (int) ((3 * seed) % (juce::int64) (std::size (fixedBlockSizes) + 1));
        fixedBlockSize = pattern < (int) std::size (fixedBlockSizes) ? fixedBlockSizes[pattern] : 0;

        report << "seed " << seed << ", guitar type " << p().guitarType.get() << ", "
               << (fixedBlockSize > 0 ? "blocks of " + std::to_string (fixedBlockSize) : std::string ("varying blocks"))
               << "\n";
    }

    int nextBlockSize()
    {
        return fixedBlockSize > 0 ? fixedBlockSize : random.nextInt ({ 32, largestBlock + 1 });
    }

    // One block with these events at their positions; returns its peak. The keys and the pedal
    // are held as the events leave them in their time order.
    float block (std::vector<std::pair<int, juce::MidiMessage>> events, int numSamples)
    {
        std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
        juce::MidiBuffer midi;

        for (const auto& [position, message] : events)
        {
            midi.addEvent (message, position);

            if (message.isNoteOnOrOff())
                isHeld[message.getNoteNumber()] = message.isNoteOn();
            else if (message.isSustainPedalOn() || message.isSustainPedalOff())
                isPedalDown = message.isSustainPedalOn();
        }

        if (! events.empty())
        {
            std::ostringstream text;
            text << numSamples << (isBypassed ? " samples, bypassed:" : " samples:");

            for (const auto& [position, message] : events)
                text << " @" << position << " " << message.getDescription().toStdString() << ";";

            recentBlocks.push_back (text.str());

            if (recentBlocks.size() > 40)
                recentBlocks.pop_front();
        }

        buffer.setSize (2, numSamples, false, false, true);

        if (isBypassed)
            p().processBlockBypassed (buffer, midi);
        else
            p().processBlock (buffer, midi);

        return juce::jmax (buffer.getMagnitude (0, 0, numSamples), buffer.getMagnitude (1, 0, numSamples));
    }

    //==============================================================================
    int heldKeyToLetGo()
    {
        int count = 0;

        for (bool held : isHeld)
            count += held ? 1 : 0;

        if (count == 0)
            return -1;

        int pick = random.nextInt (count);

        for (int key = 0; key < 128; ++key)
            if (isHeld[key] && pick-- == 0)
                return key;

        return -1;
    }

    juce::MidiMessage keyOn (int key)
    {
        return juce::MidiMessage::noteOn (1, key, (juce::uint8) random.nextInt ({ 1, 128 }));
    }

    juce::MidiMessage keyOff (int key)
    {
        return juce::MidiMessage::noteOff (1, key, (juce::uint8) random.nextInt (128));
    }

    juce::MidiMessage pedal (bool down)
    {
        return juce::MidiMessage::controllerEvent (1, 64, down ? 127 : 0);
    }

    // Key 19 switches chord mode on below velocity 64 and off from 64.
    juce::MidiMessage chordModeKey (bool on)
    {
        return juce::MidiMessage::noteOn (1, 19, (juce::uint8) (on ? random.nextInt ({ 1, 64 }) : random.nextInt ({ 64, 128 })));
    }

    // A key switch: Slide, S Force, the string keys, NS Off, Auto P and the play modes, or in
    // chord mode S Force and the position and shape keys.
    int switchKey()
    {
        return random.nextInt ({ 22, 45 });
    }

    // A key of chord mode's right hand: strums, stops and single strings.
    int chordModeRightHandKey()
    {
        const int roll = random.nextInt (10);

        if (roll < 6)
            return random.nextInt ({ 65, 83 });

        if (roll < 7)
            return random.nextBool() ? 64 : 76;

        static constexpr int strings[] = { 83, 84, 86, 88, 89, 91, 93 };
        return strings[random.nextInt ((int) std::size (strings))];
    }

    void addRandomEvents (std::vector<std::pair<int, juce::MidiMessage>>& events, int numSamples)
    {
        const auto at = [&] { return random.nextInt (numSamples); };
        const bool chordMode = p().isChordMode.get();
        const int roll = random.nextInt (100);

        if (roll < 30)
        {
            if (const int key = heldKeyToLetGo(); key >= 0)
                events.push_back ({ at(), keyOff (key) });
        }
        else if (roll < 34)
        {
            // A note-off of a key that may not be held.
            events.push_back ({ at(), keyOff (random.nextInt (128)) });
        }
        else if (roll < 62)
        {
            if (chordMode && random.nextBool())
            {
                // A chord of the left hand, its keys at one tick or spread.
                const int root = random.nextInt ({ 36, 52 });
                const int position = at();
                const bool together = random.nextBool();

                for (int interval : { 0, random.nextBool() ? 3 : 4, 7 })
                    events.push_back ({ together ? position : at(), keyOn (root + interval) });
            }
            else
            {
                events.push_back ({ at(), keyOn (chordMode ? chordModeRightHandKey() : random.nextInt ({ 45, 101 })) });
            }
        }
        else if (roll < 72)
        {
            events.push_back ({ at(), keyOn (switchKey()) });
        }
        else if (roll < 78)
        {
            // Now and then the pedal's state again, as a drawn lane or a keyboard repeats it.
            events.push_back ({ at(), pedal (random.nextInt (4) == 0 ? isPedalDown : ! isPedalDown) });
        }
        else if (roll < 86)
        {
            const int wheel = random.nextInt (4) == 0 ? 8192 : random.nextInt (16384);
            events.push_back ({ at(), juce::MidiMessage::pitchWheel (1, wheel) });
        }
        else if (roll < 89)
        {
            events.push_back ({ at(), juce::MidiMessage::controllerEvent (1, 1, random.nextInt (128)) });
        }
        else if (roll < 96)
        {
            events.push_back ({ at(), chordModeKey (! chordMode) });
        }
        else
        {
            const int controller = random.nextBool() ? 123 : 120;
            events.push_back ({ at(), juce::MidiMessage::controllerEvent (1, controller, 0) });
        }
    }

    void playRandomly()
    {
        // About twenty events a second, so that a run of small blocks plays as much as one of
        // large ones.
        constexpr double eventsPerSecond = 20.0;
        double played = 0.0;

        while (played < playSeconds)
        {
            // The host's bypass comes and goes, about once in fifty blocks.
            if (random.nextInt (50) == 0)
                isBypassed = ! isBypassed;

            const int numSamples = nextBlockSize();
            std::vector<std::pair<int, juce::MidiMessage>> events;

            for (double due = eventsPerSecond * numSamples / rate; random.nextDouble() < due; due -= 1.0)
                addRandomEvents (events, numSamples);

            block (events, numSamples);
            played += numSamples / rate;
        }
    }

    // Every key held and the pedal let go in one block, in a random order, bypassed or not; chord
    // mode left on or switched off. The blocks after it are played.
    void letEverythingGo()
    {
        isBypassed = random.nextBool();
        const int numSamples = nextBlockSize();
        std::vector<std::pair<int, juce::MidiMessage>> events;
        const auto at = [&] { return random.nextInt (numSamples); };

        for (int key = 0; key < 128; ++key)
            if (isHeld[key])
                events.push_back ({ at(), keyOff (key) });

        events.push_back ({ at(), pedal (false) });

        if (p().isChordMode.get() && random.nextBool())
        {
            events.push_back ({ numSamples - 1, chordModeKey (false) });
            events.push_back ({ numSamples - 1, keyOff (19) });
        }

        block (events, numSamples);
        isBypassed = false;
    }

    // Empty blocks for this long; returns the peak of the last second.
    float settle (double seconds)
    {
        float lastSecondPeak = 0.0f;
        double elapsed = 0.0;

        while (elapsed < seconds)
        {
            const int numSamples = nextBlockSize();
            const float peak = block ({}, numSamples);
            elapsed += numSamples / rate;

            if (elapsed > seconds - 1.0)
                lastSecondPeak = juce::jmax (lastSecondPeak, peak);
        }

        return lastSecondPeak;
    }

    //==============================================================================
    // The voices the synthesisers still render; with ringingStrumsAllowed, less the open strings
    // of chord-mode strums and plucks, which sound until a stop key.
    std::vector<std::string> soundingVoices (bool ringingStrumsAllowed)
    {
        std::vector<std::string> sounding;

        for (int layer = 0; layer < TaliqAudioProcessor::numLayers; ++layer)
            for (int slot = 1; slot < TaliqAudioProcessor::numStringSlots; ++slot)
            {
                auto& synth = p().stringSynths[layer][slot];

                for (int i = 0; i < synth.getNumVoices(); ++i)
                {
                    auto* v = dynamic_cast<SamplerVoice*> (synth.getVoice (i));

                    if (v == nullptr || v->getCurrentlyPlayingSound() == nullptr)
                        continue;

                    // The partner voice carries a chord-mode string's ringing tone.
                    const bool ringingString = v->noteShape == 6 && layer == 2 && v->articulation == 1;

                    if (ringingStrumsAllowed && ringingString)
                        continue;

                    std::ostringstream text;
                    text << "layer " << layer << ", string " << slot << ", note " << v->getCurrentlyPlayingNote()
                         << ", articulation " << v->articulation << ", shape " << v->noteShape
                         << ", main envelope stage " << v->componentEnvelopes[2].getStageCode()
                         << (v->isKeyDown() ? ", key down" : "") << (v->isSustainPedalDown() ? ", pedal down" : "");
                    sounding.push_back (text.str());
                }
            }

        return sounding;
    }

    std::string failureReport (const std::vector<std::string>& sounding, float peak, const char* when)
    {
        std::ostringstream text;
        text << report.str() << when << ": peak of the last second " << juce::Decibels::gainToDecibels (peak) << " dB, "
             << sounding.size() << " voices sounding\n";

        for (const auto& v : sounding)
            text << "  " << v << "\n";

        text << "the run's last blocks with events:\n";

        for (const auto& b : recentBlocks)
            text << "  " << b << "\n";

        return text.str();
    }

    // False, with the failure reported, where a voice outlasts its release.
    bool soak (juce::int64 seed)
    {
        start (seed);
        playRandomly();
        letEverythingGo();

        const bool chordMode = p().isChordMode.get();
        report << "chord mode " << (chordMode ? "on" : "off") << " at the end\n";

        const float peak = settle (settleSeconds);
        const auto sounding = soundingVoices (chordMode);

        if (! (sounding.empty() && (chordMode || peak < silenceFloor)))
        {
            ADD_FAILURE() << failureReport (sounding, peak, "after the let-go") << "replay with TALIQ_SOAK_SEED=" << seed;
            return false;
        }

        if (! chordMode)
            return true;

        // A stop key damps the strings that rang on.
        block ({ { 0, keyOn (64) } }, nextBlockSize());
        block ({ { 0, keyOff (64) } }, nextBlockSize());
        const float peakAfterStop = settle (settleSeconds);
        const auto stillSounding = soundingVoices (false);

        if (! (stillSounding.empty() && peakAfterStop < silenceFloor))
        {
            ADD_FAILURE() << failureReport (stillSounding, peakAfterStop, "after a stop key") << "replay with TALIQ_SOAK_SEED=" << seed;
            return false;
        }

        return true;
    }
};

TEST_F (Soak, NoVoiceOutlastsItsReleaseAfterEveryKeyIsLetGo)
{
    const auto replayed = numberFromEnvironment ("TALIQ_SOAK_SEED");
    const auto first = replayed.value_or (firstSeed);
    const auto runs = numberFromEnvironment ("TALIQ_SOAK_RUNS").value_or (replayed.has_value() ? 1 : numRuns);
    juce::int64 passed = 0;

    for (juce::int64 run = 0; run < runs; ++run)
        passed += soak (first + run) ? 1 : 0;

    std::cout << "soak: " << passed << " of " << runs << " seeds from " << first << " passed\n";
}
} // namespace
