#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

// The demo phrase played through a processor: the plug-in's own class or a hosted instance.
namespace taliq::test
{
struct DemoSound
{
    bool finite = true;
    float peak = 0.0f;
    double rms = 0.0;
};

// The phrase for a preset in normal mode: eight single notes climbing over two octaves, then an
// A5 power chord held. In chord mode: A minor, then C, each held by the left hand while the right
// strums down, up and down, then the stop key. A second of tail follows either.
// `prepared` runs right after prepareToPlay.
inline DemoSound renderDemoPhrase (juce::AudioProcessor& processor, bool chordMode, const std::function<void()>& prepared = {},
                                   double rate = 48000.0)
{
    constexpr int blockSize = 512;

    juce::MidiMessageSequence phrase;
    const auto addNote = [&] (int note, double start, double length)
    {
        phrase.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), start * rate);
        phrase.addEvent (juce::MidiMessage::noteOff (1, note), (start + length) * rate);
    };

    double time = 0.1;

    if (chordMode)
    {
        constexpr int strumDown = 72, strumUp = 73, stop = 64;
        const std::vector<std::vector<int>> chords { { 45, 48, 52 }, { 36, 40, 43 } };

        for (const auto& chord : chords)
        {
            for (int key : chord)
                addNote (key, time, 2.2);

            addNote (strumDown, time + 0.3, 0.2);
            addNote (strumUp, time + 0.8, 0.2);
            addNote (strumDown, time + 1.3, 0.2);
            time += 2.4;
        }

        addNote (stop, time, 0.05);
    }
    else
    {
        for (int note : { 52, 55, 57, 59, 62, 64, 67, 69 })
        {
            addNote (note, time, 0.35);
            time += 0.4;
        }

        for (int note : { 45, 52, 57 })
            addNote (note, time + 0.2, 1.6);

        time += 1.8;
    }

    phrase.sort();

    processor.enableAllBuses();
    processor.prepareToPlay (rate, blockSize);

    if (prepared)
        prepared();

    DemoSound result;
    double sumOfSquares = 0.0;
    int64_t count = 0;
    int next = 0;
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (int start = 0; start < (int) ((time + 1.0) * rate); start += blockSize)
    {
        juce::MidiBuffer midi;

        for (; next < phrase.getNumEvents() && phrase.getEventTime (next) < start + blockSize; ++next)
            midi.addEvent (phrase.getEventPointer (next)->message, juce::jmax (0, (int) phrase.getEventTime (next) - start));

        buffer.clear();
        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto x = buffer.getSample (channel, i);
                result.finite = result.finite && std::isfinite (x);
                result.peak = juce::jmax (result.peak, std::abs (x));
                sumOfSquares += (double) x * x;
                ++count;
            }
        }
    }

    result.rms = std::sqrt (sumOfSquares / (double) count);
    processor.releaseResources();
    return result;
}

} // namespace taliq::test
