#include "processor/PluginProcessor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts heap allocations made by the thread that raised the flag, so a test can prove that a
// stretch of audio-thread work allocates nothing.
namespace
{
thread_local bool countingAllocations = false;
std::atomic<int> allocationCount { 0 };

void* allocate (std::size_t size)
{
    if (countingAllocations)
        ++allocationCount;

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
struct ScopedAllocationCount
{
    ScopedAllocationCount() { allocationCount = 0; countingAllocations = true; }
    ~ScopedAllocationCount() { countingAllocations = false; }
    int count() const { return allocationCount.load(); }
};

// Plays a phrase in every play mode with every stage of the chain on, with key switches, pitch
// wheel, controllers, slides and note-offs, and counts what the blocks allocate.
TEST (RealtimeSafety, BlocksAllocateNothingWhilePlaying)
{
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
    constexpr int blockSize = 256;
    processor.prepareToPlay (48000.0, blockSize);

    for (auto* on : { processor.is_preEQ, processor.isDistortion, processor.is_postEQ, processor.is_stereo,
                      processor.is_delay, processor.is_reverb })
        *on = true;

    *processor.filterEQ2_gain = 4.0f;
    *processor.apTempo = 140.0f;

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    auto block = [&] (std::initializer_list<juce::MidiMessage> messages)
    {
        midi.clear();
        int position = 0;
        for (auto& m : messages)
            midi.addEvent (m, position++ * 7);

        processor.processBlock (buffer, midi);
    };

    // One block to let anything lazily sized settle, outside the count.
    block ({});

    {
        // The counter sees allocations: a long string needs the heap.
        ScopedAllocationCount probe;
        juce::String text (juce::String::repeatedString ("abc", 200));
        EXPECT_GT (probe.count(), 0);
        EXPECT_EQ (text.length(), 600);
    }

    ScopedAllocationCount allocations;

    for (int mode : { 36, 37, 38, 40, 41, 43, 44 })
    {
        block ({ juce::MidiMessage::noteOn (1, mode, (juce::uint8) 100), juce::MidiMessage::noteOff (1, mode) });

        for (int note : { 52, 57, 64, 69, 76 })
        {
            block ({ juce::MidiMessage::noteOn (1, note, (juce::uint8) 110),
                     juce::MidiMessage::controllerEvent (1, 1, 60),
                     juce::MidiMessage::pitchWheel (1, 12000) });

            for (int i = 0; i < 6; ++i)
                block ({});

            block ({ juce::MidiMessage::noteOff (1, note), juce::MidiMessage::pitchWheel (1, 8192) });
        }
    }

    block ({ juce::MidiMessage::midiStop() });

    for (int i = 0; i < 40; ++i)
        block ({});

    EXPECT_EQ (allocations.count(), 0);
}
} // namespace
