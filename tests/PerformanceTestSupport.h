#pragma once

#include "TestSupport.h"
#include "platform/Platform.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace taliq::test
{
// One voice start as the grid's synthesiser passed it on.
struct GridStart
{
    int layer = 0, slot = 0, note = 0;
    float velocity = 0.0f;
    float attackTime = 0.0f, decayTime = 0.0f, decayLevel = 0.0f, releaseTime = 0.0f;
    float startDelay = 0.0f, spareTime = 0.0f, autoStopTime = 0.0f, timeOffset = 0.0f, startOffset = 0.0f;
    const SynthesiserVoice* audioP = nullptr;
    bool unisonBent = false;
    int string = 0, articulation = 0, noteOffset = 0, noteShape = 0;

    int sounding() const { return note + noteOffset; }
};

// One voice stop asked for by a note-off, a pedal or an all-notes-off. The synthesiser's own
// release of its voices before each new note (velocity 1, release 0.01) is not recorded.
struct GridStop
{
    int layer = 0, slot = 0, note = 0;
    float velocity = 0.0f;
    bool allowTailOff = true;
    float releaseTime = 0.0f;
    // Which start the stopped voice played, counted from the log's last clear (below 0: before it).
    int start = -1;
};

struct GridLog
{
    std::vector<GridStart> starts;
    std::vector<GridStop> stops;
    int activeRenders = 0;
    // Every start since the log was made, and how many of them came before its last clear.
    int startsEver = 0, startsBeforeClear = 0;

    void clear()
    {
        starts.clear();
        stops.clear();
        activeRenders = 0;
        startsBeforeClear = startsEver;
    }

    std::vector<GridStart> startsOnLayer (int layer) const
    {
        std::vector<GridStart> result;

        for (const auto& s : starts)
            if (s.layer == layer)
                result.push_back (s);

        return result;
    }

    std::vector<GridStop> stopsOf (int note) const
    {
        std::vector<GridStop> result;

        for (const auto& s : stops)
            if (s.note == note)
                result.push_back (s);

        return result;
    }
};

// A guitar voice that records what the grid asks of it and renders nothing, so the tests see
// exactly which synthesiser got which note with which arguments.
class RecordingGuitarVoice : public SamplerVoice
{
public:
    RecordingGuitarVoice (GridLog& logToUse, int layerOfVoice, int slotOfVoice)
        : log (logToUse), layer (layerOfVoice), slot (slotOfVoice) {}

    void startNote (int midiNoteNumber, float noteOnVelocity, SynthesiserSound*, SynthesiserVoice*, int,
                    float attackTime, float decayTime, float decayLevel, float releaseTime,
                    float startDelay, float spareTime, float autoStopTime, float fadeTime,
                    float startOffset, SynthesiserVoice* settings, bool unisonBent,
                    int string, int articulationCode, int offset, int shape) override
    {
        GridStart s;
        s.layer = layer;
        s.slot = slot;
        s.note = midiNoteNumber;
        s.velocity = noteOnVelocity;
        s.attackTime = attackTime;
        s.decayTime = decayTime;
        s.decayLevel = decayLevel;
        s.releaseTime = releaseTime;
        s.startDelay = startDelay;
        s.spareTime = spareTime;
        s.autoStopTime = autoStopTime;
        s.timeOffset = fadeTime;
        s.startOffset = startOffset;
        s.audioP = settings;
        s.unisonBent = unisonBent;
        s.string = string;
        s.articulation = articulationCode;
        s.noteOffset = offset;
        s.noteShape = shape;
        log.starts.push_back (s);
        startPlayed = log.startsEver++;
    }

    void stopNote (float velocityOfStop, bool allowTailOff, float releaseTime) override
    {
        const bool replacedByNewNote = velocityOfStop == 1.0f && allowTailOff && releaseTime == 0.01f;

        if (! replacedByNewNote && getCurrentlyPlayingNote() >= 0)
            log.stops.push_back ({ layer, slot, getCurrentlyPlayingNote(), velocityOfStop, allowTailOff, releaseTime,
                                   startPlayed - log.startsBeforeClear });

        if (! allowTailOff)
            clearCurrentNote();
    }

    using SamplerVoice::renderNextBlock;
    void renderNextBlock (juce::AudioBuffer<float>&, int, int) override
    {
        if (getCurrentlyPlayingNote() >= 0)
            ++log.activeRenders;
    }

private:
    GridLog& log;
    int layer, slot;
    int startPlayed = -1;
};

inline juce::MidiMessage on (int key, int velocity = 100, int channel = 1)
{
    return juce::MidiMessage::noteOn (channel, key, (juce::uint8) velocity);
}

inline juce::MidiMessage off (int key, int velocity = 64, int channel = 1)
{
    return juce::MidiMessage::noteOff (channel, key, (juce::uint8) velocity);
}

inline juce::MidiMessage cc (int controller, int value, int channel = 1)
{
    return juce::MidiMessage::controllerEvent (channel, controller, value);
}

// Puts recording voices, three a synthesiser, in every synthesiser of a prepared processor's grid.
inline void recordGridInto (TaliqAudioProcessor& p, GridLog& log)
{
    for (int slot = 0; slot < TaliqAudioProcessor::numStringSlots; ++slot)
        for (int layer = 0; layer < TaliqAudioProcessor::numLayers; ++layer)
        {
            auto& synth = p.stringSynths[layer][slot];
            synth.clearVoices();

            for (int i = 0; i < 3; ++i)
                synth.addVoice (new RecordingGuitarVoice (log, layer, slot));
        }
}

// A processor with a scratch home, an audio clock the test moves, a seeded humanizer and, once
// prepared, recording voices in every synthesiser of the grid.
class PerformanceTest : public ::testing::Test
{
protected:
    ScopedTempHome home;
    // The audio clock at the start of each block the test runs: the tests step through time in
    // short blocks, moving the clock on as far as they need between them.
    uint64_t nowMs = 1000000;
    std::unique_ptr<TaliqAudioProcessor> processor;
    GridLog log;

    void SetUp() override
    {
        processor = std::make_unique<TaliqAudioProcessor>();
        processor->humanizeRandom.setSeed (1234);
    }

    void TearDown() override { processor.reset(); }

    TaliqAudioProcessor& p() { return *processor; }

    void prepare (double sampleRate = 44100.0, int blockSize = 512)
    {
        // The tests set their own settings; no start-up preset is loaded over them.
        p().startupPresetPending = false;
        p().prepareToPlay (sampleRate, blockSize);
        recordGridInto (p(), log);
    }

    // Runs one block with the events at consecutive sample positions; returns the MIDI the
    // block left for the synthesisers.
    juce::MidiBuffer block (const std::vector<juce::MidiMessage>& events = {}, int numSamples = 512)
    {
        juce::AudioBuffer<float> audio (2, juce::jmax (0, numSamples));
        juce::MidiBuffer midi;
        int position = 0;

        for (const auto& e : events)
            midi.addEvent (e, juce::jmin (position++, juce::jmax (0, numSamples - 1)));

        p().audioClockMs = (double) nowMs;
        p().processBlock (audio, midi);
        return midi;
    }

    // Each event in a block of its own, the clock moving on by the given milliseconds first.
    void play (const std::vector<juce::MidiMessage>& events, uint64_t msBetween = 100, int numSamples = 512)
    {
        for (const auto& e : events)
        {
            nowMs += msBetween;
            block ({ e }, numSamples);
        }
    }
};
} // namespace taliq::test
