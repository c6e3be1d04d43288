#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/Sampler.h"
#include "engine/Synthesiser.h"
#include "presets/PresetDialog.h"
#include "processor/BiquadFilter.h"
#include "processor/ChordTables.h"
#include "processor/CustomThread.h"
#include "processor/CustomTimer.h"
#include "processor/FeedbackDelay.h"
#include "processor/RoomReverb.h"
#include "processor/SharedValue.h"
#include "performance/Chords.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// One band of the cabinet equaliser: its filter and the settings it is designed with, copied from
// the cabinet values before every sample. qOrOct is the Q of a shelf or the high cut and the width
// in octaves of a peak; the high cut ignores gain.
struct CabinetBand
{
    BiquadFilter filter;
    float f = 0.0f;
    float qOrOct = 0.0f;
    float gain = 0.0f;
};

// The plug-in's audio processor: one per instance, holding all audio state by value. The
// performance layer, the preset readers and writers and the editor work on its fields directly,
// so the fields are public and named as the host state and the preset files name them.
class TaliqAudioProcessor : public juce::AudioProcessor
{
public:
    TaliqAudioProcessor();
    ~TaliqAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlockBypassed;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // Settings voice: never plays; every voice reads the instrument's playing settings from it
    SamplerVoice settingsVoice;

    //==============================================================================
    // Preset bookkeeping of the five preset kinds
    std::unique_ptr<juce::FileChooser> presetFileChooser;
    // The preset operations' file dialog: the native one unless a test put its own here.
    std::unique_ptr<taliq::presets::PresetDialog> presetDialog;
    int32_t presetSampleButtonNum = -1, presetQuickButtonNum = -1, presetNameNum = -1;
    int32_t presetInsertSampleButtonNum = -1, presetInsertQuickButtonNum = -1, presetInsertNameNum = -1;
    int32_t presetAmpSampleButtonNum = -1, presetAmpQuickButtonNum = -1, presetAmpNameNum = -1;
    int32_t presetCabinetSampleButtonNum = -1, presetCabinetQuickButtonNum = -1, presetCabinetNameNum = -1;
    int32_t presetEffectSampleButtonNum = -1, presetEffectQuickButtonNum = -1, presetEffectNameNum = -1;
    juce::String versionString { "2.5.0" };
    int32_t settingsVersion = 20220718;
    int32_t presetVersion = 20221230, presetInsertVersion = 20221230, presetAmpVersion = 20221230,
            presetCabinetVersion = 20221230, presetEffectVersion = 20221230;
    int32_t presetSampleOffset = 0, presetInsertSampleOffset = 0, presetAmpSampleOffset = 0,
            presetCabinetSampleOffset = 0, presetEffectSampleOffset = 0;
    int32_t startupPresetSlot = 1;
    juce::String nowPresetName;
    bool startupPresetPending = true;
    // While set, the preset readers change parameters without telling the host or any listener,
    // and mark no project modified. Set around the start-up load only, and read on the thread
    // that loads.
    bool parameterChangesUntold = false;
    // The parameters the start-up load changed (by parameter index), the values it left in them,
    // and whether the host is still to be told of them. The prepare that loads writes them, the
    // next block tells them, a state restore cancels the telling: each under
    // startupAnnouncementLock, so a restore never overlaps a telling and the restored values are
    // the last the host hears. The block only tries the lock and tells at a later block when a
    // restore holds it. The block leaves a parameter that no longer holds the loaded value: it
    // was set since, and that value stands.
    std::vector<bool> startupChangedParameters;
    std::vector<float> startupLoadedValues;
    std::atomic<bool> startupValuesToAnnounce { false };
    // Once the host has heard the start-up values, a later restore tells it the restored values of
    // the same parameters with the next block (startupRetoldValues, by parameter index): a host
    // that keeps the edits it heard and plays them back after the restore still ends on the
    // restored values. A parameter holding neither its restored nor its loaded value by then was
    // set since the restore, and is left. Under startupAnnouncementLock, as the fields above.
    bool startupValuesTold = false;
    std::vector<float> startupRetoldValues;
    std::mutex startupAnnouncementLock;

    // Assigns a parameter as a preset or state reader does: clamped and snapped as host
    // automation would, the host told. While parameterChangesUntold holds the telling back, the
    // value lands exactly as the assignment would land it (an equal value is left alone) and no
    // one hears of it.
    template <typename Parameter, typename Value>
    void assignAsLoad (Parameter& param, Value value)
    {
        if (! parameterChangesUntold)
            param = value;
        else if (param.get() != value)
            static_cast<juce::AudioProcessorParameter&> (param).setValue (param.convertTo0to1 ((float) value));
    }
    bool settingPage = false;
    bool chainAreaOpen = false;
    bool insertTabSelected = false, ampTabSelected = true, effectTabSelected = false, cabinetTabSelected = false;

    //==============================================================================
    // Playing settings
    Shared<int32_t> guitarType = 2;
    int32_t guitarTypePrev = 2;

    juce::AudioParameterFloat* masterVol = nullptr;
    float masterVolPrev = 1.0f;
    float masterVolApplied = 1.0f;

    juce::AudioParameterInt* downTuning = nullptr;
    int32_t downTuningPrev = 0;
    double downTuningRatio = 1.0;

    juce::AudioParameterInt* fineTuning = nullptr;
    int32_t fineTuningPrev = 0;
    double fineTuningRatio = 1.0;

    juce::AudioParameterBool* isSoLock = nullptr;
    bool isSoLockPrev = false;
    juce::AudioParameterBool* isAutoChop = nullptr;
    bool isAutoChopPrev = true;
    juce::AudioParameterBool* isAutoUnisonBend = nullptr;
    bool isAutoUnisonBendPrev = true;
    juce::AudioParameterFloat* pickup = nullptr;
    float pickupPrev = 1.0f;
    juce::AudioParameterFloat* stringNoiseVol = nullptr;
    float stringNoiseVolPrev = 0.5f;
    juce::AudioParameterInt* pbDn = nullptr;
    juce::AudioParameterInt* pbUp = nullptr;
    int32_t pbDnPrev = 6;
    int32_t pbUpPrev = 2;
    juce::AudioParameterFloat* vibVal = nullptr;
    float vibValPrev = 2.0f;
    juce::AudioParameterInt* vibNoteVal = nullptr;
    int32_t vibNoteValPrev = 9;
    juce::AudioParameterInt* slideOrArming = nullptr;
    int32_t slideOrArmingPrev = 0;
    juce::AudioParameterBool* isAutoRelease = nullptr;
    bool isAutoReleasePrev = true;
    juce::AudioParameterFloat* autoReleaseTime = nullptr;
    float autoReleaseTimePrev = 1.0f;
    juce::AudioParameterFloat* autoReleaseOnTime = nullptr;
    float autoReleaseOnTimePrev = 0.25f;
    juce::AudioParameterBool* isAutoReleaseP = nullptr;
    bool isAutoReleasePPrev = true;
    juce::AudioParameterFloat* autoReleasePVelo = nullptr;
    float autoReleasePVeloPrev = 1.0f;

    // Editor appearance, stored in presets and the host state
    Shared<bool> noGlasses = false, noBG = false, bgIsCat = false;
    bool noGlassesPrev = false, noBGPrev = false, bgIsCatPrev = false;

    //==============================================================================
    // Effect chain: insert, amplifier, cabinet, effects
    BiquadFilter pickupFilters[8];
    juce::AudioParameterBool* is_ampAllBypass = nullptr;
    bool is_ampAllBypassPrev = false;

    juce::String nowPresetInsertName;
    juce::AudioParameterBool* is_insert_b = nullptr;
    bool is_insert_bPrev = false;
    juce::AudioParameterBool* is_preEQ = nullptr;
    bool is_preEQPrev = false;

    // Pre-equaliser: low cut, three peaks, high cut
    BiquadFilter filterHP1;
    juce::AudioParameterFloat* filterHP1_freq = nullptr;
    juce::AudioParameterFloat* filterHP1_q = nullptr;
    BiquadFilter filterEQ1;
    juce::AudioParameterFloat* filterEQ1_freq = nullptr;
    juce::AudioParameterFloat* filterEQ1_oct = nullptr;
    juce::AudioParameterFloat* filterEQ1_gain = nullptr;
    BiquadFilter filterEQ2;
    juce::AudioParameterFloat* filterEQ2_freq = nullptr;
    juce::AudioParameterFloat* filterEQ2_oct = nullptr;
    juce::AudioParameterFloat* filterEQ2_gain = nullptr;
    BiquadFilter filterEQ3;
    juce::AudioParameterFloat* filterEQ3_freq = nullptr;
    juce::AudioParameterFloat* filterEQ3_oct = nullptr;
    juce::AudioParameterFloat* filterEQ3_gain = nullptr;
    BiquadFilter filterLP1;
    juce::AudioParameterFloat* filterLP1_freq = nullptr;
    juce::AudioParameterFloat* filterLP1_q = nullptr;
    float filterHP1_freqPrev = 20.0f, filterHP1_qPrev = 0.7f;
    float filterEQ1_freqPrev = 220.0f, filterEQ1_octPrev = 1.0f, filterEQ1_gainPrev = 0.0f;
    float filterEQ2_freqPrev = 2000.0f, filterEQ2_octPrev = 1.0f, filterEQ2_gainPrev = 0.0f;
    float filterEQ3_freqPrev = 6000.0f, filterEQ3_octPrev = 1.0f, filterEQ3_gainPrev = 0.0f;
    float filterLP1_freqPrev = 20000.0f, filterLP1_qPrev = 0.7f;

    juce::AudioParameterBool* isDistortion = nullptr;
    bool isDistortionPrev = false;
    juce::AudioParameterFloat* distortionVal = nullptr;
    float distortionValPrev = 0.0f;
    BiquadFilter distortionFilter;

    juce::String nowPresetAmpName;
    juce::AudioParameterBool* is_amp_b = nullptr;
    bool is_amp_bPrev = false;
    juce::AudioParameterInt* ampType = nullptr;
    int32_t ampTypePrev = 1;
    BiquadFilter ampFilters[14];
    juce::AudioParameterFloat* driveVal = nullptr;
    float driveValPrev = 100.0f;
    juce::AudioParameterFloat* cleanVal = nullptr;
    float cleanValPrev = 0.0f;
    juce::AudioParameterBool* is_postEQ = nullptr;
    bool is_postEQPrev = false;

    // Post-equaliser, laid out as the pre-equaliser
    BiquadFilter filterHP2;
    juce::AudioParameterFloat* filterHP2_freq = nullptr;
    juce::AudioParameterFloat* filterHP2_q = nullptr;
    BiquadFilter filterEQ4;
    juce::AudioParameterFloat* filterEQ4_freq = nullptr;
    juce::AudioParameterFloat* filterEQ4_oct = nullptr;
    juce::AudioParameterFloat* filterEQ4_gain = nullptr;
    BiquadFilter filterEQ5;
    juce::AudioParameterFloat* filterEQ5_freq = nullptr;
    juce::AudioParameterFloat* filterEQ5_oct = nullptr;
    juce::AudioParameterFloat* filterEQ5_gain = nullptr;
    BiquadFilter filterEQ6;
    juce::AudioParameterFloat* filterEQ6_freq = nullptr;
    juce::AudioParameterFloat* filterEQ6_oct = nullptr;
    juce::AudioParameterFloat* filterEQ6_gain = nullptr;
    BiquadFilter filterLP2;
    juce::AudioParameterFloat* filterLP2_freq = nullptr;
    juce::AudioParameterFloat* filterLP2_q = nullptr;
    float filterHP2_freqPrev = 20.0f, filterHP2_qPrev = 0.7f;
    float filterEQ4_freqPrev = 110.0f, filterEQ4_octPrev = 1.0f, filterEQ4_gainPrev = 0.0f;
    float filterEQ5_freqPrev = 1100.0f, filterEQ5_octPrev = 1.0f, filterEQ5_gainPrev = 0.0f;
    float filterEQ6_freqPrev = 8000.0f, filterEQ6_octPrev = 1.0f, filterEQ6_gainPrev = 0.0f;
    float filterLP2_freqPrev = 20000.0f, filterLP2_qPrev = 0.7f;

    juce::AudioParameterFloat* ampReverbS = nullptr;
    float ampReverbSPrev = 0.15f;
    juce::AudioParameterFloat* ampReverbD = nullptr;
    float ampReverbDPrev = 0.5f;
    juce::AudioParameterFloat* ampReverbWet = nullptr;
    float ampReverbWetPrev = 0.1f;
    juce::AudioParameterFloat* ampVol = nullptr;
    float ampVolPrev = 1.0f;
    float ampVolApplied = 1.0f;

    juce::String nowPresetCabinetName;
    juce::AudioParameterBool* is_cabinet_b = nullptr;
    bool is_cabinet_bPrev = false;

    // Cabinet equaliser: the low cut with the frequency and Q in use, then the low shelf, the ten
    // peaks EQ01 to EQ10, the high shelf and the high cut
    BiquadFilter cabinetHP;
    float cabinetHP_f = 20.0f, cabinetHP_q = 0.7f;
    CabinetBand cabinetBands[13];

    // Cabinet values: high-pass, low shelf, ten peaks, high shelf, low-pass
    Shared<float> myHP_f = 20.0f, myHP_q = 0.7f;
    Shared<float> myLS_f = 500.0f, myLS_q = 0.7f, myLS_g = 0.0f;
    Shared<float> myEQ01_f = 200.0f, myEQ01_o = 1.0f, myEQ01_g = 0.0f;
    Shared<float> myEQ02_f = 400.0f, myEQ02_o = 1.0f, myEQ02_g = 0.0f;
    Shared<float> myEQ03_f = 1000.0f, myEQ03_o = 1.0f, myEQ03_g = 0.0f;
    Shared<float> myEQ04_f = 2000.0f, myEQ04_o = 1.0f, myEQ04_g = 0.0f;
    Shared<float> myEQ05_f = 3000.0f, myEQ05_o = 1.0f, myEQ05_g = 0.0f;
    Shared<float> myEQ06_f = 4000.0f, myEQ06_o = 1.0f, myEQ06_g = 0.0f;
    Shared<float> myEQ07_f = 5000.0f, myEQ07_o = 1.0f, myEQ07_g = 0.0f;
    Shared<float> myEQ08_f = 6000.0f, myEQ08_o = 1.0f, myEQ08_g = 0.0f;
    Shared<float> myEQ09_f = 7000.0f, myEQ09_o = 1.0f, myEQ09_g = 0.0f;
    Shared<float> myEQ10_f = 8000.0f, myEQ10_o = 1.0f, myEQ10_g = 0.0f;
    Shared<float> myHS_f = 5000.0f, myHS_q = 0.7f, myHS_g = 0.0f;
    Shared<float> myLP_f = 20000.0f, myLP_q = 0.7f;
    float myHP_fPrev = 20.0f, myHP_qPrev = 0.7f;
    float myLS_fPrev = 500.0f, myLS_qPrev = 0.7f, myLS_gPrev = 0.0f;
    float myEQ01_fPrev = 200.0f, myEQ01_oPrev = 1.0f, myEQ01_gPrev = 0.0f;
    float myEQ02_fPrev = 400.0f, myEQ02_oPrev = 1.0f, myEQ02_gPrev = 0.0f;
    float myEQ03_fPrev = 1000.0f, myEQ03_oPrev = 1.0f, myEQ03_gPrev = 0.0f;
    float myEQ04_fPrev = 2000.0f, myEQ04_oPrev = 1.0f, myEQ04_gPrev = 0.0f;
    float myEQ05_fPrev = 3000.0f, myEQ05_oPrev = 1.0f, myEQ05_gPrev = 0.0f;
    float myEQ06_fPrev = 4000.0f, myEQ06_oPrev = 1.0f, myEQ06_gPrev = 0.0f;
    float myEQ07_fPrev = 5000.0f, myEQ07_oPrev = 1.0f, myEQ07_gPrev = 0.0f;
    float myEQ08_fPrev = 6000.0f, myEQ08_oPrev = 1.0f, myEQ08_gPrev = 0.0f;
    float myEQ09_fPrev = 7000.0f, myEQ09_oPrev = 1.0f, myEQ09_gPrev = 0.0f;
    float myEQ10_fPrev = 8000.0f, myEQ10_oPrev = 1.0f, myEQ10_gPrev = 0.0f;
    float myHS_fPrev = 5000.0f, myHS_qPrev = 0.7f, myHS_gPrev = 0.0f;
    float myLP_fPrev = 20000.0f, myLP_qPrev = 0.7f;

    // Cabinet randomiser of the editor
    float freqRandomRange = 0.0f, octRandomRange = 0.0f, gainRandomRange = 0.0f;
    bool relativeRandom = false;

    juce::String nowPresetEffectName;
    juce::AudioParameterBool* is_effect_b = nullptr;
    bool is_effect_bPrev = false;
    juce::AudioParameterBool* is_stereo = nullptr;
    bool is_stereoPrev = false;
    juce::AudioParameterBool* is_delay = nullptr;
    bool is_delayPrev = false;
    juce::AudioParameterBool* is_delayLink = nullptr;
    bool is_delayLinkPrev = true;
    juce::AudioParameterFloat* delayL = nullptr;
    float delayLPrev = 0.5f;
    juce::AudioParameterFloat* delayR = nullptr;
    float delayRPrev = 0.5f;
    juce::AudioParameterFloat* delayFB = nullptr;
    float delayFBPrev = 0.3f;
    juce::AudioParameterFloat* delayWet = nullptr;
    float delayWetPrev = 0.3f;
    juce::AudioParameterBool* is_reverb = nullptr;
    bool is_reverbPrev = false;
    juce::AudioParameterFloat* reverbS = nullptr;
    float reverbSPrev = 0.3f;
    juce::AudioParameterFloat* reverbW = nullptr;
    float reverbWPrev = 1.0f;
    juce::AudioParameterFloat* reverbD = nullptr;
    float reverbDPrev = 0.5f;
    juce::AudioParameterFloat* reverbWet = nullptr;
    float reverbWetPrev = 0.3f;

    //==============================================================================
    // Further playing settings
    Shared<int32_t> myChannelNum = 1;
    int32_t myChannelNumPrev = 1;

    // Indexed by harmonic number 1 to 8; entry 0 is unused.
    juce::AudioParameterFloat* harmonicsVol[9] = {};
    float harmonicsVolPrev[9] = { 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };

    juce::AudioParameterFloat* humanizerSound = nullptr;
    float humanizerSoundPrev = 1.0f;
    juce::AudioParameterFloat* humanizerOffSet = nullptr;
    float humanizerOffSetPrev = 0.01f;
    juce::AudioParameterFloat* pickNoiseVolume = nullptr;
    float pickNoiseVolumePrev = 1.0f;
    juce::AudioParameterFloat* pickingStrength = nullptr;
    float pickingStrengthPrev = 0.3f;
    juce::AudioParameterFloat* legatoSampleOffSetP = nullptr;
    float legatoSampleOffSetPPrev = 0.4f;
    juce::AudioParameterFloat* legatoSampleOffSetH = nullptr;
    float legatoSampleOffSetHPrev = 0.4f;

    Shared<bool> isPullOffSounding = false, isHammerOnSounding = false;
    float legatoOffset = 0.0f;

    juce::AudioParameterFloat* strummingNoiseVol = nullptr;
    float strummingNoiseVolPrev = 1.0f;
    juce::AudioParameterFloat* resonanceVol = nullptr;
    float resonanceVolPrev = 1.0f;
    juce::AudioParameterFloat* sustainOffSet = nullptr;
    float sustainOffSetPrev = 0.0f;
    juce::AudioParameterFloat* muteOffSet = nullptr;
    float muteOffSetPrev = 0.0f;

    Shared<bool> isSustainSounding = false, isMuteSounding = false;

    juce::AudioParameterFloat* brightness = nullptr;
    float brightnessPrev = 0.5f;
    juce::AudioParameterFloat* chordMuteSampleRelease = nullptr;
    float chordMuteSampleReleasePrev = 0.4f;
    juce::AudioParameterFloat* soloMuteSampleRelease = nullptr;
    float soloMuteSampleReleasePrev = 0.4f;

    Shared<bool> isChordMuteSounding = false, isSoloMuteSounding = false;

    juce::AudioParameterInt* soundQuality = nullptr;
    int32_t soundQualityPrev = 50;
    juce::AudioParameterFloat* apTempo = nullptr;
    float apTempoPrev = 0.0f;
    juce::AudioParameterInt* apNote = nullptr;
    int32_t apNotePrev = 10;

    Shared<int32_t> mNumVoises = 4;
    int32_t mNumVoisesPrev = 4;

    //==============================================================================
    // Block state
    Shared<bool> indicatorsChanged = false;
    std::atomic<bool> voicesRebuilding { false };
    int32_t pitchWheelValue = 0, pitchWheelStepped = 0;
    float bendGainTarget = 1.0f;
    float bendGainDepth = 0.99f;
    float bendGainApplied = 1.0f;
    int32_t modWheelVibrato = 0;
    int32_t expressionValue = 127;
    float expressionGainApplied = 1.0f;
    int32_t channelPressureValue = 0, vibratoDepth = 0;
    float vibratoRateFactor = 12.0f;
    double vibratoFrequency = 0.0;
    double vibratoStartPhase = 1.5 * juce::MathConstants<double>::pi;
    double vibratoPhase = 1.5 * juce::MathConstants<double>::pi;
    double vibratoPhaseIncrement = 0.0;
    double currentSampleRate = 0.0;
    double driftPhase = 1.5 * juce::MathConstants<double>::pi;
    double driftPhaseIncrement = 0.0;
    int32_t modWheelValue = 0;
    // JUCE's base already keeps the host's play head; the last position read from it lives here.
    juce::AudioPlayHead::PositionInfo positionInfo;
    // Written by the audio thread every block; the editor's tempo text reads it.
    Shared<float> bpm = 120.0f;
    Shared<float> bpmDisplay = 120.0f;
    int32_t silentSampleCount = 0;
    bool isUnisonBendActive = false;
    int32_t unisonBendInterval = 0, unisonBendSampleCount = 0, unisonBendStep = 0;
    bool isSlideActive = false;
    int32_t slideSampleCount = 0, slideStepCount = 0, slideInterval = 0;
    float slideStartOffset = 0.0f;
    int32_t heldNoteCount = 0, legatoDirection = 0;

    //==============================================================================
    // Performance state
    bool isNoteHeld[128] = {};
    int32_t noteString[128] = { 7 };
    uint32_t noteOnOrderMs[128] = {};
    Shared<bool> isModeKeyHeld[128] = {};
    bool isSustainPedalDown = false;
    uint32_t noteOnTimeMs[128] = {};
    uint32_t noteOffTimeMs[128] = {};
    Shared<int32_t> currentFret = 0, stringKey = 0;
    int32_t previousFret = 0, savedStringKey = 0;
    Shared<int32_t> stringNoteTable[8][128];
    bool isLegatoHold = false;
    bool isLatestNoteUnchanged = true;
    Shared<bool> isPanicHeld = false;
    Shared<int32_t> midiChannel = 1;   // the channel of the note event in hand
    // The channel every note-off of the performance layer names: all of them. The instrument
    // plays one channel at a time, so a voice on any other is left from before a change of MIDI
    // CH and is stopped as the voices of the channel now played are.
    static constexpr int everyChannel = 0;
    // Keys from here up are played notes in normal mode; the keys below switch.
    static constexpr int lowestPlayedKey = 45;
    // In chord mode keys from here up hold chords or strum; the keys below switch.
    static constexpr int lowestChordKey = 36;
    int32_t midiNote = 0;
    float midiVelocity = 0.0f;
    int32_t lastNote = 0, previousNote = 0, slideNote = 0, unisonLowNote = 0, unisonHighNote = 0;
    float lastVelocity = 0.0f, previousVelocity = 0.0f, slideVelocity = 0.0f;
    int32_t releasedNote = 0;
    float releaseVelocity = 0.0f;
    Shared<int32_t> playMode = 36;
    Shared<bool> isSlideKeyHeld = false, isStringForced = false, isNoiseOffHeld = false;
    bool isStringForceKeyHeld = false, isStringKeyHeld = false;
    juce::Random humanizeRandom;
    // The onset jitter of the note played last (0 to 7 ms), which the seven-string strums reuse;
    // none before the first, so a song's first strum sounds on its key.
    float humanizeJitter = 0.0f;
    int32_t currentString = 7, previousString = 7;
    int32_t positionShift = 0;
    uint64_t lastNoteOnTimeMs = 0, previousNoteOnTimeMs = 0;
    // Whether a picked note came before: the audio clock starts at zero, so the first note has
    // no note before it to be close to, however soon after the start it comes.
    bool hasPickedANote = false;
    bool isDownStroke = true;
    // The clock of the note stamps, in milliseconds of audio processed: at the start of the
    // block in hand, at the start of the next block, and at the main pass's event in hand. It
    // counts samples, not the wall clock, so that a render faster than real time (an offline
    // export, a host catching up) plays the same notes the same way as playback does.
    double blockStartMs = 0.0, audioClockMs = 0.0, eventTimeMs = 0.0;
    Shared<int32_t> pickDirectionKey = 0;

    //==============================================================================
    // Effect objects and the synthesiser grid
    FeedbackDelay stereoDelay { 2.0f, 0.001f, 0.03f, 0.0f, 0.0f, 1.0f };
    FeedbackDelay delay { 10.0f, 0.5f, 0.52f, 0.5f, 1.0f, 0.5f };
    RoomReverb reverb;
    RoomReverb::Parameters reverbParams;
    RoomReverb ampReverb;
    RoomReverb::Parameters ampReverbParams;
    RoomReverb resonanceReverb;
    RoomReverb::Parameters resonanceReverbParams;
    int resonanceDrySamples = 0;        // samples the resonance reverb has run at wet 0
    bool resonanceReverbIdle = false;   // it stands still while its wet level is 0
    CustomThread workerThreadP0 { "P0" };
    CustomThread workerThreadP1 { "P1" };

    BiquadFilter bodyFilters[10];

    // A switched-off Delay or Reverb is emptied once, not at every block it stays off.
    bool delayLineCleared = false;
    bool reverbCleared = false;

    // Resets asked for by the message thread (guitar-type change), carried out at the start of
    // the next block so that no filter or reverb is rewritten while the audio thread runs it.
    std::atomic<bool> effectFilterResetPending { false };
    std::atomic<bool> resonanceReverbResetPending { false };
    CustomTimer effectSyncTimer;
    juce::BigInteger soundNoteRange;
    static constexpr int numLayers = 5;
    static constexpr int numStringSlots = 8;
    // Layer by string slot; slot s plays string s (1 to 7), slot 0 is never rendered.
    Synthesiser stringSynths[numLayers][numStringSlots];
    taliq::tables::ModeReleaseTimes modeReleaseTimes = taliq::tables::modeReleaseTimes;
    bool wavetablesMissing = true;

    //==============================================================================
    // Chord-mode state. The editor reads the chord name, the position request, the hand position
    // and the help-key flags while the audio thread writes them.
    Shared<bool> isChordMode = false;
    bool isChordModePrev = false;
    int32_t heldChordKeyCount = 0;
    bool isChordKeyHeld[128] = {};
    int32_t heldStrumKeyCount = 0;
    // The instrument's channel as both passes of the block read it; the held keys count for it.
    int32_t passChannel = 1;
    // Every key held on passChannel, the switch keys too, as of the event in hand: what a change
    // of channel or an all-notes-off counts off.
    bool isPassChannelKeyHeld[128] = {};
    // Every key of passChannel the main pass has taken and not yet let go, as of the event in
    // hand: it tells a note-off of a held key from one of a key not held, which ends nothing.
    bool isKeyTaken[128] = {};
    taliq::chords::ChordCode chordName;
    // Root codes (table rows, or noRoot for "No", unsetRoot before the first chord).
    int8_t chordRootCode = taliq::chords::unsetRoot, previousChordRootCode = taliq::chords::unsetRoot;
    bool isSameChord = false;
    int32_t slashChordType = 0;
    // The recognised chord's display name ("Am/C", "C#m", "No"); the editor shows it.
    taliq::chords::SharedChordName slashChordName;
    taliq::chords::ChordVoicing chordVoicing;
    Shared<int32_t> chordPositionKey = 10;
    int32_t savedChordPositionKey = 10;
    Shared<bool> isChordPositionLatched = false;
    bool isChordForceKeyHeld = false, isChordPositionKeyHeld = false, isChordPositionChanged = false;
    int32_t chordVoicingType = 0;
    int8_t chordRoot = taliq::chords::unsetRoot, previousChordRoot = taliq::chords::unsetRoot;
    Shared<int32_t> chordPosition = 0;
    int32_t chosenChordPosition = 0;
    bool hasPreviousChord = true;
    // Other than 0 while a strum runs; processBlock steps the strum sequencer then.
    int32_t strumStep = 0;
    taliq::tables::ChordPositionTable chordPositionTable = taliq::tables::chordPositionTable;
    taliq::tables::ChordFingeringTable chordFingeringTable = taliq::tables::chordFingeringTable;

    // Chord mode. Key 19 switches it on (velocity below 64) or off in either mode; the other keys
    // act while it is on.
    void handleChordModeKey (float velocity);
    // The resets of switching chord mode on or off, shared by key 19 and the window's button.
    void dropChordSelection();
    void enterChordModeResets();
    void leaveChordModeResets();
    void clearChordHelpKeys();
    void handleChordKeyOn (int key, float velocity);
    void handleChordKeyOff (int key);
    static int chordHelpKeyIndex (int key) noexcept;
    void setChordHelpKey (int key, bool held);

    // Names the held chord keys; sets chordRootCode, slashChordType and slashChordName.
    taliq::chords::ChordCode recogniseChord();
    taliq::chords::ChordCode makeSlashChordName (int bassKey, int slashType);

    // Fingers chordName near chordPosition into chordVoicing.
    void chooseChordVoicing();

    // One block of the strum sequencer; plucks, single strings and the stops between voicings.
    void runChordStrum (int numSamples);
    void pluckStrumString (int string, int key, bool silentNoise, float offset, float jitter);
    int playChordStringKey();
    void releaseChordStringKey (int key, int lowestString);
    void updateChordStringNotes();
    void stopChordString (int slot, bool withNoiseLayer);
    float chordGuitarGain() const;
    void drawChordHumanizing (float& offset, float& jitter);

    void playChordChangeNoise (int fret);
    void playStopNoise();
    void startChordNoise (int string, int note, int articulation, float offset, float jitter);

    //==============================================================================
    // Performance layer: the MIDI passes, key switches, string choice, played notes, note-off
    // sweeps, slide, unison bend and alternate picking of normal mode

    // The arguments of one Synthesiser::noteOn that differ from call to call; the others are
    // always midiChannel, decay -1, level -1, spare 0, no auto stop and the settings voice.
    struct GridNote
    {
        int layer = 0, string = 7, note = 0;
        float velocity = 0.0f;
        float attackTime = -1.0f, releaseTime = -1.0f, startDelay = 0.0f;
        float timeOffset = 0.0f, startOffset = 0.0f;
        bool unisonBent = false;
        int articulation = 0, noteOffset = 0, noteShape = 1;
    };

    // Events the main pass has handled, copied back into the host's buffer at its end. Reserved
    // in prepareToPlay and reused, so a block's MIDI never allocates.
    juce::MidiBuffer performanceMidi;

    // Sample counts at which the slide and the unison bend take their next step (0: not yet
    // known). A step is due once the count reaches or passes it, whatever the block sizes.
    int32_t slideNextStepSample = 0;
    int32_t unisonBendNextStepSample = 0;

    // Reserves the MIDI scratch buffer for blocks of this size.
    void preparePerformance (int samplesPerBlock);

    // Reads MIDI CH into passChannel once per block, before the block plays anything; at a
    // change, first lets go the keys held on the channel before.
    void followMidiChannel();

    // Moves the audio clock on to the block of this many samples about to be processed.
    void advanceAudioClock (int numSamples);
    // Milliseconds of audio at this sample position of the block in hand.
    double audioTimeMs (int samplePosition) const;

    // A block the main pass will not play (voices rebuilding, no wavetables, the host's bypass):
    // every event taken as the main pass takes it, the sounding left out, and the synthesisers'
    // pedals set. Leaves the buffer as it is.
    void runMidiPrePass (const juce::MidiBuffer& midi);
    // One event of that pass, at its place among the block's events.
    void runPrePassEvent (const juce::MidiMessageMetadata& event);
    // The step both passes take for one short event: its stop, its held-key count and its
    // handling, which sounds only where the instrument is not silenced. `message` is the event as
    // handled, to be passed on to the synthesisers where the step says so.
    enum class PassStep { forward, skip };
    PassStep takePassEvent (const juce::MidiMessageMetadata& event, juce::MidiMessage& message);
    // One short event's held-key count, at this sample position: a note-on or note-off of
    // passChannel, and PANIC from any channel. The main pass takes it as it comes to the event, so
    // that each event's step reads the keys held as of its own moment.
    void countHeldKeys (const juce::MidiMessage& message, int samplePosition);
    // The count of one note-on or note-off of passChannel, stamped at this audio time.
    void countPassChannelKey (int key, bool isNoteOn, double atMs);
    // A played key's hold, counted in heldNoteCount and stamped at this audio time.
    void holdPlayedKey (int key, double atMs);
    void letGoPlayedKey (int key, double atMs);
    // At a change of channel, or an all-notes-off on the instrument's channel at this sample
    // position: every key still held is let go as its note-off would let it go, through the
    // count and the main pass's release code, on the audio thread.
    void letGoOfEveryKey (int samplePosition);
    // Forgets every held note, chord, strum and mode key: they were held on another channel.
    void forgetHeldKeys();

    // Plays every event of the block in its playing order and rewrites the buffer to the events
    // it handled, played notes carrying note number 0. Notes on other channels, keys the mode
    // does not play and note-offs of keys not held are passed over, neither played nor forwarded.
    void runMidiMainPass (juce::MidiBuffer& midi);
    // One event of the main pass, at its place among the block's events.
    void runMainPassEvent (const juce::MidiMessageMetadata& event);
    // Every voice of this MIDI channel released with its tail, as an all-notes-off asks.
    void stopChannelVoices (int channel);

    // True while nothing may sound: voices being rebuilt, no wavetables, no sample rate, the
    // host bypassing the instrument, or normal mode's playing carried on unheard in chord mode.
    // The passes and the timed engines then change the state as ever, but no voice is started or
    // stopped.
    bool isSilenced() const;

    // Set by the host's bypass from its first bypassed block until the next block it plays.
    bool isBypassing = false;
    // The first bypassed block: whatever sounds stops at once, and the effects' tails are
    // cleared, so that nothing of it comes back when the bypass ends. What is under way (a slide,
    // a unison bend, a strum) goes on unheard, as it would have gone on had the host played.
    void silenceForBypass();

    // Set while normal mode's playing goes on unheard where chord mode sounds (see playUnheard).
    bool isSoundHeldBack = false;

    // What the window shows of the playing (the fretboard's notes and the sounding lights), kept
    // aside while normal mode's playing goes on unheard in chord mode, whose view it is.
    struct WindowView
    {
        int32_t stringNotes[8][128];
        bool sustain, mute, chordMute, soloMute, pullOff, hammerOn;
    };

    WindowView keptWindowView {};

    // Runs `work` as normal mode would play it, every choice and draw taken, but starting and
    // stopping no voice, lifting no pedal and leaving the window's view as chord mode has it: a
    // played key let go in chord mode, or a slide under way as chord mode begins, ends there as
    // it would have ended in normal mode, without touching the chord that sounds.
    template <typename Work>
    void playUnheard (Work&& work)
    {
        if (isSoundHeldBack)
        {
            work();
            return;
        }

        keepWindowViewAside();
        isSoundHeldBack = true;
        work();
        isSoundHeldBack = false;
        restoreWindowView();
    }

    void keepWindowViewAside();
    void restoreWindowView();

    // Block-start steps of the timed engines. Where nothing plays they step all the same,
    // unheard, so that what they have under way is where it would have been once the instrument
    // plays again.
    void stepUnisonBend (int numSamples);
    void stepSlide (int numSamples);
    // The slide's first block: from the previous note, on its string.
    void beginSlide();
    // One semitone of the slide, sounded; where its target key is up, the slide stops there.
    void takeSlideStep();
    // The slide moves on to this note: the notes it leaves stop, the neck keeps only it.
    void moveSlideTo (int note);
    // The slide's sound at slideNote, on layer 2 of the slide's string, with the release of a
    // passing or a last step.
    void soundSlideStep();
    // The hand's position at the slide's note, within the mode's reach.
    void placeHandAtSlideNote();
    // The Slide key let go during a slide: it ends on its target, the key still held.
    void stopSlideAtTarget();
    // Every step of a slide under way taken at once, unheard: it is at its target, as its steps
    // would have left it with its target key held.
    void finishSlideUnheard();
    // The slide ends where it is, its note released: its target key was let go.
    void endSlideWithItsNote();
    // A played key let go during a unison bend ends it: the bend notes whose keys are up stop,
    // and the lower one, still held, returns to its own pitch.
    void letDownUnisonBend();

    // The fret of a note on string 1 to 7 (may be negative or above 24); -1 for other strings.
    static int fretOnString (int string, int note);
    // Open note of string 1 to 7; -1 for other strings.
    static int openNoteOfString (int string);

    // One event of the main pass: forwarded to the synthesisers, or passed over (a note on
    // another channel, a key the mode does not play, a note-off of a key not held).
    PassStep handleMainPassEvent (juce::MidiMessage& message);
    // A note event of passChannel; a note-off here is of a key that was held.
    PassStep handleNoteEvent (juce::MidiMessage& message, bool isNoteOn);
    // False where the mode does not play the key, which is then passed over.
    bool handleNoteOnEvent (juce::MidiMessage& message);
    void handleNoteOffEvent (juce::MidiMessage& message);
    void handlePlayedNoteOn (juce::MidiMessage& message);
    void handlePlayedNoteOff (juce::MidiMessage& message);
    // Keys struck as played notes in normal mode and still down: their release ends what they
    // started (a slide, a unison bend, a legato), in whichever mode it comes.
    bool isPlayedKeyDown[128] = {};
    // A released played key's note stops, with the auto release, unless the sustain pedal holds
    // it or a slide is under way; true where it stopped.
    bool stopReleasedNoteUnlessHeld();
    // Controllers, pressure, the pitch wheel and the pedal, whatever their channel. Skips a
    // sustain-pedal message that changes nothing.
    PassStep handleControllerEvent (const juce::MidiMessage& message);
    // The sustain pedal pressed or lifted; false, and nothing done, where it already was.
    bool followSustainPedal (bool isDown);
    void readPitchWheel (int wheelValue);
    // Lifts the sustain pedal on two layers of the slots from firstSlot to 7, so that the
    // performance layer's own note-offs act on them while the pedal is down.
    void liftSustainPedal (int firstSlot, int firstLayer, int secondLayer);
    // The pedal of this channel down or up on every synthesiser, as a pedal message passed on.
    void setSynthesiserPedals (int channel, bool isDown);

    // Key switches below the playing range, and the legato that mode keys and the pedal hold.
    // Whether a key switches in the mode the instrument is in: below the played keys, in chord
    // mode below the chord keys.
    bool isSwitchKeyNow (int key) const;
    // A switch key pressed or let go, in either mode.
    void handleSwitchKeyOn (int key, float velocity);
    void handleSwitchKeyOff (int key);
    // What a switch key holds while down ("Slide", "S Force", a string key, "NS Off", "Auto P", a
    // chord position key), let go with it whatever mode the instrument is in by then.
    void letGoOfKeyLatches (int key);
    // Normal mode's switch keys: "Slide", "S Force", the string keys, "NS Off", "Auto P" and the
    // play mode keys.
    void handleNormalSwitchKeyOn (int key, float velocity);
    void handleNormalSwitchKeyOff (int key);
    // The legato hold ends once neither the pedal nor a legato mode key holds it, in either mode.
    void endLegatoHoldUnlessHeld();
    void handleChordPositionLatchKey();
    void selectPlayMode (int key);
    void applyLegatoRules();
    void decideLegatoOnNoteOn();

    // String and hand position of a note (playMode or an explicit mode).
    void chooseStringAndPosition (int note, int fromNote, int position);
    void applyStringKey (int note, int key, bool forced);
    void chooseStringAndPositionInMode (int note, int fromNote, int position, int mode);
    void applyStringKeyInMode (int note, int key, bool forced, int mode);
    // Saves the previous place, chooses lastNote's string and records it in noteString.
    void choosePlayedNoteString (bool allowAutoReleasePlus);

    // Starts a played note (45 to 100), a seven-string strum or a three-string shape on the grid.
    void playGuitarNote (int note, float velocity, bool unisonBent);
    void playSevenStringStrum (int key, float velocity);
    void playThreeStringShape (int key, float velocity);
    void startGridNote (const GridNote& gridNote);
    // One note's voices of a layer and string slot released, unless the instrument is silenced.
    void releaseVoices (int layer, int slot, int note, float velocity, float release, bool allowTailOff = true);
    float drawHumanizeOffset();
    float drawJitter();

    // Note-off sweeps over the grid and the matching clears of stringNoteTable.
    void stopCurrentNoteAllLayers();
    void stopAllNotesAllLayers();
    void stopOtherNotes (float release);
    void stopNoteAllLayers (int note, float release);
    void stopAllStringNotes();
    void clearCurrentNoteFromTable();
    void clearStringRowsOfTable();
    void clearTableExceptCurrentNote();
    void clearNoteFromTable (int note);
    void clearStringNoteTable();
    void clearSoundingIndicatorsWhenIdle();
    void clearSoundingIndicators();
    void playReleaseNoise();
    // Release value for the note-off of releasedNote: -1, -(100 + seconds) or 0.02 in "Noise".
    float autoReleaseValue() const;

    // Alternate picking, and the starts of the unison bend and the slide from a played note-on.
    void decideStrokeDirection();
    bool tryStartUnisonBend();
    bool tryStartSlide();

    //==============================================================================
    // Reads the tempo from the host's play head into positionInfo and bpm; keeps the last tempo
    // (120 at first) when there is no play head or it reports none.
    void readHostTempo();

    // The 50 ms timer's tick: the Delay effect's times, feedback and wet into the delay line.
    void syncEffectParameters();

    // Audio thread, at the start of a block: once after the start-up load, tells the host the
    // value of every parameter the load changed, each as a gesture of its own; nothing once a
    // state has been restored. The host hears it with the block's output parameter changes (as
    // an edit when the block runs on the host's own thread): the plug-in client calls the host on
    // the host's thread only, and a tick of the plug-in's own timer may run on a thread of JUCE's,
    // where a host may be tearing the instance down meanwhile.
    void announceStartupValues();

    // A change told to the host in a gesture of its own, as the window tells its edits. From the
    // audio thread, the plug-in client takes it out with the block's output parameter changes.
    static void tellHostAsEdit (juce::AudioProcessorParameter& parameter, float value);

    // What a state restore does first: the start-up preset is no longer loaded, nor told to the
    // host; a telling under way in a block finishes before this returns.
    void cancelStartupPreset();

    // What a state restore does last: when the host has already heard the start-up values, the
    // restored values of those parameters are told by the next block.
    void retellRestoredValues();

    // The start-up load of prepareToPlay: main slot `startupPresetSlot` read with the host left
    // untold, and the parameters it changed marked for the next block's telling.
    void loadStartupPreset();

    // Replaces every synthesiser's voices by exactly mNumVoises new ones (message thread), behind
    // voicesRebuilding; the old notes' notes-off is a request the audio thread carries out.
    void rebuildVoices();

    // Releases, with their tails, every voice of every synthesiser, whatever channel it plays:
    // notes started before a change of MIDI channel are the instrument's too.
    void allNotesOffAllSynths();

    // PANIC, MIDI Stop and the window's all-notes-off: every voice released with its tail, and
    // nothing under way starts a string after them: the strum's strings not yet plucked, the
    // slide's next steps and the automatic bend end there.
    void stopEverything();
    // The part of it that stops what steps on from block to block; a stop among a block's events
    // also ends what the events before it started, as their voices started with the block.
    void endWhatIsUnderWay();

    // Adds voices to every slot (all five layers together) until it holds mNumVoises.
    void topUpVoices();

    // The block-start steps of the unison bend, the slide and the strum sequencer, less any held
    // back by a block of no samples.
    void stepTimedEngines (int numSamples);
    // A block's timed engine steps and its events, played or (where nothing plays) taken unheard
    // by the pass for silenced blocks, in the same order either way.
    void takeBlockEvents (juce::MidiBuffer& midi, int numSamples, bool plays);

    // The timed engines started but not yet stepped, as bits of TimedEngine.
    enum TimedEngine : uint32_t
    {
        unisonBendEngine = 1u << 0,
        slideEngine      = 1u << 1,
        strumEngine      = 1u << 2
    };

    uint32_t timedEnginesWaitingToStart() const;

    // Engines started by the MIDI of a block of no samples; the next block with samples does not
    // step them at its start, as it would not for the same events at its first sample.
    uint32_t timedEnginesHeldBack = 0;

    // The guitar-type rules every block applies before it plays: type 1 plays as type 2, and the
    // acoustic and classical guitars (3 to 5) have no Auto Chop and play solo lines only.
    static int32_t guitarTypeAsPlayed (int32_t type) noexcept { return type == 1 ? 2 : type; }
    static bool isAcousticOrClassical (int32_t type) noexcept { return type >= 3 && type <= 5; }

    // Steps of one block, in the order processBlock runs them.
    void applyGuitarTypeRules();

    // The end of a main preset load or a state restore: Auto Chop on for an acoustic or classical
    // guitar is turned off, with its Prev copy, as part of the load, so that the host reads the
    // value the instrument plays with and hears no edit after the load.
    void applyAutoChopRuleToLoad();
    void copySettingsToVoice();
    void updatePitchFactors (int numSamples);
    void applyBendAndExpressionGains (juce::AudioBuffer<float>& buffer);
    void countSilentSamples (const juce::AudioBuffer<float>& buffer);

    //==============================================================================
    // Output stages and effect chain, run on the block after the synthesisers have rendered it.
    // Every per-sample stage reads channel 0 and writes its result to channel 0 and, when the
    // buffer has it, channel 1; once the synthesisers have been exactly silent for a second it
    // leaves exact zeros alone without stepping its filters.

    // Sizes the delays and reverbs for the rate and sets the volume ramps' starting points.
    // Called from prepareToPlay; nothing in the chain allocates afterwards.
    void prepareEffects (double sampleRate, int maximumBlockSize);

    // Carries out the resets the message thread has asked for; called at the start of a block.
    void applyPendingEffectResets();

    // The whole chain in its order: guitar output stages, insert, amplifier, cabinet, effect
    // section, master volume, each as its switches say.
    void runOutputChain (juce::AudioBuffer<float>& buffer);

    // Guitar output stages
    void applyPickupStage (juce::AudioBuffer<float>& buffer);
    void applyBodyStage (juce::AudioBuffer<float>& buffer);
    void applyResonanceStage (juce::AudioBuffer<float>& buffer);

    // Insert
    void applyPreEqualiser (juce::AudioBuffer<float>& buffer);
    void applyDistortion (juce::AudioBuffer<float>& buffer);

    // Amplifier
    void applyAmpDrive (juce::AudioBuffer<float>& buffer);
    void applyPostEqualiser (juce::AudioBuffer<float>& buffer);
    void applyAmpReverb (juce::AudioBuffer<float>& buffer);
    void applyAmpVolume (juce::AudioBuffer<float>& buffer);

    // Cabinet, effect section, master volume
    void applyCabinet (juce::AudioBuffer<float>& buffer);
    void applyStereoWidener (juce::AudioBuffer<float>& buffer);
    void applyDelayEffect (juce::AudioBuffer<float>& buffer);
    void applyReverbEffect (juce::AudioBuffer<float>& buffer);
    void applyMasterVolume (juce::AudioBuffer<float>& buffer);

    // Returns the pickup filters and every filter of the insert, the amplifier and the cabinet to
    // their constructed state. Runs on the audio thread (or while no block runs); the message
    // thread asks for it through changeGuitarType.
    void resetEffectFilters();

    // Returns every filter, delay line and reverb of the chain to its empty state: what a host
    // asks for when it prepares the instrument again.
    void resetOutputChain();

    // The last line of defence against a bad sample: a block that leaves the chain with a value
    // that is not finite is silenced and the whole chain reset, so the next block starts clean.
    // One check per block.
    void silenceAndResetIfNotFinite (juce::AudioBuffer<float>& buffer);

    // The editor's guitar-type change: the new type is set at once; every synthesiser releases
    // its notes and the resonance reverb and the effect filters are reset at the start of the
    // next block.
    void changeGuitarType (int newType);

    // True once the synthesisers have rendered at least a second of exact zeros.
    bool isInLongSilence() const noexcept { return (double) silentSampleCount >= currentSampleRate; }

    //==============================================================================
    // Editor requests. What the window does to the playing state (stopping notes, emptying the
    // string note table, the chord-mode and preset-load resets of the performance fields, the
    // Solo lock) is handed to the audio thread, which carries it out at the start of its next
    // block, before that block's MIDI; a request raised while no block runs waits for the first
    // one. So nothing the performance logic owns changes while a block uses it. Raising is one
    // atomic OR (no lock, no allocation); a request raised twice before a block runs once.
    enum EditorRequest : uint32_t
    {
        stopAllNotesRequest     = 1u << 0, // stopAllNotesAllLayers
        clearStringRowsRequest  = 1u << 1, // clearStringRowsOfTable
        stopStringNotesRequest  = 1u << 2, // stopAllStringNotes
        clearNoteTableRequest   = 1u << 3, // clearStringNoteTable
        allNotesOffRequest      = 1u << 4, // allNotesOffAllSynths
        enterChordModeRequest   = 1u << 5, // the resets of entering chord mode
        leaveChordModeRequest   = 1u << 6, // the resets of leaving chord mode
        playStateResetRequest   = 1u << 7, // the resets after a main preset load from the window
        soloLockRequest         = 1u << 8, // a chord playing mode becomes Solo
        forgetHeldNotesRequest  = 1u << 9  // no played key counts as held (after a voice rebuild)
    };

    std::atomic<uint32_t> pendingEditorRequests { 0 };

    // Held flags of the chord-mode keys for the help lines: index key - 64 for keys 64 to 84,
    // 21 to 25 for keys 86, 88, 89, 91 and 93.
    static constexpr int numChordHelpKeys = 26;
    Shared<bool> chordHelpKeyHeld[numChordHelpKeys] = {};

    // Message thread: raises requests for the next block.
    void raiseEditorRequests (uint32_t requests) noexcept;

    // Audio thread, first thing in a block: carries out and clears every pending request. While
    // the voices are being rebuilt the requests wait for the next block.
    void applyEditorRequests();

    // The chord-mode button: flips isChordMode at once and asks for the resets of entering or
    // leaving. Returns the new mode.
    bool toggleChordMode();

    // After every main preset load from the window: the chord selection is dropped, every note
    // stops and the note table, indicators and help keys are cleared; the chord mode, playing
    // mode and hand position stay.
    void requestPlayStateReset();

    // The Solo lock: while isSoLock is on, the power-chord modes 36 to 39, 41 and 42 give way
    // to Solo (43). Every block applies it, whatever turned the lock on; the lock's button also
    // asks for it, for the block it is clicked before.
    void requestSoloLock();
    static int playModeUnderSoloLock (int mode) noexcept;
    void applySoloLockRule();

    // The voice-count slider: takes the count and rebuilds the voices when the grid does not
    // hold that many. Returns true when it rebuilt.
    bool changeVoiceCount (int newCount);

    // Message thread: tells the host that the user changed a stored setting that is no host
    // parameter (the guitar type, the MIDI channel, the voice count, chord mode, the window's
    // looks, a cabinet value, a preset loaded or saved and the names and slots it records), so
    // that the host counts its project as modified and asks before it is closed unsaved. The
    // host hears of its parameters by themselves. A state restore, the key switches of the MIDI
    // the host plays and the start-up load are no change of the user's and mark nothing.
    void markProjectModified();

    // Reads and clears the indicators' change flag in one atomic step, so no raise is lost.
    bool takeIndicatorsChanged() noexcept { return indicatorsChanged.exchange (false); }

private:
    void createParameters();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TaliqAudioProcessor)
};

// Value texts of the note-length parameters (Vibrato Rate, Alternate Picking Note). They read back
// their names or a whole number; any other text keeps the value, as for every parameter.
juce::String vibNoteValToText (int value, int maximumLength);
juce::String apNoteToText (int value, int maximumLength);
juce::String slideOrArmingToText (int value, int maximumLength);
