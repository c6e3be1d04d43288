#include "presets/FactoryPresets.h"

// The "_default" text of each kind: every key of the kind, in its writer's order, with the value
// the kind starts from. Each factory preset of a kind is this text with its own changes applied.
// The main kind's chain starts from the four section kinds' defaults, so its own default text
// holds the playing settings and only the chain values that differ from them.
namespace taliq::presets::factory
{
const char* const mainDefaultText = R"(
guitarType=2
masterVol=1
downTuning=0
fineTuning=0
isChordMode=0
isSoLock=0
isAutoChop=1
isAutoUnisonBend=1
pickup=1
stringNoiseVol=0.5
pbDn=6
pbUp=2
vibVal=2
vibNoteVal=9
slideOrArming=0
isAutoRelease=0
autoReleaseTime=1
isAutoReleaseP=0
autoReleasePVelo=63
myChannelNum=1
harmonicsVol1=1
harmonicsVol2=1
harmonicsVol3=1
harmonicsVol4=1
harmonicsVol5=1
harmonicsVol6=1
harmonicsVol7=1
harmonicsVol8=1
humanizerSound=0
humanizerOffSet=0.01
pickNoiseVolume=1
pickingStrength=0.3
legatoSampleOffSetP=0.4
legatoSampleOffSetH=0.4
strummingNoiseVol=1
resonanceVol=1
sustainOffSet=0
muteOffSet=0
brightness=0
chordMuteSampleRelease=0.4
soloMuteSampleRelease=0.4
soundQuality=50
apTempo=0
apNote=10
mNumVoices=3
noGlasses=0
noBG=0
bgIsCat=0
is_ampAllBypass=1
myEQ06_f=3000
)";

const char* const insertDefaultText = R"(
is_insert_b=0
is_preEQ=0
filterHP1_freq=20
filterHP1_q=0.7
filterEQ1_freq=220
filterEQ1_oct=1
filterEQ1_gain=0
filterEQ2_freq=2000
filterEQ2_oct=1
filterEQ2_gain=0
filterEQ3_freq=6000
filterEQ3_oct=1
filterEQ3_gain=0
filterLP1_freq=20000
filterLP1_q=0.7
isDistortion=0
distortionVal=0
)";

const char* const ampDefaultText = R"(
is_amp_b=0
driveVal=100
ampType=1
cleanVal=0
is_postEQ=0
filterHP2_freq=20
filterHP2_q=0.7
filterEQ4_freq=110
filterEQ4_oct=1
filterEQ4_gain=0
filterEQ5_freq=1100
filterEQ5_oct=1
filterEQ5_gain=0
filterEQ6_freq=8000
filterEQ6_oct=1
filterEQ6_gain=0
filterLP2_freq=20000
filterLP2_q=0.7
ampVol=1
ampReverbS=0.3
ampReverbD=0.5
ampReverbWet=0.3
ampVol=1
)";

const char* const cabinetDefaultText = R"(
is_cabinet_b=0
myHP_f=20
myHP_q=0.7
myLS_f=500
myLS_q=0.7
myLS_g=0
myEQ01_f=200
myEQ01_o=1
myEQ01_g=0
myEQ02_f=400
myEQ02_o=1
myEQ02_g=0
myEQ03_f=1000
myEQ03_o=1
myEQ03_g=0
myEQ04_f=2000
myEQ04_o=1
myEQ04_g=0
myEQ05_f=3000
myEQ05_o=1
myEQ05_g=0
myEQ06_f=4000
myEQ06_o=1
myEQ06_g=0
myEQ07_f=5000
myEQ07_o=1
myEQ07_g=0
myEQ08_f=6000
myEQ08_o=1
myEQ08_g=0
myEQ09_f=7000
myEQ09_o=1
myEQ09_g=0
myEQ10_f=8000
myEQ10_o=1
myEQ10_g=0
myHS_f=5000
myHS_q=0.7
myHS_g=0
myLP_f=20000
myLP_q=0.7
)";

const char* const effectDefaultText = R"(
is_effect_b=0
is_stereo=0
is_delay=0
is_delayLink=1
delayL=0.5
delayR=0.5
delayFB=0.3
delayWet=0.3
is_reverb=0
reverbS=0.3
reverbW=1
reverbD=0.5
reverbWet=0.3
)";
} // namespace taliq::presets::factory
