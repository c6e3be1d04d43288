#pragma once

#include "processor/PluginProcessor.h"
#include "TestSupport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace taliq::test
{
// Seeds every random source a phrase can reach, the processor's and each voice's two, so that two
// renders of the same events can be compared sample for sample.
inline void seedRandomSources (TaliqAudioProcessor& p, juce::int64 humanizeSeed = 99)
{
    p.humanizeRandom.setSeed (humanizeSeed);
    p.settingsVoice.setRandomSeeds (5, 6);

    for (int layer = 0; layer < TaliqAudioProcessor::numLayers; ++layer)
        for (int slot = 0; slot < TaliqAudioProcessor::numStringSlots; ++slot)
        {
            auto& synth = p.stringSynths[layer][slot];

            for (int i = 0; i < synth.getNumVoices(); ++i)
                if (auto* v = dynamic_cast<SamplerVoice*> (synth.getVoice (i)))
                {
                    const juce::int64 seed = 1000 * layer + 100 * slot + i;
                    v->setRandomSeeds (seed, seed + 7);
                }
        }
}

// A prepared processor whose notes are started on its synthesiser grid directly, as the
// performance logic starts them. Its voices can be rendered alone (the grid without the output
// chain, for sample-exact checks) or through processBlock.
struct GridPlayer
{
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;

    GridPlayer()
    {
        // The tests set their own settings; no start-up preset is loaded over them.
        processor.startupPresetPending = false;
        processor.prepareToPlay (rate, blockSize);
        refreshSettings();
    }

    // processBlock copies the processor's settings into the settings voice; with no note
    // sounding, the block renders nothing.
    void refreshSettings()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    void setGuitarType (int type)
    {
        processor.guitarType = type;
        refreshSettings();
    }

    // Seeds the noise and humanize draws of every voice of a synthesiser, so that two players
    // render the same note alike.
    void seedVoices (int layer, int string, juce::int64 seed = 7)
    {
        auto& synth = processor.stringSynths[layer][string];

        for (int i = 0; i < synth.getNumVoices(); ++i)
            if (auto* v = dynamic_cast<SamplerVoice*> (synth.getVoice (i)))
                v->setRandomSeeds (seed, seed + 1);
    }

    SamplerVoice* play (int layer, int string, int note, float velocity, int articulation,
                        int noteOffset = 0, int noteShape = 1, float startDelay = 0.0f, float fadeTime = 0.0f)
    {
        seedVoices (layer, string);
        auto* voice = processor.stringSynths[layer][string].noteOn (1, note, velocity, -1.0f, -1.0f, -1.0f, -1.0f,
                                                                     startDelay, 0.0f, -1.0f, fadeTime, 0.0f,
                                                                     &processor.settingsVoice, false, string,
                                                                     articulation, noteOffset, noteShape);
        return dynamic_cast<SamplerVoice*> (voice);
    }

    // Channel 0 of the voices of every string and layer, without the output chain.
    std::vector<float> renderVoices (int samples)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int done = 0; done < samples; done += blockSize)
        {
            const int n = juce::jmin (blockSize, samples - done);
            buffer.clear();

            for (int slot = 1; slot < TaliqAudioProcessor::numStringSlots; ++slot)
                for (int layer = 0; layer < TaliqAudioProcessor::numLayers; ++layer)
                    processor.stringSynths[layer][slot].renderNextBlock (buffer, midi, 0, n);

            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        }

        return out;
    }

    // Channel 0 of whole processor blocks covering at least the given samples.
    std::vector<float> renderBlocks (int samples)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int done = 0; done < samples; done += blockSize)
        {
            processor.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }

        return out;
    }

    ScopedTempHome home;
    TaliqAudioProcessor processor;
};

// Sum of squares of the samples from `from` up to (not including) `to`.
inline double energy (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;

    for (size_t i = from; i < to && i < x.size(); ++i)
        sum += (double) x[i] * (double) x[i];

    return sum;
}

inline double energy (const std::vector<float>& x)
{
    return energy (x, 0, x.size());
}

inline bool allFinite (const std::vector<float>& x)
{
    for (auto v : x)
        if (! std::isfinite (v))
            return false;

    return true;
}
} // namespace taliq::test
