// Renders notes through the processor, 10 s at 48 kHz in 512-sample blocks, and prints the
// real-time factor (CPU time over audio time, the best of three runs) of each case, through
// the processor and for the voices alone: nothing playing (idle voices and the chain alone),
// with the default chain and with every stage on, one sustained note, seven at once (one per string),
// the same with every stage of the chain on, the seven open strings strummed in "Solo" through
// MIDI with every stage on, a power chord struck again every half second with its pick-attack
// and sustain-partner layers, the same chord muted, and the noises of chord-mode playing.

#include "processor/PluginProcessor.h"
#include "tone/FretCurves.h"
#include "BenchSteps.h"
#include "ScratchHome.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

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

void startNote (TaliqAudioProcessor& processor, int layer, int string, int key, float velocity, int articulation,
                int noteOffset, int noteShape, float startDelay)
{
    processor.stringSynths[layer][string].noteOn (1, key, velocity, -1.0f, -1.0f, -1.0f, -1.0f, startDelay, 0.0f, -1.0f,
                                                  0.0f, 0.0f, &processor.settingsVoice, false, string, articulation,
                                                  noteOffset, noteShape);
}

// Insert, distortion, amp with both equalisers and its reverb, cabinet, stereo, delay and reverb,
// each with settings that keep every band out of its exact bypass.
void switchEveryStageOn (TaliqAudioProcessor& processor)
{
    // The start-up preset bypasses the whole chain.
    *processor.is_ampAllBypass = false;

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

// Starts notes before the block it is given (by index), on the grid directly or as MIDI events
// for that block.
using Play = std::function<void (TaliqAudioProcessor&, int block, juce::MidiBuffer&)>;

// CPU seconds spent rendering `seconds` of audio. With voicesOnly, the blocks render the
// synthesiser grid alone, without the output chain (the settings voice keeps what the first
// processBlock gave it); a block that carries MIDI still goes through processBlock, which is
// what plays it. Notes that render silence stop the benchmark: the figure would be an idle
// instrument's, printed under the case's name.
double render (const char* name, const Play& play, bool voicesOnly, int guitarType, bool everyStageOn)
{
    TaliqAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    processor.guitarType = guitarType;

    if (everyStageOn)
        switchEveryStageOn (processor);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const int blocks = (int) (seconds * sampleRate) / blockSize;
    double peak = 0.0;

    const double start = processCpuSeconds();

    processor.processBlock (buffer, midi);

    for (int b = 0; b < blocks; ++b)
    {
        midi.clear();

        if (play != nullptr)
            play (processor, b, midi);

        if (voicesOnly && midi.isEmpty())
        {
            // As processBlock does, so that decaying filters do not fall into denormals.
            juce::ScopedNoDenormals noDenormals;
            buffer.clear();

            for (int slot = 1; slot < TaliqAudioProcessor::numStringSlots; ++slot)
                for (int layer = 0; layer < TaliqAudioProcessor::numLayers; ++layer)
                    processor.stringSynths[layer][slot].renderNextBlock (buffer, midi, 0, blockSize);
        }
        else
        {
            processor.processBlock (buffer, midi);
        }

        peak = std::max (peak, (double) buffer.getMagnitude (0, 0, blockSize));
    }

    const double cpu = processCpuSeconds() - start;

    if (peak == 0.0 && play != nullptr)
        throw taliq::bench::StepFailed ("the notes of \"" + juce::String (name).trimCharactersAtEnd (":")
                                        + "\" rendered silence" + (voicesOnly ? " (the voices alone)" : ""));

    return cpu;
}

// Fret 5 of each string: an ordinary sustained single note at a moderate velocity.
Play sustainedNotes (std::initializer_list<int> strings)
{
    std::vector<int> list (strings);

    return [list] (TaliqAudioProcessor& processor, int block, juce::MidiBuffer&)
    {
        if (block != 0)
            return;

        for (int string : list)
            startNote (processor, 2, string, taliq::tone::openNoteOfString (string) + 5, 0.8f, 1, 0, 1, 0.0f);
    };
}

// A power chord keyed on string 6, fret 3, struck down every half second as the power-chord
// mode plays it: strings 6, 5 and 4 (root, fifth, octave) 5 ms apart, a pick-attack voice on
// layer 0 and a partner (sustained or muted) on layer 2 of each.
Play powerChord (int partnerArticulation)
{
    return [partnerArticulation] (TaliqAudioProcessor& processor, int block, juce::MidiBuffer&)
    {
        const int blocksPerStrike = (int) (0.5 * sampleRate) / blockSize;

        if (block % blocksPerStrike != 0)
            return;

        const int key = taliq::tone::openNoteOfString (6) + 3;
        const int strings[] { 6, 5, 4 };
        const int offsets[] { 0, 7, 12 };

        for (int k = 0; k < 3; ++k)
        {
            const float delay = 0.005f * (float) k;
            startNote (processor, 0, strings[k], key, 100.0f / 127.0f, 0, offsets[k], 8, delay);
            startNote (processor, 2, strings[k], key, 100.0f / 127.0f, partnerArticulation, offsets[k], 8, delay);
        }
    };
}

// The noises around chord-mode playing on the acoustic pick guitar, every half second: a strum
// noise on each string, then a release noise, a chord-change noise and a stop noise on
// strings 6, 5 and 4.
void noises (TaliqAudioProcessor& processor, int block, juce::MidiBuffer&)
{
    const int blocksPerRound = (int) (0.5 * sampleRate) / blockSize;

    if (block % blocksPerRound != 0)
        return;

    for (int string = 1; string <= 7; ++string)
        startNote (processor, 0, string, taliq::tone::openNoteOfString (string) + 2, 0.8f, 6, 0, 6,
                   0.01f * (float) (7 - string));

    startNote (processor, 1, 6, taliq::tone::openNoteOfString (6) + 3, 0.8f, 5, 0, 1, 0.0f);
    startNote (processor, 3, 5, taliq::tone::openNoteOfString (5) + 5, 0.8f, 53, 0, 1, 0.1f);
    startNote (processor, 4, 4, taliq::tone::openNoteOfString (4) + 7, 0.8f, 52, 0, 1, 0.2f);
}

// The seven open strings from the lowest up, 10 ms apart, in "Solo" (key 43 first), held to the
// end, as a host sends them.
void soloStrum (TaliqAudioProcessor&, int block, juce::MidiBuffer& midi)
{
    const int strumStart = block * blockSize;
    const int keys[] { 47, 52, 57, 62, 67, 71, 76 };
    const int spacing = (int) (0.01 * sampleRate);

    if (block == 0)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, 43, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 43), 1);
    }

    for (int k = 0; k < 7; ++k)
    {
        const int at = 2 + k * spacing - strumStart;

        if (at >= 0 && at < blockSize)
            midi.addEvent (juce::MidiMessage::noteOn (1, keys[k], (juce::uint8) 100), at);
    }
}

// No notes at all: what idle voices and the chain cost on their own.
const Play nothingPlaying = nullptr;

// What the command line asks for: the cases whose name contains a text, the number of runs
// to take the best of, and whether to measure the voices alone as well.
struct Selection
{
    const char* nameContains = "";
    int runs = 3;
    bool withVoicesAlone = true;
};

Selection selection;

// The best of a few runs (the machine's other work only ever adds time), through the whole
// processor and for the voices alone.
void report (const char* name, const Play& play, double audioSeconds,
             int guitarType = 2, bool everyStageOn = false)
{
    if (std::strstr (name, selection.nameContains) == nullptr)
        return;

    const int runs = selection.runs;
    double factors[2] {};

    for (int voicesOnly = 0; voicesOnly < (selection.withVoicesAlone ? 2 : 1); ++voicesOnly)
    {
        double cpu = render (name, play, voicesOnly != 0, guitarType, everyStageOn);

        for (int r = 1; r < runs; ++r)
            cpu = std::min (cpu, render (name, play, voicesOnly != 0, guitarType, everyStageOn));

        factors[voicesOnly] = cpu / audioSeconds;
    }

    if (selection.withVoicesAlone)
        std::printf ("%-50s real-time factor %.4f, voices alone %.4f\n", name, factors[0], factors[1]);
    else
        std::printf ("%-50s real-time factor %.4f\n", name, factors[0]);
}
} // namespace

// usage: taliq-bench [text in the case names] [runs] [--no-voices-alone]
// (one run of one case through the processor alone suits a profiler)
int main (int argc, char** argv)
{
    if (argc > 1)
        selection.nameContains = argv[1];

    if (argc > 2)
        selection.runs = std::max (1, std::atoi (argv[2]));

    if (argc > 3 && std::strcmp (argv[3], "--no-voices-alone") == 0)
        selection.withVoicesAlone = false;

    return taliq::bench::runBenchmark ("taliq-bench", []
    {
        // The processor writes its settings under the Documents folder: keep that in a scratch home.
        const ScratchHome home ("taliq-bench");
        juce::ScopedJuceInitialiser_GUI juceInitialiser;

        const double audioSeconds = (double) ((int) (seconds * sampleRate) / blockSize * blockSize) / sampleRate;
        std::printf ("audio: %.1f s at %.0f Hz in %d-sample blocks\n", audioSeconds, sampleRate, blockSize);

        report ("nothing playing, default chain:", nothingPlaying, audioSeconds);
        report ("nothing playing, every stage of the chain on:", nothingPlaying, audioSeconds, 2, true);
        report ("one sustained electric note:", sustainedNotes ({ 5 }), audioSeconds);
        report ("seven notes, one per string:", sustainedNotes ({ 1, 2, 3, 4, 5, 6, 7 }), audioSeconds);
        report ("seven notes, every stage of the chain on:", sustainedNotes ({ 1, 2, 3, 4, 5, 6, 7 }), audioSeconds, 2, true);
        report ("seven strings strummed in Solo, every stage on:", soloStrum, audioSeconds, 2, true);
        report ("power chord every 0.5 s, attack + sustain:", powerChord (1), audioSeconds);
        report ("power chord every 0.5 s, attack + mute:", powerChord (2), audioSeconds);
        report ("acoustic noises every 0.5 s:", noises, audioSeconds, 4);
    });
}
