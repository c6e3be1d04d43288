#pragma once

#include "engine/Sampler.h"
#include "tone/FretCurves.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <memory>
#include <vector>

namespace taliq::test
{
// The arguments of one note start, with the values a plain played note has.
struct NoteArgs
{
    int string = 5;
    int fret = 0;
    int articulation = 1;
    float velocity = 0.8f;
    float attackTime = -1.0f;
    float decayTime = -1.0f;
    float decayLevel = -1.0f;
    float releaseTime = -1.0f;
    float startDelay = 0.0f;
    float autoStopTime = -1.0f;
    float fadeTime = 0.0f;
    float startOffset = 0.0f;
    bool isUnisonPartner = false;
    int noteOffset = 0;
    int noteShape = 1;

    // The key: the sounding note less the offset.
    int midiNote() const { return taliq::tone::openNoteOfString (string) + fret - noteOffset; }
};

// One voice outside any synthesiser, at its own rate, reading a settings voice that holds the
// shared tables of that rate.
struct StandaloneVoice
{
    explicit StandaloneVoice (double rate = 48000.0)
    {
        juce::BigInteger notes;
        notes.setRange (45, 82, true);
        sound = new SamplerSound (notes, 0.001, 0.02);

        // The tables of a rate are built once and shared while anybody holds them: keep them
        // for the whole test run instead of rebuilding them for every voice.
        static std::map<double, std::shared_ptr<const taliq::Wavetables>> kept;

        if (kept[rate] == nullptr)
            kept[rate] = taliq::Wavetables::forSampleRate (rate);

        settings->buildWavetables (rate);
        settings->noteReleaseTime = 0.02f;
        settings->muteReleaseFactor = 0.5f;
        settings->soundQuality = 50;
        voice->setCurrentPlaybackSampleRate (rate);
        voice->setRandomSeeds (1, 2);
    }

    // What the synthesiser does before it starts a voice, then the start itself.
    void start (const NoteArgs& a, SynthesiserVoice* settingsVoice = nullptr, SynthesiserSound* soundToUse = nullptr,
                bool passVoice = true)
    {
        voice->currentlyPlayingNote = a.midiNote();
        voice->currentPlayingMidiChannel = 1;
        voice->currentlyPlayingSound = soundToUse != nullptr ? soundToUse : sound.get();
        voice->startNote (a.midiNote(), a.velocity, soundToUse != nullptr ? soundToUse : sound.get(),
                          passVoice ? voice.get() : nullptr, 8192,
                          a.attackTime, a.decayTime, a.decayLevel, a.releaseTime, a.startDelay, 0.0f,
                          a.autoStopTime, a.fadeTime, a.startOffset,
                          settingsVoice != nullptr ? settingsVoice : settings.get(),
                          a.isUnisonPartner, a.string, a.articulation, a.noteOffset, a.noteShape);
    }

    // Keeps the main envelope at 1 from the next sample on, so only a time limit can end the note.
    void holdMainEnvelope()
    {
        auto& main = voice->componentEnvelopes[2];
        main.setParameters ({ 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.1f });
        main.noteOn();
    }

    void render (juce::AudioBuffer<float>& buffer, int start, int count)
    {
        voice->renderNextBlock (buffer, start, count);
    }

    // Renders n samples into a scratch stereo buffer, in blocks of up to 512; returns channel 0.
    std::vector<float> renderSamples (int n)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        std::vector<float> out;
        out.reserve ((size_t) juce::jmax (0, n));

        while (n > 0)
        {
            const int count = juce::jmin (n, 512);
            buffer.clear();
            voice->renderNextBlock (buffer, 0, count);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + count);
            n -= count;
        }

        return out;
    }

    SynthesiserSound::Ptr sound;
    std::unique_ptr<SamplerVoice> settings = std::make_unique<SamplerVoice>();
    std::unique_ptr<SamplerVoice> voice = std::make_unique<SamplerVoice>();
};
} // namespace taliq::test
