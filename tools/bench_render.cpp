// Renders sustained electric notes through the processor, 10 s at 48 kHz in 512-sample blocks,
// and prints the real-time factor (CPU time over audio time) of one note and of seven notes at
// once, one per string, with the default chain and with every stage of the chain on.

#include "processor/PluginProcessor.h"
#include "tone/FretCurves.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double seconds = 10.0;

double processCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

// CPU seconds spent rendering `seconds` of audio after the notes of the given strings start.
double renderNotes (std::initializer_list<int> strings, bool everyStageOn = false)
{
    TaliqAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    processor.guitarType = 2;

    if (everyStageOn)
    {
        // Insert, distortion, amp with both equalisers and its reverb, cabinet, stereo, delay and
        // reverb, each with settings that keep every band out of its exact bypass.
        for (auto* on : { processor.is_preEQ, processor.isDistortion, processor.is_postEQ, processor.is_stereo,
                          processor.is_delay, processor.is_reverb })
            *on = true;

        *processor.distortionVal = 40.0f;
        for (auto* gain : { processor.filterEQ1_gain, processor.filterEQ2_gain, processor.filterEQ3_gain,
                            processor.filterEQ4_gain, processor.filterEQ5_gain, processor.filterEQ6_gain })
            *gain = 3.0f;

        processor.myLS_g = processor.myHS_g = 2.0f;
        for (auto* gain : { &processor.myEQ01_g, &processor.myEQ02_g, &processor.myEQ03_g, &processor.myEQ04_g,
                            &processor.myEQ05_g, &processor.myEQ06_g, &processor.myEQ07_g, &processor.myEQ08_g,
                            &processor.myEQ09_g, &processor.myEQ10_g })
            *gain = -2.0f;

        processor.syncEffectParameters();
    }

    for (int string : strings)
    {
        // Fret 5: an ordinary sustained single note at a moderate velocity.
        const int note = taliq::tone::openNoteOfString (string) + 5;
        processor.stringSynths[2][string].noteOn (1, note, 0.8f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, 0.0f, -1.0f,
                                                  0.0f, 0.0f, &processor.settingsVoice, false, string, 1, 0, 1);
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const int blocks = (int) (seconds * sampleRate) / blockSize;
    double peak = 0.0;

    const double start = processCpuSeconds();

    for (int b = 0; b < blocks; ++b)
    {
        processor.processBlock (buffer, midi);
        peak = std::max (peak, (double) buffer.getMagnitude (0, 0, blockSize));
    }

    const double cpu = processCpuSeconds() - start;

    if (peak == 0.0)
        std::printf ("warning: the notes rendered silence\n");

    return cpu;
}
} // namespace

int main()
{
    // The processor writes its settings under the Documents folder: keep that in a scratch home.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("taliq-bench-" + juce::String (juce::Time::currentTimeMillis()));
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;

        const double audioSeconds = (double) ((int) (seconds * sampleRate) / blockSize * blockSize) / sampleRate;
        const double one = renderNotes ({ 5 });
        const double seven = renderNotes ({ 1, 2, 3, 4, 5, 6, 7 });
        const double sevenFullChain = renderNotes ({ 1, 2, 3, 4, 5, 6, 7 }, true);

        std::printf ("audio: %.1f s at %.0f Hz in %d-sample blocks\n", audioSeconds, sampleRate, blockSize);
        std::printf ("one sustained electric note:   CPU %.3f s, real-time factor %.4f\n", one, one / audioSeconds);
        std::printf ("seven notes, one per string:   CPU %.3f s, real-time factor %.4f\n", seven, seven / audioSeconds);
        std::printf ("seven notes, every stage on:   CPU %.3f s, real-time factor %.4f\n", sevenFullChain, sevenFullChain / audioSeconds);
    }

    home.deleteRecursively();
    return 0;
}
