/*
 * Tests the synthesiser and its voice base class by driving them with recording classes.
 * RangeSound and ForeignSound decide which notes, channels and voices may match; RecordingVoice
 * logs every start, stop, wheel, controller, aftertouch and pressure call and adds 1.0 to each
 * sample it renders. TestSynth exposes the protected voice-stealing and rendering steps and logs
 * each handled MIDI event and rendered range as strings such as "E40" and "R0+40". Each test
 * builds its own synthesiser, adds sounds and voices, plays notes through play or noteOn and
 * compares the recorded calls with expected StopCall and StartCall values. Some tests set a
 * voice's state by writing the base class's fields directly.
 */
#include "engine/Sampler.h"
#include "engine/Synthesiser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
//==============================================================================
// A sound for a range of notes, optionally for one channel only.
class RangeSound : public SynthesiserSound
{
public:
    // An onlyChannel of 0 makes the sound apply to every channel; any other value limits it to
    // that one channel.
    RangeSound (int lowestNote, int highestNote, int onlyChannel = 0)
        : lowest (lowestNote), highest (highestNote), channel (onlyChannel) {}

    bool appliesToNote (int n) override { return n >= lowest && n <= highest; }
    bool appliesToChannel (int c) override { return channel == 0 || c == channel; }

    // Both ends of the range are inclusive, so RangeSound (45, 126) applies to notes 45 and 126
    // themselves.
    int lowest, highest, channel;
};

// A sound that RecordingVoice refuses.
class ForeignSound : public SynthesiserSound
{
public:
    // Applies to every note and channel, so only RecordingVoice::canPlaySound keeps it from being
    // played.
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

// One recorded stopNote call. Exact float equality is fine here because the values are expected to
// pass through unchanged.
struct StopCall
{
    float velocity;
    bool allowTailOff;
    float releaseTime;

    bool operator== (const StopCall& o) const
    {
        return velocity == o.velocity && allowTailOff == o.allowTailOff && releaseTime == o.releaseTime;
    }
};

// The gtest printer hook, so a failed comparison prints a stop as stop(velocity, tail or cut,
// release) instead of raw bytes.
void PrintTo (const StopCall& s, std::ostream* os)
{
    *os << "stop(" << s.velocity << ", " << (s.allowTailOff ? "tail" : "cut") << ", " << s.releaseTime << ")";
}

// Captures every startNote argument, so a test can check that noteOn forwards each one unchanged.
struct StartCall
{
    int midiNoteNumber = 0;
    float velocity = 0;
    SynthesiserSound* sound = nullptr;
    SynthesiserVoice* voice = nullptr;
    int currentPitchWheelPosition = 0;
    // The nine float arguments in signature order: attack, decay, decay level, release, start
    // delay, spare, auto stop, fade and start offset.
    float floats[9] {};
    SynthesiserVoice* audioP = nullptr;
    bool isUnisonPartner = false;
    int stringNumber = 0, articulation = 0, noteOffset = 0, noteShape = 0;
};

// Records every call the synthesiser makes. A stop with tail-off leaves it active (as a real
// voice stays active through its release); a stop without tail-off frees it.
class RecordingVoice : public SynthesiserVoice
{
public:
    // Accepts RangeSound only, so ForeignSound is never playable by this voice and tests can
    // create sounds no voice can take.
    bool canPlaySound (SynthesiserSound* s) override { return dynamic_cast<RangeSound*> (s) != nullptr; }

    void startNote (int midiNoteNumber, float velocity, SynthesiserSound* sound, SynthesiserVoice* voice,
                    int currentPitchWheelPosition, float attackTime, float decayTime, float decayLevel,
                    float releaseTime, float startDelay, float spareTime, float autoStopTime, float fadeTime,
                    float startOffset, SynthesiserVoice* audioP, bool isUnisonPartner, int stringNumber,
                    int articulation, int noteOffset, int noteShape) override
    {
        StartCall c;
        c.midiNoteNumber = midiNoteNumber;
        c.velocity = velocity;
        c.sound = sound;
        c.voice = voice;
        c.currentPitchWheelPosition = currentPitchWheelPosition;
        // Kept in the same order as the signature, so index i in floats matches the i-th float
        // argument.
        const float f[9] = { attackTime, decayTime, decayLevel, releaseTime, startDelay, spareTime,
                             autoStopTime, fadeTime, startOffset };
        std::copy (std::begin (f), std::end (f), c.floats);
        c.audioP = audioP;
        c.isUnisonPartner = isUnisonPartner;
        c.stringNumber = stringNumber;
        c.articulation = articulation;
        c.noteOffset = noteOffset;
        c.noteShape = noteShape;
        starts.push_back (c);
    }

    void stopNote (float velocity, bool allowTailOff, float releaseTime) override
    {
        stops.push_back ({ velocity, allowTailOff, releaseTime });

        // Only a stop without tail-off clears the note; after a tail-off stop the voice stays
        // active, so later note-ons see it as still sounding and must pick another voice or steal
        // it.
        if (! allowTailOff)
            clearCurrentNote();
    }

    void pitchWheelMoved (int v) override { wheel.push_back (v); }
    void controllerMoved (int n, int v) override { controllers.push_back ({ n, v }); }
    void aftertouchChanged (int v) override { aftertouch.push_back (v); }
    void channelPressureChanged (int v) override { pressure.push_back (v); }

    using SynthesiserVoice::renderNextBlock;
    // Adds 1.0 to every sample in the range on every channel, so a buffer sample shows how often
    // its range was rendered; for example 0.25 becomes 1.25 after one pass and would be 2.25 after
    // two.
    void renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = startSample; i < startSample + numSamples; ++i)
                buffer.addSample (ch, i, 1.0f);
    }

    std::vector<StartCall> starts;
    std::vector<StopCall> stops;
    std::vector<int> wheel, aftertouch, pressure;
    std::vector<std::pair<int, int>> controllers;
};

// Opens the protected steps and counts handled events and rendered ranges.
class TestSynth : public Synthesiser
{
public:
    using Synthesiser::findVoiceToSteal;
    using Synthesiser::renderVoices;

    // Casts without checking, so it is valid only while every voice was added as a RecordingVoice,
    // as addVoices does.
    RecordingVoice& voice (int i) { return *static_cast<RecordingVoice*> (getVoice (i)); }

    // The synthesiser takes the new voices; ownership is checked by SoundsAreSharedAndVoicesOwned.
    void addVoices (int n)
    {
        for (int i = 0; i < n; ++i)
            addVoice (new RecordingVoice());
    }

    // Calls in the order they happened, mixing event entries "E<timestamp>" with render entries
    // "R<start>+<length>".
    std::vector<std::string> log;

protected:
    // The entry is written before the base call, so it records the range as requested for this
    // sub-block.
    void renderVoices (juce::AudioBuffer<float>& b, int startSample, int numSamples) override
    {
        std::ostringstream entry;
        entry << 'R' << startSample << '+' << numSamples;
        log.push_back (entry.str());
        Synthesiser::renderVoices (b, startSample, numSamples);
    }

    void handleMidiEvent (const juce::MidiMessage& m) override
    {
        std::ostringstream entry;
        // The timestamp is the sample position the event was added at in the MidiBuffer, truncated
        // to an int.
        entry << 'E' << (int) m.getTimeStamp();
        log.push_back (entry.str());
        Synthesiser::handleMidiEvent (m);
    }
};

// A plain guitar note on the given channel.
SynthesiserVoice* play (Synthesiser& s, int channel, int note, SamplerVoice* settings = nullptr)
{
    // Only channel, note and settings vary; every other argument is fixed, and settings is passed
    // through as the audioP argument.
    return s.noteOn (channel, note, 0.8f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f,
                     settings, false, 1, 1, 0, 1);
}

// The three stop shapes the tests expect. preRelease is the stop every voice gets from a noteOn
// that finds its sound, once per noteOn; hardStop cuts a stolen voice before it restarts;
// pedalRelease comes from a pedal lift or an all-notes-off.
const StopCall preRelease { 1.0f, true, 0.01f };
const StopCall hardStop { 0.0f, false, -1.0f };
const StopCall pedalRelease { 1.0f, true, -1.0f };
} // namespace

//==============================================================================
TEST (SynthesiserVoiceBase, StartOrderComparesStartCounters)
{
    // Equal counters are ordered neither way, and the last case expects 0 to come before the
    // largest 32-bit value.
    struct Case { juce::uint32 a, b; bool aBeforeB, bBeforeA; };
    const Case cases[] = { { 5, 6, true, false }, { 6, 5, false, true }, { 5, 5, false, false },
                           { 0, 0xffffffffu, true, false } };

    for (const auto& c : cases)
    {
        RecordingVoice a, b;
        a.noteOnTime = c.a;
        b.noteOnTime = c.b;
        EXPECT_EQ (a.wasStartedBefore (b), c.aBeforeB) << c.a << " vs " << c.b;
        EXPECT_EQ (b.wasStartedBefore (a), c.bBeforeA) << c.b << " vs " << c.a;
    }
}

TEST (SynthesiserVoiceBase, ActivityFollowsTheNoteNumberOnly)
{
    // A newly built voice has no note and is inactive.
    RecordingVoice v;
    EXPECT_FALSE (v.isVoiceActive());

    SynthesiserSound::Ptr sound (new RangeSound (0, 127));
    // Note 0 counts as playing, so activity depends on the note number alone. Storing the sound
    // adds a reference, which brings its count to 2.
    v.currentlyPlayingNote = 0;
    v.currentPlayingMidiChannel = 4;
    v.currentlyPlayingSound = sound;
    EXPECT_TRUE (v.isVoiceActive());
    EXPECT_EQ (sound->getReferenceCount(), 2);

    // Clearing resets the note to -1 and the channel to 0 and drops the voice's reference to the
    // sound, leaving only the test's Ptr.
    v.clearCurrentNote();
    EXPECT_FALSE (v.isVoiceActive());
    EXPECT_EQ (v.getCurrentlyPlayingNote(), -1);
    EXPECT_EQ (v.currentPlayingMidiChannel, 0);
    EXPECT_EQ (v.getCurrentlyPlayingSound(), nullptr);
    EXPECT_EQ (sound->getReferenceCount(), 1);
}

TEST (SynthesiserVoiceBase, DoubleRenderAddsThroughTheFloatRender)
{
    RecordingVoice v;
    // Every sample starts at 0.25, so an expected 1.25 shows the render added to the buffer rather
    // than overwriting it.
    juce::AudioBuffer<double> buffer (2, 16);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 16; ++i)
            buffer.setSample (ch, i, 0.25);

    // The double buffer goes through the float render, and only samples 4 to 11 may change.
    v.renderNextBlock (buffer, 4, 8);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 16; ++i)
            EXPECT_DOUBLE_EQ (buffer.getSample (ch, i), (i >= 4 && i < 12) ? 1.25 : 0.25) << ch << "/" << i;
}

//==============================================================================
TEST (Synthesiser, NoteOnPassesTheNoteDescriptionUnchanged)
{
    TestSynth s;
    s.addSound (new RangeSound (45, 126));
    s.addVoices (1);
    SamplerVoice settings;

    // Each argument differs from play's fixed values, so a dropped or swapped argument shows up in
    // the start record.
    auto* started = s.noteOn (1, 64, 0.5f, 0.01f, 0.2f, 0.3f, 0.4f, 0.05f, 7.0f, 2.5f, 0.006f, 1.5f,
                              &settings, true, 3, 10, 12, 4);

    ASSERT_EQ (started, s.getVoice (0));
    auto& v = s.voice (0);
    ASSERT_EQ (v.starts.size(), 1u);
    const auto& c = v.starts[0];
    EXPECT_EQ (c.midiNoteNumber, 64);
    EXPECT_EQ (c.velocity, 0.5f);
    EXPECT_EQ (c.sound, s.getSound (0).get());
    EXPECT_EQ (c.voice, started);
    // 8192 is what a note on a channel that has had no pitch-wheel message starts with, as the
    // per-channel wheel test also expects.
    EXPECT_EQ (c.currentPitchWheelPosition, 8192);
    const float expected[9] = { 0.01f, 0.2f, 0.3f, 0.4f, 0.05f, 7.0f, 2.5f, 0.006f, 1.5f };

    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (c.floats[i], expected[i]) << "float argument " << i;

    EXPECT_EQ (c.audioP, &settings);
    EXPECT_TRUE (c.isUnisonPartner);
    EXPECT_EQ (c.stringNumber, 3);
    EXPECT_EQ (c.articulation, 10);
    EXPECT_EQ (c.noteOffset, 12);
    EXPECT_EQ (c.noteShape, 4);

    // Bookkeeping is in place before the voice's own start runs.
    EXPECT_EQ (v.getCurrentlyPlayingNote(), 64);
    EXPECT_TRUE (v.isPlayingChannel (1));
    EXPECT_TRUE (v.isKeyDown());
    EXPECT_FALSE (v.isSustainPedalDown());
    EXPECT_FALSE (v.isSostenutoPedalDown());
    // The first started note gets counter 1, and the start time in milliseconds is set as well.
    EXPECT_EQ (v.noteOnTime, 1u);
    EXPECT_GT (v.noteOnMillis, 0u);
}

TEST (Synthesiser, NotesThatCannotStartChangeNothing)
{
    struct Case { const char* name; int note; bool withSound; };
    // In each case noteOn returns no voice. Voice 0 is made to look busy, so any release pass
    // before the failure would leave a stop on it.
    const Case cases[] = { { "note 0", 0, true }, { "no sound for the note", 30, true },
                           { "no sound at all", 60, false } };

    for (const auto& c : cases)
    {
        TestSynth s;

        if (c.withSound)
            s.addSound (new RangeSound (45, 126));

        s.addVoices (2);
        // Written by hand, so the voice counts as sounding without any recorded start.
        s.voice (0).currentlyPlayingNote = 50;   // something sounding
        s.voice (0).currentPlayingMidiChannel = 1;

        EXPECT_EQ (play (s, 1, c.note), nullptr) << c.name;

        for (int i = 0; i < 2; ++i)
        {
            EXPECT_TRUE (s.voice (i).stops.empty()) << c.name << ": nothing is released";
            EXPECT_TRUE (s.voice (i).starts.empty()) << c.name;
        }
    }
}

TEST (Synthesiser, FirstMatchingSoundIsPlayed)
{
    TestSynth s;
    // Sounds are tried in the order added. Channel 2 note 64 takes the first sound, channel 1 note
    // 64 skips it and takes the second, and note 80 is outside the second and reaches the third.
    s.addSound (new RangeSound (45, 126, 2));   // channel 2 only
    s.addSound (new RangeSound (60, 70));
    s.addSound (new RangeSound (45, 126));
    s.addVoices (1);

    play (s, 2, 64);
    EXPECT_EQ (s.voice (0).starts.back().sound, s.getSound (0).get());
    play (s, 1, 64);
    EXPECT_EQ (s.voice (0).starts.back().sound, s.getSound (1).get());
    play (s, 1, 80);
    EXPECT_EQ (s.voice (0).starts.back().sound, s.getSound (2).get());
}

TEST (Synthesiser, NoteOnReleasesEveryVoiceThenTakesAFreeOne)
{
    TestSynth s;
    s.addSound (new RangeSound (45, 126));
    s.addVoices (3);

    // Voice 0 gets the first note; the preRelease it received has tail-off, so it stays active.
    EXPECT_EQ (play (s, 1, 60), s.getVoice (0));

    // The first note is still fading: the second note takes the next free voice.
    EXPECT_EQ (play (s, 1, 62), s.getVoice (1));

    using Stops = std::vector<StopCall>;
    EXPECT_EQ (s.voice (0).stops, (Stops { preRelease, preRelease }));
    EXPECT_EQ (s.voice (1).stops, (Stops { preRelease, preRelease }));   // idle voices too
    EXPECT_EQ (s.voice (2).stops, (Stops { preRelease, preRelease }));
    // Start counters go up by one for each started note.
    EXPECT_EQ (s.voice (0).noteOnTime, 1u);
    EXPECT_EQ (s.voice (1).noteOnTime, 2u);
}

TEST (Synthesiser, SingleVoiceIsStolenAndCutBeforeItRestarts)
{
    TestSynth s;
    s.addSound (new RangeSound (45, 126));
    s.addVoices (1);

    auto* first = play (s, 1, 60);
    auto* second = play (s, 1, 67);

    ASSERT_NE (first, nullptr);
    EXPECT_EQ (second, first);

    // Each note-on's release pass gives one preRelease; with voice 0 still active, the second note
    // steals it, cuts it with hardStop and restarts it, so its counter moves to 2.
    const std::vector<StopCall> expected { preRelease, preRelease, hardStop };
    EXPECT_EQ (s.voice (0).stops, expected);
    EXPECT_EQ (s.voice (0).starts.size(), 2u);
    EXPECT_EQ (s.voice (0).getCurrentlyPlayingNote(), 67);
    EXPECT_EQ (s.voice (0).noteOnTime, 2u);
}

TEST (Synthesiser, WithoutStealingABusySynthesiserStartsNothing)
{
    TestSynth s;
    s.addSound (new RangeSound (45, 126));
    s.addVoices (1);
    // With stealing off, the second note finds no free voice, because voice 0 is still active
    // after its tail-off stop.
    s.setNoteStealingEnabled (false);

    ASSERT_NE (play (s, 1, 60), nullptr);
    EXPECT_EQ (play (s, 1, 67), nullptr);

    // The releasing note is still released but not cut.
    const std::vector<StopCall> expected { preRelease, preRelease };
    EXPECT_EQ (s.voice (0).stops, expected);
    EXPECT_EQ (s.voice (0).getCurrentlyPlayingNote(), 60);
}

TEST (Synthesiser, VoicesThatCannotPlayTheSoundAreNeverChosen)
{
    TestSynth s;
    // ForeignSound is added first, so it is the first sound that matches the note.
    s.addSound (new ForeignSound());
    s.addSound (new RangeSound (45, 126));
    s.addVoices (1);

    // The foreign sound comes first and applies, but no voice can play it, and with stealing
    // there is no candidate either.
    EXPECT_EQ (play (s, 1, 60), nullptr);
    EXPECT_TRUE (s.voice (0).starts.empty());
}

TEST (Synthesiser, VoiceToStealFollowsTheProtectionRules)
{
    // Each voice: note, key down, sustain pedal, start counter. A note below 0 means free.
    struct V { int note; bool key; bool sustain; juce::uint32 time; };
    struct Case { const char* name; std::vector<V> voices; int newNote; int expected; };

    // The cases expect: a voice on the same note wins outright; the lowest and highest held notes
    // are protected; between them the oldest voice goes, released keys first, then keys up under
    // the pedal, then held keys. With only the two outer notes the highest goes, and with equal
    // notes the first voice counts as both lowest and highest.
    const Case cases[] = {
        { "single held voice is returned", { { 60, true, false, 1 } }, 70, 0 },
        { "same note wins even if newest", { { 50, true, false, 1 }, { 55, false, false, 2 }, { 60, true, false, 3 } }, 60, 2 },
        { "oldest released voice between the outer notes", { { 40, true, false, 1 }, { 55, false, false, 4 }, { 52, false, false, 3 }, { 70, true, false, 2 } }, 65, 2 },
        { "key up under the pedal before held", { { 40, true, false, 1 }, { 55, true, false, 2 }, { 52, false, true, 3 }, { 70, true, false, 4 } }, 65, 2 },
        { "oldest held voice between the outer notes", { { 40, true, false, 1 }, { 55, true, false, 3 }, { 52, true, false, 2 }, { 70, true, false, 4 } }, 65, 2 },
        { "only lowest and highest: the highest goes", { { 40, true, false, 1 }, { 70, true, false, 2 } }, 65, 1 },
        { "equal notes: the first is lowest and highest", { { 60, true, false, 1 }, { 60, true, false, 2 } }, 65, 1 },
        { "released outer notes are not protected", { { 40, false, false, 2 }, { 55, true, false, 3 }, { 70, false, false, 1 } }, 65, 2 },
    };

    for (const auto& c : cases)
    {
        TestSynth s;
        // The sound is never added to the synthesiser; findVoiceToSteal is called directly, and
        // the sound is held by this Ptr and by each voice.
        SynthesiserSound::Ptr sound (new RangeSound (0, 127));
        s.addVoices ((int) c.voices.size());

        for (size_t i = 0; i < c.voices.size(); ++i)
        {
            auto& v = s.voice ((int) i);
            v.currentlyPlayingNote = c.voices[i].note;
            v.currentPlayingMidiChannel = 1;
            v.currentlyPlayingSound = sound;
            v.keyIsDown = c.voices[i].key;
            v.sustainPedalDown = c.voices[i].sustain;
            v.noteOnTime = c.voices[i].time;
        }

        EXPECT_EQ (s.findVoiceToSteal (sound.get(), 1, c.newNote), s.getVoice (c.expected)) << c.name;
    }
}

TEST (Synthesiser, VoiceToStealIgnoresVoicesForOtherSounds)
{
    TestSynth s;
    s.addVoices (1);
    ForeignSound foreign;
    // The count on this stack object is raised first, so a reference taken and dropped during the
    // call cannot bring it to zero and delete it; decReferenceCountWithoutDeleting undoes that at
    // the end.
    foreign.incReferenceCount();
    // The only voice cannot play ForeignSound, so there is no candidate to steal.
    EXPECT_EQ (s.findVoiceToSteal (&foreign, 1, 60), nullptr);
    foreign.decReferenceCountWithoutDeleting();
}

//==============================================================================
TEST (Synthesiser, NoteOffStopsTheMatchingNoteOnItsChannelOrOnEvery)
{
    TestSynth s;
    s.addSound (new RangeSound (45, 126));
    s.addVoices (1);
    play (s, 2, 60);
    // Drops the note-on's preRelease, so only the stops caused by noteOff are counted.
    s.voice (0).stops.clear();

    s.noteOff (1, 60, 0.5f, true, -1.0f);   // other channel
    s.noteOff (2, 61, 0.5f, true, -1.0f);   // other note
    EXPECT_TRUE (s.voice (0).stops.empty());
    EXPECT_TRUE (s.voice (0).isKeyDown());

    // The release time reaches stopNote unchanged, odd negative value included.
    s.noteOff (2, 60, 0.5f, true, -100.194f);
    const std::vector<StopCall> expected { { 0.5f, true, -100.194f } };
    EXPECT_EQ (s.voice (0).stops, expected);
    EXPECT_FALSE (s.voice (0).isKeyDown());

    // A channel below 1 names every channel.
    play (s, 3, 62);
    s.voice (0).stops.clear();
    // Channel 0 matches the note on channel 3.
    s.noteOff (0, 62, 0.5f, true, -1.0f);
    const std::vector<StopCall> onEveryChannel { { 0.5f, true, -1.0f } };
    EXPECT_EQ (s.voice (0).stops, onEveryChannel);
}

// The instrument plays one channel at a time: a note held by the pedal of the channel it played
// before a change is let go by the pedal's release on any channel, and no channel's pedal stays
// down to hold the notes after it.
TEST (Synthesiser, ThePedalsReleaseOnAnyChannelLetsEveryHeldNoteGo)
{
    TestSynth s;
    s.addSound (new RangeSound (45, 126));
    s.addVoices (1);

    // The pedal goes down before the note, so the note starts already held by it.
    s.handleSustainPedal (1, true);
    play (s, 1, 60);
    s.noteOff (1, 60, 0.5f, true, -1.0f);
    s.voice (0).stops.clear();
    ASSERT_TRUE (s.voice (0).isSustainPedalDown());

    // The lift arrives on channel 2, not the note's channel 1, and still releases the note with
    // pedalRelease and clears its pedal flag.
    s.handleController (2, 64, 0);
    const std::vector<StopCall> expected { pedalRelease };
    EXPECT_EQ (s.voice (0).stops, expected);
    EXPECT_FALSE (s.voice (0).isSustainPedalDown());

    // A fresh voice, so the next note's pedal flag comes only from the synthesiser's per-channel
    // pedal state, which must now be up for channel 1.
    s.clearVoices();
    s.addVoices (1);
    play (s, 1, 62);
    EXPECT_FALSE (s.voice (0).isSustainPedalDown()) << "channel 1's pedal was lifted too";
}

TEST (Synthesiser, SustainPedalHoldsTheNoteUntilItIsLifted)
{
    TestSynth s;
    s.addSound (new RangeSound (45, 126));
    s.addVoices (2);
    play (s, 1, 60);
    s.voice (0).stops.clear();

    // Controller 64 with value 127 sets the sustain pedal down for channel 1; only the voice
    // playing that channel takes the flag.
    s.handleController (1, 64, 127);
    EXPECT_TRUE (s.voice (0).isSustainPedalDown());
    EXPECT_FALSE (s.voice (1).isSustainPedalDown()) << "a free voice plays no channel";

    // The key is up but the pedal holds the note, so no stop is sent yet.
    s.noteOff (1, 60, 0.5f, true, -1.0f);
    EXPECT_FALSE (s.voice (0).isKeyDown());
    EXPECT_TRUE (s.voice (0).stops.empty());

    s.handleController (1, 64, 0);
    const std::vector<StopCall> expected { pedalRelease };
    EXPECT_EQ (s.voice (0).stops, expected);
    EXPECT_FALSE (s.voice (0).isSustainPedalDown());
}

TEST (Synthesiser, PedalLiftLeavesHeldKeysSounding)
{
    TestSynth s;
    s.addSound (new RangeSound (45, 126));
    s.addVoices (1);
    play (s, 1, 60);
    s.voice (0).stops.clear();

    // The key is still down, so lifting the pedal clears the flag without stopping the note.
    s.handleSustainPedal (1, true);
    s.handleSustainPedal (1, false);
    EXPECT_TRUE (s.voice (0).stops.empty());
    EXPECT_FALSE (s.voice (0).isSustainPedalDown());
}

TEST (Synthesiser, NotesStartedUnderThePedalAreHeldByIt)
{
    TestSynth s;
    s.addSound (new RangeSound (45, 126));
    s.addVoices (2);

    // Pedal down on channel 2 only; the note on channel 1 below must not be held.
    s.handleSustainPedal (2, true);
    play (s, 2, 60);
    EXPECT_TRUE (s.voice (0).isSustainPedalDown());
    play (s, 1, 62);
    EXPECT_FALSE (s.voice (1).isSustainPedalDown()) << "the pedal is per channel";

    // All-notes-off lifts every pedal: a later note is not held.
    s.allNotesOff (0, true);
    // A fresh voice, so the next note's pedal flag shows only the synthesiser's pedal state after
    // all-notes-off.
    s.clearVoices();
    s.addVoices (1);
    play (s, 2, 64);
    EXPECT_FALSE (s.voice (0).isSustainPedalDown());
}

TEST (Synthesiser, SostenutoStopsWhatItMarkedAndKeepsTheMark)
{
    TestSynth s;
    s.addSound (new RangeSound (45, 126));
    s.addVoices (2);
    play (s, 1, 60);
    s.voice (0).stops.clear();

    // Controller 66 with value 100 marks the sounding note for sostenuto; the later value 10 is a
    // lift.
    s.handleController (1, 66, 100);
    EXPECT_TRUE (s.voice (0).isSostenutoPedalDown());

    s.noteOff (1, 60, 0.5f, true, -1.0f);
    EXPECT_TRUE (s.voice (0).stops.empty());

    // The lift stops the marked note whose key is up, yet the voice's sostenuto flag stays set.
    s.handleController (1, 66, 10);
    const std::vector<StopCall> expected { pedalRelease };
    EXPECT_EQ (s.voice (0).stops, expected);
    EXPECT_TRUE (s.voice (0).isSostenutoPedalDown());
}

TEST (Synthesiser, AllNotesOffReachesTheChannelOrEveryVoice)
{
    struct Case { int channel; bool tail; bool stopsOnChannel1; bool stopsOnChannel3; };
    // Channels 0 and -1 both reach every voice; the tail flag alternates so both forms of the stop
    // are checked.
    const Case cases[] = { { 3, true, false, true }, { 1, false, true, false }, { 0, true, true, true },
                           { -1, false, true, true } };

    for (const auto& c : cases)
    {
        TestSynth s;
        s.addSound (new RangeSound (45, 126));
        s.addVoices (2);
        play (s, 1, 60);
        play (s, 3, 62);
        s.voice (0).stops.clear();
        s.voice (1).stops.clear();

        s.allNotesOff (c.channel, c.tail);

        // One stop with velocity 1 and release -1, with tail-off taken from the allNotesOff
        // argument.
        const std::vector<StopCall> one { { 1.0f, c.tail, -1.0f } };
        EXPECT_EQ (s.voice (0).stops, c.stopsOnChannel1 ? one : std::vector<StopCall>()) << "channel " << c.channel;
        EXPECT_EQ (s.voice (1).stops, c.stopsOnChannel3 ? one : std::vector<StopCall>()) << "channel " << c.channel;
    }
}

//==============================================================================
TEST (Synthesiser, MidiStreamActsOnlyThroughControllersWheelAndPressure)
{
    // Two playing voices: note 60 on channel 1, note 62 on channel 3.
    struct Expect { int stops, wheel, aftertouch, pressure, controllers; };
    struct Case { const char* name; juce::MidiMessage message; Expect channel1, channel3; };

    // In the stream, note-on and note-off messages act on no voice; all-notes-off and
    // all-sound-off stop the channel's voice, controllers, wheel and channel pressure reach that
    // channel's voice, and aftertouch reaches only the voice playing that exact note.
    const Case cases[] = {
        { "note-on starts nothing", juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 } },
        { "note-off stops nothing", juce::MidiMessage::noteOff (1, 60), { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 } },
        { "all notes off on 3", juce::MidiMessage::allNotesOff (3), { 0, 0, 0, 0, 0 }, { 1, 0, 0, 0, 0 } },
        { "all sound off on 1", juce::MidiMessage::allSoundOff (1), { 1, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 } },
        { "mod wheel on 1", juce::MidiMessage::controllerEvent (1, 1, 90), { 0, 0, 0, 0, 1 }, { 0, 0, 0, 0, 0 } },
        { "expression on 3", juce::MidiMessage::controllerEvent (3, 11, 40), { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 1 } },
        { "pitch wheel on 3", juce::MidiMessage::pitchWheel (3, 12000), { 0, 0, 0, 0, 0 }, { 0, 1, 0, 0, 0 } },
        { "aftertouch of another note", juce::MidiMessage::aftertouchChange (1, 61, 50), { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 } },
        { "aftertouch of note 60", juce::MidiMessage::aftertouchChange (1, 60, 50), { 0, 0, 1, 0, 0 }, { 0, 0, 0, 0, 0 } },
        { "channel pressure on 1", juce::MidiMessage::channelPressureChange (1, 70), { 0, 0, 0, 1, 0 }, { 0, 0, 0, 0, 0 } },
        { "program change", juce::MidiMessage::programChange (1, 5), { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        TestSynth s;
        s.addSound (new RangeSound (45, 126));
        s.addVoices (3);
        play (s, 1, 60);
        play (s, 3, 62);

        for (int i = 0; i < 3; ++i)
            s.voice (i).stops.clear();

        juce::MidiBuffer midi;
        // The event sits at sample 5, inside the 32-sample block.
        midi.addEvent (c.message, 5);
        juce::AudioBuffer<float> buffer (2, 32);
        s.renderNextBlock (buffer, midi, 0, 32);

        auto check = [&] (RecordingVoice& v, const Expect& e, const char* which)
        {
            EXPECT_EQ ((int) v.stops.size(), e.stops) << c.name << ", " << which;
            EXPECT_EQ ((int) v.wheel.size(), e.wheel) << c.name << ", " << which;
            EXPECT_EQ ((int) v.aftertouch.size(), e.aftertouch) << c.name << ", " << which;
            EXPECT_EQ ((int) v.pressure.size(), e.pressure) << c.name << ", " << which;
            EXPECT_EQ ((int) v.controllers.size(), e.controllers) << c.name << ", " << which;
        };

        check (s.voice (0), c.channel1, "channel 1 voice");
        check (s.voice (1), c.channel3, "channel 3 voice");
        // A third, free voice would record a start if the stream's note-on had started a note.
        EXPECT_TRUE (s.voice (2).starts.empty()) << c.name;

        // Every stop the stream causes, all-sound-off included, must be the tail-off pedalRelease
        // shape.
        for (int i = 0; i < 3; ++i)
            for (const auto& stop : s.voice (i).stops)
                EXPECT_EQ (stop, pedalRelease) << c.name << ": all-notes-off releases with its tail";
    }
}

TEST (Synthesiser, ControllerValuesReachTheVoices)
{
    TestSynth s;
    s.addSound (new RangeSound (45, 126));
    s.addVoices (1);
    play (s, 1, 60);

    s.handleController (1, 1, 90);
    s.handleController (1, 11, 40);
    s.handleController (0, 7, 100);   // channel 0 reaches every voice
    s.handleController (1, 64, 127);  // the pedal is also a controller

    const std::vector<std::pair<int, int>> expected { { 1, 90 }, { 11, 40 }, { 7, 100 }, { 64, 127 } };
    EXPECT_EQ (s.voice (0).controllers, expected);
    // Controller 64 both reaches the voice as a controller and sets its sustain flag.
    EXPECT_TRUE (s.voice (0).isSustainPedalDown());
}

TEST (Synthesiser, PitchWheelIsRememberedPerChannelForTheNextNote)
{
    TestSynth s;
    s.addSound (new RangeSound (45, 126));
    s.addVoices (1);

    juce::MidiBuffer midi;
    // A wheel message in the stream is remembered for channel 2 and used by later notes on that
    // channel.
    midi.addEvent (juce::MidiMessage::pitchWheel (2, 12000), 0);
    juce::AudioBuffer<float> buffer (2, 8);
    s.renderNextBlock (buffer, midi, 0, 8);

    struct Case { int channel; int expectedWheel; };
    const Case cases[] = { { 2, 12000 }, { 1, 8192 }, { 16, 8192 },
                           { 0, 8192 }, { 17, 8192 } };   // no wheel outside 1 to 16: the centre

    for (const auto& c : cases)
    {
        // With one voice, each play steals and restarts it, so the last start shows that channel's
        // remembered wheel.
        play (s, c.channel, 60);
        EXPECT_EQ (s.voice (0).starts.back().currentPitchWheelPosition, c.expectedWheel) << "channel " << c.channel;
    }

    // Wheel moves handled directly are forwarded to the channel's voices but not remembered.
    play (s, 2, 60);
    // Voice 0 plays channel 2, so a move on channel 1 is not forwarded to it.
    s.handlePitchWheel (1, 100);
    EXPECT_EQ (s.voice (0).wheel, std::vector<int> {});
    s.handlePitchWheel (2, 200);
    s.handlePitchWheel (0, 300);
    EXPECT_EQ (s.voice (0).wheel, (std::vector<int> { 200, 300 }));
    play (s, 2, 60);
    // The direct moves on channel 2 did not replace the 12000 remembered from the stream.
    EXPECT_EQ (s.voice (0).starts.back().currentPitchWheelPosition, 12000);
}

//==============================================================================
TEST (Synthesiser, BlockIsSplitAtMidiEvents)
{
    // minimumSubBlock and strict go to setMinimumRenderingSubdivisionSize; channels sets the
    // buffer's channel count.
    struct Case
    {
        const char* name;
        std::vector<int> eventPositions;
        int startSample, numSamples;
        int minimumSubBlock;
        bool strict;
        int channels;
        std::vector<std::string> expected;
    };

    // Worked example, "first split may be short": with minimum 32 the first render may stop at
    // event 10; after it the next render must be at least 32 long, so event 20 is handled at once,
    // rendering runs 10 to 42, event 60 is under 42 + 32 and is handled at 42, and the rest runs
    // 42 to 100. In strict mode even the first render must reach 32.
    const Case cases[] = {
        { "no events", {}, 0, 100, 32, false, 2, { "R0+100" } },
        { "one event", { 40 }, 0, 100, 32, false, 2, { "R0+40", "E40", "R40+60" } },
        { "event at the start is handled first", { 0, 10 }, 0, 100, 32, false, 2, { "E0", "R0+10", "E10", "R10+90" } },
        { "first split may be short, later ones not", { 10, 20, 42, 60 }, 0, 100, 32, false, 2,
          { "R0+10", "E10", "E20", "R10+32", "E42", "E60", "R42+58" } },
        { "events closer than the minimum wait", { 10, 41, 60 }, 0, 100, 32, false, 2,
          { "R0+10", "E10", "E41", "R10+50", "E60", "R60+40" } },
        { "strict: no short first split", { 10, 50 }, 0, 100, 32, true, 2, { "E10", "R0+50", "E50", "R50+50" } },
        { "events at and after the end", { 100, 150 }, 0, 100, 32, false, 2, { "R0+100", "E100", "E150" } },
        { "events before the start are skipped", { 10, 30 }, 20, 80, 32, false, 2, { "R20+10", "E30", "R30+70" } },
        { "empty range: events only", { 0, 5 }, 0, 0, 32, false, 2, { "E0", "E5" } },
        { "small minimum", { 4, 8, 30 }, 0, 100, 8, false, 2, { "R0+4", "E4", "E8", "R4+26", "E30", "R30+70" } },
        { "no channels: nothing rendered", { 10 }, 0, 100, 32, false, 0, { "E10" } },
    };

    for (const auto& c : cases)
    {
        TestSynth s;
        s.addVoices (1);
        s.setMinimumRenderingSubdivisionSize (c.minimumSubBlock, c.strict);

        juce::MidiBuffer midi;

        for (auto pos : c.eventPositions)
        {
            // The message kind does not matter here; only the event positions shape the log.
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 1), pos);
        }

        juce::AudioBuffer<float> buffer (c.channels, 200);
        // No note is playing, yet every sample in range must read 1.0, so the base rendering is
        // expected to call the idle voice's render too.
        buffer.clear();
        s.renderNextBlock (buffer, midi, c.startSample, c.numSamples);

        EXPECT_EQ (s.log, c.expected) << c.name;

        // Every sample of the range is rendered exactly once, nothing outside it.
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < 200; ++i)
                EXPECT_EQ (buffer.getSample (ch, i),
                           (i >= c.startSample && i < c.startSample + c.numSamples) ? 1.0f : 0.0f)
                    << c.name << " sample " << i;
    }
}

TEST (Synthesiser, ControllerInTheBlockActsBetweenItsSubBlocks)
{
    TestSynth s;
    s.addSound (new RangeSound (45, 126));
    s.addVoices (1);
    play (s, 1, 60);
    s.voice (0).stops.clear();

    juce::MidiBuffer midi;
    // All-notes-off at sample 50 splits the block there and releases the note between the two
    // renders.
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 50);
    juce::AudioBuffer<float> buffer (1, 100);
    buffer.clear();
    s.renderNextBlock (buffer, midi, 0, 100);

    EXPECT_EQ (s.log, (std::vector<std::string> { "R0+50", "E50", "R50+50" }));
    const std::vector<StopCall> expected { pedalRelease };
    EXPECT_EQ (s.voice (0).stops, expected);
}

//==============================================================================
TEST (Synthesiser, SampleRateChangeCutsEveryVoice)
{
    TestSynth s;
    s.addSound (new RangeSound (45, 126));
    s.addVoices (2);
    // The rate is 0 until one is set, and an added voice takes that value.
    EXPECT_EQ (s.getSampleRate(), 0.0);
    EXPECT_EQ (s.getVoice (0)->getSampleRate(), 0.0) << "an added voice takes the synthesiser's rate";

    s.setCurrentPlaybackSampleRate (48000.0);
    EXPECT_EQ (s.getVoice (1)->getSampleRate(), 48000.0);
    play (s, 1, 60);
    s.voice (0).stops.clear();
    s.voice (1).stops.clear();

    // Setting the same rate again must leave sounding voices alone.
    s.setCurrentPlaybackSampleRate (48000.0);
    EXPECT_TRUE (s.voice (0).stops.empty()) << "the same rate stops nothing";
    EXPECT_TRUE (s.voice (0).isVoiceActive());

    // A changed rate cuts every voice, idle ones included, with velocity 1 and no tail-off, which
    // also frees voice 0.
    s.setCurrentPlaybackSampleRate (44100.0);
    const std::vector<StopCall> cut { { 1.0f, false, -1.0f } };
    EXPECT_EQ (s.voice (0).stops, cut);
    EXPECT_EQ (s.voice (1).stops, cut);
    EXPECT_FALSE (s.voice (0).isVoiceActive());
    EXPECT_EQ (s.getVoice (0)->getSampleRate(), 44100.0);

    // A voice added later takes the current rate.
    s.addVoice (new RecordingVoice());
    EXPECT_EQ (s.getVoice (2)->getSampleRate(), 44100.0);
}

TEST (Synthesiser, SoundsAreSharedAndVoicesOwned)
{
    // Counts destructor runs to show that the synthesiser deletes the voices it was given.
    struct CountingVoice : RecordingVoice
    {
        explicit CountingVoice (int& counter) : deleted (counter) {}
        ~CountingVoice() override { ++deleted; }
        int& deleted;
    };

    int deleted = 0;
    SynthesiserSound::Ptr sound (new RangeSound (45, 126));

    {
        TestSynth s;
        // addSound returns the pointer it was given, and the synthesiser keeps a reference, making
        // the count 2 with the test's Ptr.
        EXPECT_EQ (s.addSound (sound.get()), sound.get());
        EXPECT_EQ (sound->getReferenceCount(), 2);
        EXPECT_EQ (s.getNumSounds(), 1);

        for (int i = 0; i < 3; ++i)
            s.addVoice (new CountingVoice (deleted));

        EXPECT_EQ (s.getNumVoices(), 3);
        play (s, 1, 60);
        // The playing voice holds a third reference to the sound.
        EXPECT_EQ (sound->getReferenceCount(), 3) << "the playing voice holds the sound";

        // clearVoices deletes all three voices, and the playing voice's reference goes with it.
        s.clearVoices();
        EXPECT_EQ (s.getNumVoices(), 0);
        EXPECT_EQ (deleted, 3);
        EXPECT_EQ (sound->getReferenceCount(), 2);
        EXPECT_EQ (play (s, 1, 60), nullptr) << "no voice left";

        // This voice is left for the synthesiser's destructor, which brings the count of deleted
        // voices to 4 and drops the synthesiser's reference to the sound, leaving only the test's.
        s.addVoice (new CountingVoice (deleted));
    }

    EXPECT_EQ (deleted, 4);
    EXPECT_EQ (sound->getReferenceCount(), 1);
}
