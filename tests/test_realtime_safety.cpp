#include "processor/PluginProcessor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

// Counts heap allocations made by the thread that raised the flag, so a test can prove that a
// stretch of audio-thread work allocates nothing. Every replaceable form of new and delete is
// replaced, so that whatever form allocates a block (the library's temporary buffers use the
// nothrow form), the matching delete frees it from the same heap.
namespace
{
thread_local bool countingAllocations = false;
std::atomic<int> allocationCount { 0 };

void* allocate (std::size_t size, std::align_val_t alignment = {}) noexcept
{
    if (countingAllocations)
        ++allocationCount;

    size = std::max<std::size_t> (size, 1);
    const auto align = static_cast<std::size_t> (alignment);

    if (align == 0)
        return std::malloc (size);

    // aligned_alloc asks for a size that is a multiple of the alignment.
    return std::aligned_alloc (align, (size + align - 1) / align * align);
}

void* allocateOrThrow (std::size_t size, std::align_val_t alignment = {})
{
    if (auto* p = allocate (size, alignment))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, a); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate (size, a); }

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }

namespace
{
struct ScopedAllocationCount
{
    ScopedAllocationCount() { allocationCount = 0; countingAllocations = true; }
    ~ScopedAllocationCount() { countingAllocations = false; }
    int count() const { return allocationCount.load(); }
};

// Runs blocks with the given events a few samples apart; its buffers are sized once.
struct BlockRunner
{
    BlockRunner (TaliqAudioProcessor& p, int blockSize) : processor (p), buffer (2, blockSize) { midi.ensureSize (4096); }

    void operator() (std::initializer_list<juce::MidiMessage> messages)
    {
        midi.clear();
        int position = 0;
        for (auto& m : messages)
            midi.addEvent (m, position++ * 7);

        processor.processBlock (buffer, midi);
    }

    TaliqAudioProcessor& processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

// Plays a phrase in every play mode with every stage of the chain on, with key switches, pitch
// wheel, controllers, slides and note-offs, and counts what the blocks allocate.
TEST (RealtimeSafety, BlocksAllocateNothingWhilePlaying)
{
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
    constexpr int blockSize = 256;
    processor.prepareToPlay (48000.0, blockSize);

    // The start-up preset bypasses the whole chain.
    *processor.is_ampAllBypass = false;

    for (auto* on : { processor.is_preEQ, processor.isDistortion, processor.is_postEQ, processor.is_stereo,
                      processor.is_delay, processor.is_reverb })
        *on = true;

    *processor.filterEQ2_gain = 4.0f;
    *processor.apTempo = 140.0f;

    BlockRunner block { processor, blockSize };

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

    // A change of MIDI channel lets go the keys held on the channel before.
    block ({ juce::MidiMessage::noteOn (1, 22, (juce::uint8) 100), juce::MidiMessage::noteOn (1, 25, (juce::uint8) 100),
             juce::MidiMessage::noteOn (1, 43, (juce::uint8) 100), juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100),
             juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) });
    processor.myChannelNum = 2;
    block ({});
    processor.myChannelNum = 1;

    block ({ juce::MidiMessage::midiStop() });

    for (int i = 0; i < 40; ++i)
        block ({});

    EXPECT_EQ (allocations.count(), 0);
}

// Chord mode: chords named and fingered, strummed at several speeds, plucked, stopped, and the
// mode switched off and on again.
TEST (RealtimeSafety, ChordModeAllocatesNothing)
{
    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;
    constexpr int blockSize = 256;
    processor.prepareToPlay (48000.0, blockSize);

    BlockRunner block { processor, blockSize };

    auto on = [] (int key, int velocity) { return juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity); };
    auto off = [] (int key) { return juce::MidiMessage::noteOff (1, key); };

    block ({});
    ScopedAllocationCount allocations;
    block ({ on (19, 40) });

    const int chords[][3] = { { 36, 40, 43 }, { 45, 48, 52 }, { 41, 45, 48 }, { 47, 50, 53 }, { 36, 40, 45 } };
    int wheel = 0;

    for (const auto& chord : chords)
    {
        block ({ on (chord[0], 90), on (chord[1], 90), on (chord[2], 90) });

        for (int key : { 65, 66, 72, 77, 74, 69 })
        {
            block ({ juce::MidiMessage::controllerEvent (1, 1, wheel), on (key, 100) });
            wheel = (wheel + 50) % 128;

            for (int i = 0; i < 8; ++i)
                block ({});

            block ({ off (key) });
        }

        block ({ on (83, 90), on (91, 90), on (26, 90) });
        block ({ off (83), off (91), off (26), on (64, 100) });
        block ({ off (64), off (chord[0]), off (chord[1]), off (chord[2]) });
    }

    block ({ on (19, 100) });
    block ({ on (19, 10) });

    for (int i = 0; i < 20; ++i)
        block ({});

    EXPECT_EQ (allocations.count(), 0);
}
} // namespace
