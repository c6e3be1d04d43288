#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

class SamplerVoice;

//==============================================================================
/**
    Describes which notes and channels a sound answers. Shared between a synthesiser and its
    voices by reference count.
*/
class SynthesiserSound : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<SynthesiserSound>;

    ~SynthesiserSound() override = default;

    virtual bool appliesToNote (int midiNoteNumber) = 0;
    virtual bool appliesToChannel (int midiChannel) = 0;

protected:
    SynthesiserSound() = default;

private:
    JUCE_LEAK_DETECTOR (SynthesiserSound)
};

//==============================================================================
/**
    One voice of a synthesiser: the note bookkeeping that the synthesiser reads and writes
    (note, channel, sound, start order, key and pedal flags) and the contract of a guitar
    voice. A voice is free while its note number is negative.
*/
class SynthesiserVoice
{
public:
    SynthesiserVoice() = default;
    virtual ~SynthesiserVoice() = default;

    virtual bool canPlaySound (SynthesiserSound*) = 0;

    /** Starts a note. `voice` is this voice; `audioP` is the shared settings voice. Envelope
        overrides below 0 keep the voice's own values. */
    virtual void startNote (int midiNoteNumber, float velocity, SynthesiserSound* sound,
                            SynthesiserVoice* voice, int currentPitchWheelPosition,
                            float attackTime, float decayTime, float decayLevel, float releaseTime,
                            float startDelay, float spareTime, float autoStopTime, float fadeTime,
                            float startOffset, SynthesiserVoice* audioP, bool isUnisonPartner,
                            int stringNumber, int articulation, int noteOffset, int noteShape) = 0;

    /** Stops the note: at once without tail-off (the voice becomes free), otherwise by
        releasing its envelopes. `releaseTime` 0 or more sets the main release in seconds. */
    virtual void stopNote (float velocity, bool allowTailOff, float releaseTime) = 0;

    virtual bool isVoiceActive() const;

    virtual void pitchWheelMoved (int newPitchWheelValue) = 0;
    virtual void controllerMoved (int controllerNumber, int newControllerValue) = 0;
    virtual void aftertouchChanged (int newAftertouchValue);
    virtual void channelPressureChanged (int newChannelPressureValue);

    /** Renders through the float overload via a scratch buffer. */
    virtual void renderNextBlock (juce::AudioBuffer<double>& outputBuffer, int startSample, int numSamples);

    /** Adds the voice's sound for this range to the buffer. */
    virtual void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) = 0;

    virtual void setCurrentPlaybackSampleRate (double newRate);
    virtual bool isPlayingChannel (int midiChannel) const;

    double getSampleRate() const noexcept { return currentSampleRate; }

    /** Frees the voice: no note, no sound, channel 0. */
    void clearCurrentNote();

    /** True when this voice's last start came before the other's. */
    bool wasStartedBefore (const SynthesiserVoice& other) const noexcept;

    int getCurrentlyPlayingNote() const noexcept { return currentlyPlayingNote; }
    SynthesiserSound::Ptr getCurrentlyPlayingSound() const noexcept { return currentlyPlayingSound; }

    bool isKeyDown() const noexcept { return keyIsDown; }
    void setKeyDown (bool isNowDown) noexcept { keyIsDown = isNowDown; }
    bool isSustainPedalDown() const noexcept { return sustainPedalDown; }
    void setSustainPedalDown (bool isNowDown) noexcept { sustainPedalDown = isNowDown; }
    bool isSostenutoPedalDown() const noexcept { return sostenutoPedalDown; }
    void setSostenutoPedalDown (bool isNowDown) noexcept { sostenutoPedalDown = isNowDown; }

    /** Active and held by neither the key nor a pedal: the first choice when stealing. */
    bool isPlayingButReleased() const noexcept
    {
        return isVoiceActive() && ! (keyIsDown || sostenutoPedalDown || sustainPedalDown);
    }

    // Note bookkeeping, written by the synthesiser when it starts the voice
    int currentlyPlayingNote = -1;
    int currentPlayingMidiChannel = 0;
    SynthesiserSound::Ptr currentlyPlayingSound;
    juce::uint64 noteOnMillis = 0;
    double currentSampleRate = 44100.0;
    juce::uint32 noteOnTime = 0;
    bool keyIsDown = false;
    bool sustainPedalDown = false;
    bool sostenutoPedalDown = false;

    juce::AudioBuffer<float> tempBuffer;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthesiserVoice)
};

//==============================================================================
/**
    Owns a set of voices and sounds and turns note events into voice starts and stops. Each
    synthesiser plays one note at a time: every note-on first releases all of its voices.

    Note-on and note-off come as direct calls with the whole guitar note description; in the
    MIDI stream given to renderNextBlock only controllers, pedals, pitch wheel, pressure and
    the all-notes-off and all-sound-off controllers act.

    Every operation on the voice and sound lists runs under this synthesiser's own re-entrant
    lock, and rendering holds it for the whole block.
*/
class Synthesiser
{
public:
    Synthesiser();
    virtual ~Synthesiser();

    //==============================================================================
    /** Releases every voice, then starts the note on a free or stolen voice. Returns the
        started voice, or null (note 0, no sound for the note, no voice). */
    virtual SynthesiserVoice* noteOn (int midiChannel, int midiNoteNumber, float velocity,
                                      float attackTime, float decayTime, float decayLevel,
                                      float releaseTime, float startDelay, float spareTime,
                                      float autoStopTime, float fadeTime, float startOffset,
                                      SamplerVoice* audioP, bool isUnisonPartner, int stringNumber,
                                      int articulation, int noteOffset, int noteShape);

    /** Releases the voices playing the note on the channel (on every channel for a channel
        below 1), unless a pedal holds them. */
    virtual void noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff,
                          float releaseTime);

    /** Stops the voices of the channel (every voice for a channel below 1) and lifts all
        sustain pedals. */
    virtual void allNotesOff (int midiChannel, bool allowTailOff);

    /** Stops every voice at once, with no tail; the pedals stay as they are. */
    void stopEveryVoiceAtOnce();

    virtual void handlePitchWheel (int midiChannel, int wheelValue);
    virtual void handleController (int midiChannel, int controllerNumber, int controllerValue);
    virtual void handleAftertouch (int midiChannel, int midiNoteNumber, int aftertouchValue);
    virtual void handleChannelPressure (int midiChannel, int channelPressureValue);
    /** Down holds the channel's voices whose keys are down, and the channel's later notes. Up
        lets every held voice go, whatever its channel, and lifts the pedal of every channel. */
    virtual void handleSustainPedal (int midiChannel, bool isDown);
    virtual void handleSostenutoPedal (int midiChannel, bool isDown);
    virtual void handleSoftPedal (int midiChannel, bool isDown);
    virtual void handleProgramChange (int midiChannel, int programNumber);

    /** A new rate stops every voice at once and passes the rate to them; the same rate does
        nothing. */
    virtual void setCurrentPlaybackSampleRate (double newRate);

    //==============================================================================
    SynthesiserSound* addSound (SynthesiserSound* newSound);
    SynthesiserVoice* addVoice (SynthesiserVoice* newVoice);
    void clearVoices();

    int getNumVoices() const noexcept { return voices.size(); }
    SynthesiserVoice* getVoice (int index) const { return voices[index]; }
    int getNumSounds() const noexcept { return sounds.size(); }
    SynthesiserSound::Ptr getSound (int index) const noexcept { return sounds[index]; }

    double getSampleRate() const noexcept { return sampleRate; }
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    void setNoteStealingEnabled (bool shouldSteal) noexcept { shouldStealNotes = shouldSteal; }
    bool isNoteStealingEnabled() const noexcept { return shouldStealNotes; }

    /** Smallest sub-block rendered between two MIDI events. When not strict, events closer
        than that are still split off before the first split of a block. */
    void setMinimumRenderingSubdivisionSize (int numSamples, bool shouldBeStrict = false) noexcept;

    /** Renders every voice into the buffer, split at the MIDI events, which are handled at
        their positions. */
    void renderNextBlock (juce::AudioBuffer<float>& outputAudio, const juce::MidiBuffer& inputMidi,
                          int startSample, int numSamples);

protected:
    virtual void renderVoices (juce::AudioBuffer<double>& outputAudio, int startSample, int numSamples);
    virtual void renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples);

    virtual SynthesiserVoice* findFreeVoice (SynthesiserSound* soundToPlay, int midiChannel,
                                             int midiNoteNumber, bool stealIfNoneAvailable) const;
    virtual SynthesiserVoice* findVoiceToSteal (SynthesiserSound* soundToPlay, int midiChannel,
                                                int midiNoteNumber) const;

    virtual void handleMidiEvent (const juce::MidiMessage& m);

    void startVoice (SynthesiserVoice* voice, SynthesiserSound* sound, int midiChannel,
                     int midiNoteNumber, float velocity, float attackTime, float decayTime,
                     float decayLevel, float releaseTime, float startDelay, float spareTime,
                     float autoStopTime, float fadeTime, float startOffset, SamplerVoice* audioP,
                     bool isUnisonPartner, int stringNumber, int articulation, int noteOffset,
                     int noteShape);

    void stopVoice (SynthesiserVoice* voice, float velocity, bool allowTailOff, float releaseTime);

    juce::CriticalSection lock;
    juce::OwnedArray<SynthesiserVoice> voices;
    juce::ReferenceCountedArray<SynthesiserSound> sounds;
    int lastPitchWheelValues[16];
    double sampleRate = 0.0;
    juce::uint32 lastNoteOnCounter = 0;
    int minimumSubBlockSize = 32;
    bool subBlockSubdivisionIsStrict = false;
    bool shouldStealNotes = true;
    juce::BigInteger sustainPedalsDown;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Synthesiser)
};
