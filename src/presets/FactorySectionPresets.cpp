#include "presets/FactoryPresets.h"

// The section presets of the four chain kinds: "_default" (the kind's default text as it stands)
// and the ten sample slots. Each lists only the keys in which it differs from "_default".
namespace taliq::presets::factory
{
const FactoryPreset insertPresets[11] = {
    { "_default.taliqmi", "" },

    // Tight low end: a low cut ahead of the amp, nothing else
    { "_Sample01.taliqmi", R"(
is_preEQ=1
filterHP1_freq=100
)" },

    // Mid boost into a light overdrive, the classic push for a crunch amp
    { "_Sample02.taliqmi", R"(
is_preEQ=1
filterHP1_freq=120
filterEQ2_freq=800
filterEQ2_oct=1.5
filterEQ2_gain=6
isDistortion=1
distortionVal=30
)" },

    // Medium distortion
    { "_Sample03.taliqmi", R"(
isDistortion=1
distortionVal=60
)" },

    // Full distortion with the lows cut before it
    { "_Sample04.taliqmi", R"(
is_preEQ=1
filterHP1_freq=150
isDistortion=1
distortionVal=100
)" },

    // Presence lift for single notes
    { "_Sample05.taliqmi", R"(
is_preEQ=1
filterEQ3_freq=3500
filterEQ3_gain=4
)" },

    // Warm and dark: highs rolled off, a little low-mid body
    { "_Sample06.taliqmi", R"(
is_preEQ=1
filterEQ1_freq=250
filterEQ1_gain=3
filterLP1_freq=4000
)" },

    // Scooped mids for metal rhythm
    { "_Sample07.taliqmi", R"(
is_preEQ=1
filterHP1_freq=90
filterEQ2_freq=700
filterEQ2_oct=2
filterEQ2_gain=-6
)" },

    // Heavy fuzz, its top end softened
    { "_Sample08.taliqmi", R"(
is_preEQ=1
filterLP1_freq=6000
isDistortion=1
distortionVal=80
)" },

    // Treble booster
    { "_Sample09.taliqmi", R"(
is_preEQ=1
filterHP1_freq=300
filterHP1_q=0.5
filterEQ3_freq=4000
filterEQ3_gain=6
)" },

    // Insert section bypassed
    { "_Sample10.taliqmi", R"(
is_insert_b=1
)" },
};

const FactoryPreset ampPresets[11] = {
    { "_default.taliqma", "" },

    // Clean: no drive, the dry signal at full share
    { "_Sample01.taliqma", R"(
driveVal=0
cleanVal=100
)" },

    // Edge of break-up
    { "_Sample02.taliqma", R"(
driveVal=30
cleanVal=50
ampVol=0.8
)" },

    // Crunch
    { "_Sample03.taliqma", R"(
driveVal=60
ampType=2
cleanVal=10
ampVol=0.6
)" },

    // High gain with scooped mids
    { "_Sample04.taliqma", R"(
ampType=3
is_postEQ=1
filterHP2_freq=80
filterEQ5_freq=700
filterEQ5_oct=1.5
filterEQ5_gain=-5
filterEQ6_freq=3500
filterEQ6_gain=3
ampVol=0.5
)" },

    // Singing lead with the amp's own reverb
    { "_Sample05.taliqma", R"(
driveVal=90
ampType=3
is_postEQ=1
filterEQ5_freq=900
filterEQ5_gain=3
ampVol=0.5
ampReverbS=0.5
ampReverbWet=0.4
)" },

    // British crunch, mids forward
    { "_Sample06.taliqma", R"(
driveVal=70
ampType=2
is_postEQ=1
filterEQ5_freq=1200
filterEQ5_gain=4
ampVol=0.6
)" },

    // Dark jazz clean
    { "_Sample07.taliqma", R"(
driveVal=10
cleanVal=90
is_postEQ=1
filterEQ4_gain=2
filterLP2_freq=3500
)" },

    // Bright clean
    { "_Sample08.taliqma", R"(
driveVal=0
cleanVal=100
is_postEQ=1
filterEQ6_freq=5000
filterEQ6_gain=5
)" },

    // Tight modern metal: low cut after the amp
    { "_Sample09.taliqma", R"(
ampType=3
is_postEQ=1
filterHP2_freq=110
filterEQ4_gain=-3
filterEQ6_freq=4000
filterEQ6_gain=2
ampVol=0.5
)" },

    // Amp section bypassed
    { "_Sample10.taliqma", R"(
is_amp_b=1
)" },
};

const FactoryPreset cabinetPresets[11] = {
    { "_default.taliqmc", "" },

    // Open-back 1x12 combo
    { "_Sample01.taliqmc", R"(
myHP_f=70
myEQ02_g=2
myEQ05_g=2
myLP_f=6000
)" },

    // Closed 4x12: big low thump at 125 Hz, the top cut early
    { "_Sample02.taliqmc", R"(
myHP_f=80
myEQ01_f=125
myEQ01_o=0.6
myEQ01_g=13
myEQ03_g=-3
myEQ05_g=3
myLP_f=5000
)" },

    // Bright combo
    { "_Sample03.taliqmc", R"(
myHP_f=90
myEQ06_g=3
myEQ08_g=2
myLP_f=8000
)" },

    // Dark vintage speaker
    { "_Sample04.taliqmc", R"(
myHP_f=70
myEQ02_g=3
myEQ07_g=-4
myEQ08_g=-6
myLP_f=4000
)" },

    // Acoustic body: a gentle low cut and some air
    { "_Sample05.taliqmc", R"(
myHP_f=60
myEQ01_g=2
myEQ03_g=-2
myHS_f=8000
myHS_g=3
)" },

    // Tight metal cabinet
    { "_Sample06.taliqmc", R"(
myHP_f=100
myEQ02_g=-3
myEQ03_g=-2
myEQ05_g=3
myLP_f=6500
)" },

    // Mid-forward lead
    { "_Sample07.taliqmc", R"(
myHP_f=90
myEQ03_g=4
myEQ04_g=2
myLP_f=6000
)" },

    // Telephone: a narrow band only
    { "_Sample08.taliqmc", R"(
myHP_f=400
myHP_q=1
myEQ04_g=6
myLP_f=3000
myLP_q=1
)" },

    // Full range with only the rumble cut
    { "_Sample09.taliqmc", R"(
myHP_f=40
)" },

    // Cabinet section bypassed
    { "_Sample10.taliqmc", R"(
is_cabinet_b=1
)" },
};

const FactoryPreset effectPresets[11] = {
    { "_default.taliqme", "" },

    // Half-second delay into a large reverb
    { "_Sample01.taliqme", R"(
is_delay=1
is_reverb=1
reverbS=0.796
reverbD=0.796
)" },

    // Slapback
    { "_Sample02.taliqme", R"(
is_delay=1
delayL=0.12
delayR=0.12
delayFB=0.1
delayWet=0.35
)" },

    // Ping-pong: different times left and right
    { "_Sample03.taliqme", R"(
is_stereo=1
is_delay=1
is_delayLink=0
delayL=0.375
delayFB=0.4
)" },

    // Long ambient wash
    { "_Sample04.taliqme", R"(
is_stereo=1
is_delay=1
delayL=0.6
delayR=0.6
delayFB=0.6
delayWet=0.35
is_reverb=1
reverbS=0.9
reverbD=0.3
reverbWet=0.45
)" },

    // Small room
    { "_Sample05.taliqme", R"(
is_reverb=1
reverbS=0.2
reverbD=0.6
reverbWet=0.2
)" },

    // Hall
    { "_Sample06.taliqme", R"(
is_reverb=1
reverbS=0.8
reverbD=0.4
reverbWet=0.35
)" },

    // Stereo widening alone
    { "_Sample07.taliqme", R"(
is_stereo=1
)" },

    // Dotted-eighth delay at 120 BPM with a plate-like reverb
    { "_Sample08.taliqme", R"(
is_delay=1
delayL=0.375
delayR=0.375
delayFB=0.45
delayWet=0.25
is_reverb=1
reverbS=0.5
reverbD=0.2
reverbWet=0.2
)" },

    // Wide lead: stereo, delay and reverb
    { "_Sample09.taliqme", R"(
is_stereo=1
is_delay=1
delayL=0.45
delayR=0.45
delayFB=0.35
delayWet=0.25
is_reverb=1
reverbS=0.6
reverbWet=0.25
)" },

    // Effect section bypassed
    { "_Sample10.taliqme", R"(
is_effect_b=1
)" },
};
} // namespace taliq::presets::factory
