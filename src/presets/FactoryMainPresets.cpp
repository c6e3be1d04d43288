#include "presets/FactoryPresets.h"

// The main presets: each lists only the keys in which it differs from the main "_default" text.
// The chain values matter only where "is_ampAllBypass=0" switches the chain in.
namespace taliq::presets::factory
{
const FactoryPreset mainPresets[37] = {
    { "_default.taliq", "" },

    // Sample slots: every guitar type plain and in chord mode, then two with the chain in

    // Electric, straight into the desk
    { "_Sample01.taliq", R"(
masterVol=0.55
pickingStrength=0.5
brightness=0.3
)" },

    // Electric in chord mode
    { "_Sample02.taliq", R"(
masterVol=0.6
isChordMode=1
strummingNoiseVol=1.2
chordMuteSampleRelease=0.3
)" },

    // Acoustic, fingers
    { "_Sample03.taliq", R"(
guitarType=3
pickNoiseVolume=0.8
resonanceVol=1.3
)" },

    // Acoustic, fingers, chord mode
    { "_Sample04.taliq", R"(
guitarType=3
masterVol=0.6
isChordMode=1
resonanceVol=1.3
)" },

    // Acoustic, pick
    { "_Sample05.taliq", R"(
guitarType=4
pickingStrength=0.5
)" },

    // Acoustic, pick, chord mode
    { "_Sample06.taliq", R"(
guitarType=4
masterVol=0.6
isChordMode=1
strummingNoiseVol=1.2
)" },

    // Classical
    { "_Sample07.taliq", R"(
guitarType=5
masterVol=0.9
pickNoiseVolume=0.7
)" },

    // Classical, chord mode
    { "_Sample08.taliq", R"(
guitarType=5
masterVol=0.6
isChordMode=1
)" },

    // Electric through a crunch amp, cabinet and a touch of reverb
    { "_Sample09.taliq", R"(
masterVol=0.35
is_ampAllBypass=0
driveVal=60
ampType=2
cleanVal=10
ampVol=0.6
myHP_f=80
myLP_f=6000
is_reverb=1
reverbWet=0.2
)" },

    // Acoustic with a body EQ and room reverb
    { "_Sample10.taliq", R"(
guitarType=4
is_ampAllBypass=0
is_insert_b=1
is_amp_b=1
myHP_f=60
myHS_f=8000
myHS_g=3
is_reverb=1
reverbWet=0.2
)" },

    // The plain instruments: no amp, no distortion, no delay or reverb; the cabinet shapes the body
    { "_PD_Acoustic Guitar Finger.taliq", R"(
guitarType=3
pickNoiseVolume=0.8
resonanceVol=1.2
is_ampAllBypass=0
is_insert_b=1
is_amp_b=1
myHP_f=60
myEQ03_g=-2
myHS_f=8000
myHS_g=2
is_effect_b=1
)" },

    { "_PD_Acoustic Guitar Pick.taliq", R"(
guitarType=4
pickingStrength=0.5
is_ampAllBypass=0
is_insert_b=1
is_amp_b=1
myHP_f=60
myEQ03_g=-2
myHS_f=8000
myHS_g=2
is_effect_b=1
)" },

    { "_PD_Classical Guitar.taliq", R"(
guitarType=5
pickNoiseVolume=0.7
resonanceVol=1.2
is_ampAllBypass=0
is_insert_b=1
is_amp_b=1
myHP_f=50
myEQ02_g=1
myLP_f=12000
is_effect_b=1
)" },

    // Electric with the whole chain bypassed
    { "_PD_Electric Guitar Non Effect.taliq", R"(
masterVol=0.55
pickingStrength=0.5
brightness=0.2
)" },

    // Strummed clean chords, wide and a little roomy
    { "PD_Clean Chord.taliq", R"(
masterVol=0.8
isChordMode=1
strummingNoiseVol=1.2
chordMuteSampleRelease=0.3
is_ampAllBypass=0
driveVal=0
cleanVal=100
is_postEQ=1
filterEQ6_freq=5000
filterEQ6_gain=3
myHP_f=70
myLP_f=9000
is_stereo=1
is_reverb=1
reverbS=0.5
reverbWet=0.25
)" },

    // Clean single notes, neck pickup, a spring-like reverb
    { "PD_Clean01.taliq", R"(
masterVol=0.35
pickup=0.3
brightness=0.2
is_ampAllBypass=0
driveVal=10
cleanVal=90
myHP_f=70
myLP_f=8000
is_reverb=1
reverbS=0.4
reverbD=0.6
reverbWet=0.25
)" },

    // Crunch chords
    { "PD_Crunch01.taliq", R"(
masterVol=0.3
isChordMode=1
strummingNoiseVol=1.2
is_ampAllBypass=0
driveVal=60
ampType=2
cleanVal=10
is_postEQ=1
filterEQ5_freq=1200
filterEQ5_gain=3
ampVol=0.6
myHP_f=80
myEQ05_g=2
myLP_f=6000
is_reverb=1
reverbWet=0.15
)" },

    // SoLock lead that sings: deep vibrato, delay and reverb
    { "PD_Crying Guitar.taliq", R"(
masterVol=0.35
isSoLock=1
pickup=0.6
vibVal=3
is_ampAllBypass=0
is_preEQ=1
filterEQ2_freq=800
filterEQ2_oct=1.5
filterEQ2_gain=5
isDistortion=1
distortionVal=30
driveVal=90
ampType=3
ampVol=0.5
myHP_f=90
myEQ03_g=3
myLP_f=6000
is_delay=1
delayL=0.45
delayR=0.45
delayFB=0.4
is_reverb=1
reverbS=0.7
)" },

    // Funk: bright, tight, short mutes
    { "PD_Funk01.taliq", R"(
masterVol=0.5
isChordMode=1
pickup=0.5
strummingNoiseVol=1.5
muteOffSet=0.01
brightness=0.6
chordMuteSampleRelease=0.15
is_ampAllBypass=0
driveVal=5
cleanVal=100
is_postEQ=1
filterHP2_freq=120
filterEQ6_freq=4000
filterEQ6_gain=4
myHP_f=100
myLP_f=9000
is_reverb=1
reverbS=0.2
reverbWet=0.1
)" },

    // Heavy metal rhythm: distortion into the high-gain amp, scooped
    { "PD_Heavy Metal.taliq", R"(
pickingStrength=0.6
is_ampAllBypass=0
is_preEQ=1
filterHP1_freq=120
isDistortion=1
distortionVal=50
ampType=3
is_postEQ=1
filterEQ5_freq=700
filterEQ5_oct=1.5
filterEQ5_gain=-5
filterEQ6_freq=3500
filterEQ6_gain=3
ampVol=0.5
myHP_f=90
myEQ01_f=125
myEQ01_o=0.6
myEQ01_g=6
myLP_f=5500
)" },

    // Twang: bridge pickup, light crunch, slapback
    { "PD_Hell's Cowboy.taliq", R"(
masterVol=0.3
vibVal=1
brightness=0.5
is_ampAllBypass=0
driveVal=35
ampType=2
cleanVal=50
is_postEQ=1
filterEQ6_freq=3000
filterEQ6_gain=4
ampVol=0.8
myHP_f=90
myEQ06_g=3
myLP_f=7000
is_delay=1
delayL=0.12
delayR=0.12
delayFB=0.15
delayWet=0.35
is_reverb=1
reverbWet=0.15
)" },

    // Warm jazz lines: neck pickup, top rolled off
    { "PD_Jazz Solo.taliq", R"(
masterVol=0.3
pickup=0
vibVal=0.5
pickingStrength=0.2
is_ampAllBypass=0
driveVal=10
cleanVal=90
is_postEQ=1
filterEQ4_gain=3
filterLP2_freq=3500
myHP_f=60
myLP_f=5000
is_reverb=1
reverbS=0.5
reverbD=0.7
reverbWet=0.25
)" },

    // Liquid lead, darker, with a longer wash
    { "PD_LIQUID Guitar 2.taliq", R"(
masterVol=0.3
pickup=0.3
vibVal=2.5
legatoSampleOffSetP=0.6
legatoSampleOffSetH=0.6
is_ampAllBypass=0
is_preEQ=1
filterLP1_freq=5000
driveVal=80
ampType=2
cleanVal=10
ampReverbS=0.5
ampVol=0.5
myHP_f=80
myEQ07_g=-3
myLP_f=5000
is_stereo=1
is_delay=1
delayL=0.6
delayR=0.6
delayFB=0.55
is_reverb=1
reverbS=0.9
reverbD=0.3
reverbWet=0.4
)" },

    // Liquid lead: smooth gain, wide ping-pong delay
    { "PD_LIQUID Guitar.taliq", R"(
masterVol=0.5
pickup=0.5
vibVal=2.5
legatoSampleOffSetP=0.6
legatoSampleOffSetH=0.6
is_ampAllBypass=0
is_preEQ=1
filterLP1_freq=7000
driveVal=85
ampType=3
cleanVal=10
ampVol=0.5
myHP_f=90
myEQ04_g=2
myLP_f=5500
is_stereo=1
is_delay=1
is_delayLink=0
delayL=0.375
delayFB=0.45
is_reverb=1
reverbS=0.8
)" },

    // Everything on: the biggest gain, tight lows, reverb behind it
    { "PD_Master Metal.taliq", R"(
masterVol=0.8
pickingStrength=0.7
is_ampAllBypass=0
is_preEQ=1
filterHP1_freq=150
isDistortion=1
distortionVal=100
ampType=3
is_postEQ=1
filterHP2_freq=90
filterEQ5_freq=750
filterEQ5_oct=1.5
filterEQ5_gain=-6
filterEQ6_freq=3500
filterEQ6_gain=3
ampVol=0.5
myHP_f=90
myEQ01_f=125
myEQ01_o=0.6
myEQ01_g=8
myLP_f=5500
is_reverb=1
reverbS=0.4
reverbWet=0.15
)" },

    // Metal rhythm, tight
    { "PD_Metal01.taliq", R"(
masterVol=0.8
is_ampAllBypass=0
is_preEQ=1
filterHP1_freq=130
isDistortion=1
distortionVal=40
ampType=3
is_postEQ=1
filterHP2_freq=100
ampVol=0.5
myHP_f=100
myEQ05_g=3
myLP_f=6000
)" },

    // Metal rhythm, scooped and darker
    { "PD_Metal02.taliq", R"(
is_ampAllBypass=0
isDistortion=1
distortionVal=60
ampType=3
is_postEQ=1
filterEQ5_freq=650
filterEQ5_oct=2
filterEQ5_gain=-6
ampVol=0.5
myHP_f=80
myEQ08_g=-4
myLP_f=5000
)" },

    // Metal with mids forward, one tone down
    { "PD_Metal03.taliq", R"(
masterVol=0.5
downTuning=-2
is_ampAllBypass=0
is_preEQ=1
filterEQ2_freq=900
filterEQ2_gain=4
isDistortion=1
distortionVal=50
ampType=2
is_postEQ=1
filterHP2_freq=90
ampVol=0.5
myHP_f=90
myEQ03_g=3
myLP_f=6000
)" },

    // Metal solo: SoLock, the high-gain amp, delay and reverb
    { "PD_Metal04 Solo.taliq", R"(
masterVol=0.5
isSoLock=1
vibVal=2.5
is_ampAllBypass=0
is_preEQ=1
filterEQ2_freq=800
filterEQ2_gain=5
isDistortion=1
distortionVal=40
ampType=3
ampVol=0.5
myHP_f=90
myEQ03_g=3
myLP_f=6000
is_delay=1
delayL=0.4
delayR=0.4
delayFB=0.35
delayWet=0.25
is_reverb=1
reverbS=0.6
reverbWet=0.25
)" },

    // Modern metal: a semitone down, very tight
    { "PD_Metal05.taliq", R"(
masterVol=0.8
downTuning=-1
pickingStrength=0.6
is_ampAllBypass=0
is_preEQ=1
filterHP1_freq=160
isDistortion=1
distortionVal=70
ampType=3
is_postEQ=1
filterHP2_freq=110
filterEQ6_freq=4000
filterEQ6_gain=2
ampVol=0.5
myHP_f=100
myEQ02_g=-3
myEQ05_g=3
myLP_f=6500
)" },

    // Heavier still: tuned down two tones, thick lows
    { "PD_More Heavy.taliq", R"(
masterVol=0.8
downTuning=-4
pickingStrength=0.7
is_ampAllBypass=0
is_preEQ=1
filterHP1_freq=100
isDistortion=1
distortionVal=80
ampType=3
is_postEQ=1
filterEQ4_gain=3
filterEQ5_freq=700
filterEQ5_gain=-4
ampVol=0.5
myHP_f=70
myEQ01_f=125
myEQ01_o=0.6
myEQ01_g=8
myLP_f=5000
)" },

    // A set for one song: backing, clean, crunch and solo
    { "PD_Resurrection Backing.taliq", R"(
masterVol=0.8
downTuning=-2
is_ampAllBypass=0
is_preEQ=1
filterHP1_freq=130
isDistortion=1
distortionVal=50
ampType=3
is_postEQ=1
filterEQ5_freq=700
filterEQ5_gain=-3
ampVol=0.5
myHP_f=90
myLP_f=6000
is_reverb=1
reverbWet=0.1
)" },

    { "PD_Resurrection Clean.taliq", R"(
masterVol=0.6
downTuning=-2
isSoLock=1
pickup=0.4
is_ampAllBypass=0
driveVal=0
cleanVal=100
myHP_f=70
myLP_f=9000
is_stereo=1
is_delay=1
delayL=0.375
delayR=0.375
delayFB=0.4
delayWet=0.25
is_reverb=1
reverbS=0.7
)" },

    { "PD_Resurrection Crunch.taliq", R"(
masterVol=0.35
downTuning=-2
isChordMode=1
is_ampAllBypass=0
driveVal=65
ampType=2
cleanVal=10
ampVol=0.6
myHP_f=80
myEQ05_g=2
myLP_f=6000
is_reverb=1
reverbWet=0.15
)" },

    { "PD_Resurrection Solo.taliq", R"(
masterVol=0.4
downTuning=-2
vibVal=2.5
is_ampAllBypass=0
is_preEQ=1
filterEQ2_freq=800
filterEQ2_gain=5
isDistortion=1
distortionVal=35
ampType=3
ampVol=0.5
myHP_f=90
myEQ03_g=3
myLP_f=6000
is_delay=1
delayL=0.375
delayR=0.375
delayFB=0.4
is_reverb=1
reverbS=0.6
reverbWet=0.25
)" },

    // A quiet, close electric with the room around it
    { "PD_Silent EX.taliq", R"(
masterVol=0.7
pickup=0.6
stringNoiseVol=0.2
pickNoiseVolume=0.6
is_ampAllBypass=0
driveVal=0
cleanVal=100
myHP_f=80
myEQ03_g=-2
myHS_f=6000
myHS_g=2
is_stereo=1
is_reverb=1
reverbS=0.7
)" },
};
} // namespace taliq::presets::factory
