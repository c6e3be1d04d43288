// Waveform pictures, rendered from the instrument itself: notes played through the processor
// as the performance logic starts them, with the effect chain bypassed, drawn white on black.

#include "DrawPictures.h"

#include "engine/Sampler.h"
#include "processor/PluginProcessor.h"
#include "tone/FretCurves.h"

#include <vector>

namespace taliq::pictures
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// One voice start on a layer of a string's synthesiser, with a plain note's envelope.
struct Start
{
    int layer;
    int string;
    int fret;
    int articulation;
};

void startNote (TaliqAudioProcessor& processor, const Start& s)
{
    processor.stringSynths[s.layer][s.string].noteOn (1, taliq::tone::openNoteOfString (s.string) + s.fret, 0.8f, -1.0f,
                                                      -1.0f, -1.0f, -1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f,
                                                      &processor.settingsVoice, false, s.string, s.articulation, 0, 1);
}

// The left channel of the processor's output over `ms` milliseconds from the notes' start.
std::vector<float> render (std::initializer_list<Start> starts, double ms)
{
    TaliqAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    processor.guitarType = 2;

    // The bare string: the insert, amplifier, cabinet and effect stages bypassed, so that the
    // pictures show the note's own envelope, not the amplifier's drive flattening it.
    for (auto* bypass : { processor.is_insert_b, processor.is_amp_b, processor.is_cabinet_b, processor.is_effect_b })
        *bypass = true;

    // Fixed seeds, so that drawing the pictures again gives the same files.
    processor.humanizeRandom.setSeed (3);

    for (auto& layer : processor.stringSynths)
        for (auto& synth : layer)
            for (int v = 0; v < synth.getNumVoices(); ++v)
                if (auto* voice = dynamic_cast<SamplerVoice*> (synth.getVoice (v)))
                    voice->setRandomSeeds (1 + v, 2 + v);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (const auto& s : starts)
        startNote (processor, s);

    const int total = (int) (ms * sampleRate / 1000.0);
    std::vector<float> out;

    while ((int) out.size() < total)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        const auto* left = buffer.getReadPointer (0);
        out.insert (out.end(), left, left + blockSize);
    }

    out.resize ((size_t) total);
    return out;
}

// Each column shows the lowest and highest sample of its stretch of time, the whole picture
// scaled to the loudest sample.
juce::Image waveform (const std::vector<float>& samples)
{
    constexpr int width = 264, height = 132;
    auto image = blankImage (width, height, false);
    juce::Graphics g (image);

    float peak = 1.0e-6f;

    for (float v : samples)
        peak = std::max (peak, std::abs (v));

    const float mid = (float) height * 0.5f;
    const float scale = (mid - 4.0f) / peak;

    g.setColour (juce::Colour (0x40ffffff));
    g.drawHorizontalLine ((int) mid, 0.0f, (float) width);
    g.setColour (juce::Colours::white);

    for (int x = 0; x < width; ++x)
    {
        const size_t from = samples.size() * (size_t) x / width;
        const size_t to = std::max (from + 1, samples.size() * (size_t) (x + 1) / width);
        float lo = samples[from], hi = samples[from];

        for (size_t i = from; i < to && i < samples.size(); ++i)
        {
            lo = std::min (lo, samples[i]);
            hi = std::max (hi, samples[i]);
        }

        const float top = mid - hi * scale, bottom = mid - lo * scale;
        g.fillRect ((float) x, top, 1.0f, std::max (1.0f, bottom - top));
    }

    return image;
}
} // namespace

void addWaveforms (Pictures& out)
{
    // Fret 5 of string 5 on the pointed electric: the pick's attack (layer 0) with the note's
    // sustaining or muted partner (layer 2), as a played note starts them.
    const Start attack { 0, 5, 5, 0 };
    const Start sustain { 2, 5, 5, 1 };
    const Start mute { 2, 5, 5, 2 };
    const Start upStroke { 0, 5, 5, 10 };

    out.push_back ({ "wave_s0300.png", waveform (render ({ attack, sustain }, 300.0)) });
    out.push_back ({ "wave_pm0300.png", waveform (render ({ attack, mute }, 300.0)) });
    out.push_back ({ "wave_s1000.png", waveform (render ({ attack, sustain }, 1000.0)) });
    out.push_back ({ "wave_p0300.png", waveform (render ({ attack }, 300.0)) });
    out.push_back ({ "wave_d0300.png", waveform (render ({ attack, sustain, { 0, 4, 7, 0 }, { 2, 4, 7, 1 } }, 300.0)) });
    out.push_back ({ "wave_u0300.png", waveform (render ({ upStroke, sustain }, 300.0)) });
}
} // namespace taliq::pictures
