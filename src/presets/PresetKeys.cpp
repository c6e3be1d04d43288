/*
 * Holds the five constant key tables the preset format walks, one per preset kind, and hands them
 * out as spans over static storage. Each row ties a name written in the file to a binding on the
 * processor and to the reading its value text gets back. The main table repeats the rows of every
 * section table inside its chain part, with the same bindings and readings. A section reader
 * therefore finds its keys by name in a main file and reads them as the main reader would.
 * Compile-time checks pin each table's row count.
 */
#include "presets/PresetKeys.h"

#include "processor/PluginProcessor.h"

// The keys of each preset kind in the order its writer writes them, with what each key holds and
// how its value text is read back. The trailing number is the key's line in the file, the header
// being line 1.
namespace taliq::presets
{
namespace
{
// The whole instrument: the playing settings (lines 2 to 49), then the chain (lines 50 to 143).
constexpr PresetKey mainKeys[] = {
    { "guitarType",             IntField { &P::guitarType, &P::guitarTypePrev, Follow::guitarTypeChange },    Reading::integer }, // 2
    { "masterVol",              FloatParam { &P::masterVol, &P::masterVolPrev },                              Reading::number }, // 3
    { "downTuning",             IntParam { &P::downTuning, &P::downTuningPrev },                              Reading::integer }, // 4
    { "fineTuning",             IntParam { &P::fineTuning, &P::fineTuningPrev },                              Reading::integer }, // 5
    { "isChordMode",            BoolField { &P::isChordMode, &P::isChordModePrev, Follow::chordModeChange },  Reading::switchFromInteger }, // 6
    { "isSoLock",               BoolParam { &P::isSoLock, &P::isSoLockPrev },                                 Reading::switchFromInteger }, // 7
    { "isAutoChop",             BoolParam { &P::isAutoChop, &P::isAutoChopPrev },                             Reading::switchFromInteger }, // 8
    { "isAutoUnisonBend",       BoolParam { &P::isAutoUnisonBend, &P::isAutoUnisonBendPrev },                 Reading::switchFromInteger }, // 9
    { "pickup",                 FloatParam { &P::pickup, &P::pickupPrev },                                    Reading::number }, // 10
    { "stringNoiseVol",         FloatParam { &P::stringNoiseVol, &P::stringNoiseVolPrev },                    Reading::number }, // 11
    { "pbDn",                   IntParam { &P::pbDn, &P::pbDnPrev },                                          Reading::integer }, // 12
    { "pbUp",                   IntParam { &P::pbUp, &P::pbUpPrev },                                          Reading::integer }, // 13
    { "vibVal",                 FloatParam { &P::vibVal, &P::vibValPrev },                                    Reading::number }, // 14
    { "vibNoteVal",             IntParam { &P::vibNoteVal, &P::vibNoteValPrev },                              Reading::integer }, // 15
    { "slideOrArming",          IntParam { &P::slideOrArming, &P::slideOrArmingPrev },                        Reading::integer }, // 16
    { "isAutoRelease",          BoolParam { &P::isAutoRelease, &P::isAutoReleasePrev },                       Reading::switchFromInteger }, // 17
    { "autoReleaseTime",        FloatParam { &P::autoReleaseTime, &P::autoReleaseTimePrev },                  Reading::number }, // 18
    { "isAutoReleaseP",         BoolParam { &P::isAutoReleaseP, &P::isAutoReleasePPrev },                     Reading::switchFromInteger }, // 19
    { "autoReleasePVelo",       FloatParam { &P::autoReleasePVelo, &P::autoReleasePVeloPrev },                Reading::number }, // 20
    { "myChannelNum",           IntField { &P::myChannelNum, &P::myChannelNumPrev },                          Reading::integer }, // 21
    { "harmonicsVol1",          Harmonic { 1 },                                                               Reading::number }, // 22
    { "harmonicsVol2",          Harmonic { 2 },                                                               Reading::number }, // 23
    { "harmonicsVol3",          Harmonic { 3 },                                                               Reading::number }, // 24
    { "harmonicsVol4",          Harmonic { 4 },                                                               Reading::number }, // 25
    { "harmonicsVol5",          Harmonic { 5 },                                                               Reading::number }, // 26
    { "harmonicsVol6",          Harmonic { 6 },                                                               Reading::number }, // 27
    { "harmonicsVol7",          Harmonic { 7 },                                                               Reading::number }, // 28
    { "harmonicsVol8",          Harmonic { 8 },                                                               Reading::number }, // 29
    { "humanizerSound",         FloatParam { &P::humanizerSound, &P::humanizerSoundPrev },                    Reading::number }, // 30
    { "humanizerOffSet",        FloatParam { &P::humanizerOffSet, &P::humanizerOffSetPrev },                  Reading::number }, // 31
    { "pickNoiseVolume",        FloatParam { &P::pickNoiseVolume, &P::pickNoiseVolumePrev },                  Reading::number }, // 32
    { "pickingStrength",        FloatParam { &P::pickingStrength, &P::pickingStrengthPrev },                  Reading::number }, // 33
    { "legatoSampleOffSetP",    FloatParam { &P::legatoSampleOffSetP, &P::legatoSampleOffSetPPrev },          Reading::number }, // 34
    { "legatoSampleOffSetH",    FloatParam { &P::legatoSampleOffSetH, &P::legatoSampleOffSetHPrev },          Reading::number }, // 35
    { "strummingNoiseVol",      FloatParam { &P::strummingNoiseVol, &P::strummingNoiseVolPrev },              Reading::number }, // 36
    { "resonanceVol",           FloatParam { &P::resonanceVol, &P::resonanceVolPrev },                        Reading::number }, // 37
    { "sustainOffSet",          FloatParam { &P::sustainOffSet, &P::sustainOffSetPrev },                      Reading::number }, // 38
    { "muteOffSet",             FloatParam { &P::muteOffSet, &P::muteOffSetPrev },                            Reading::number }, // 39
    { "brightness",             FloatParam { &P::brightness, &P::brightnessPrev },                            Reading::number }, // 40
    { "chordMuteSampleRelease", FloatParam { &P::chordMuteSampleRelease, &P::chordMuteSampleReleasePrev },    Reading::number }, // 41
    { "soloMuteSampleRelease",  FloatParam { &P::soloMuteSampleRelease, &P::soloMuteSampleReleasePrev },      Reading::number }, // 42
    { "soundQuality",           IntParam { &P::soundQuality, &P::soundQualityPrev },                          Reading::integer }, // 43
    { "apTempo",                FloatParam { &P::apTempo, &P::apTempoPrev },                                  Reading::number }, // 44
    { "apNote",                 IntParam { &P::apNote, &P::apNotePrev },                                      Reading::integer }, // 45
    { "mNumVoices",             IntField { &P::mNumVoises, &P::mNumVoisesPrev, Follow::voiceRebuild },        Reading::integer }, // 46
    { "noGlasses",              BoolField { &P::noGlasses, &P::noGlassesPrev },                               Reading::switchFromNumber }, // 47
    { "noBG",                   BoolField { &P::noBG, &P::noBGPrev },                                         Reading::switchFromNumber }, // 48
    { "bgIsCat",                BoolField { &P::bgIsCat, &P::bgIsCatPrev },                                   Reading::switchFromNumber }, // 49
    { "is_ampAllBypass",        BoolParam { &P::is_ampAllBypass, &P::is_ampAllBypassPrev },                   Reading::switchFromNumber }, // 50
    { "is_insert_b",            BoolParam { &P::is_insert_b, &P::is_insert_bPrev },                           Reading::switchFromNumber }, // 51
    { "is_preEQ",               BoolParam { &P::is_preEQ, &P::is_preEQPrev },                                 Reading::switchFromNumber }, // 52
    { "filterHP1_freq",         FloatParam { &P::filterHP1_freq, &P::filterHP1_freqPrev },                    Reading::number }, // 53
    { "filterHP1_q",            FloatParam { &P::filterHP1_q, &P::filterHP1_qPrev },                          Reading::number }, // 54
    { "filterEQ1_freq",         FloatParam { &P::filterEQ1_freq, &P::filterEQ1_freqPrev },                    Reading::number }, // 55
    { "filterEQ1_oct",          FloatParam { &P::filterEQ1_oct, &P::filterEQ1_octPrev },                      Reading::number }, // 56
    { "filterEQ1_gain",         FloatParam { &P::filterEQ1_gain, &P::filterEQ1_gainPrev },                    Reading::number }, // 57
    { "filterEQ2_freq",         FloatParam { &P::filterEQ2_freq, &P::filterEQ2_freqPrev },                    Reading::number }, // 58
    { "filterEQ2_oct",          FloatParam { &P::filterEQ2_oct, &P::filterEQ2_octPrev },                      Reading::number }, // 59
    { "filterEQ2_gain",         FloatParam { &P::filterEQ2_gain, &P::filterEQ2_gainPrev },                    Reading::number }, // 60
    { "filterEQ3_freq",         FloatParam { &P::filterEQ3_freq, &P::filterEQ3_freqPrev },                    Reading::number }, // 61
    { "filterEQ3_oct",          FloatParam { &P::filterEQ3_oct, &P::filterEQ3_octPrev },                      Reading::number }, // 62
    { "filterEQ3_gain",         FloatParam { &P::filterEQ3_gain, &P::filterEQ3_gainPrev },                    Reading::number }, // 63
    { "filterLP1_freq",         FloatParam { &P::filterLP1_freq, &P::filterLP1_freqPrev },                    Reading::number }, // 64
    { "filterLP1_q",            FloatParam { &P::filterLP1_q, &P::filterLP1_qPrev },                          Reading::number }, // 65
    { "isDistortion",           BoolParam { &P::isDistortion, &P::isDistortionPrev },                         Reading::switchFromNumber }, // 66
    { "distortionVal",          FloatParam { &P::distortionVal, &P::distortionValPrev },                      Reading::number }, // 67
    { "is_amp_b",               BoolParam { &P::is_amp_b, &P::is_amp_bPrev },                                 Reading::switchFromNumber }, // 68
    { "driveVal",               FloatParam { &P::driveVal, &P::driveValPrev },                                Reading::number }, // 69
    { "ampType",                IntParam { &P::ampType, &P::ampTypePrev },                                    Reading::integer }, // 70
    { "cleanVal",               FloatParam { &P::cleanVal, &P::cleanValPrev },                                Reading::number }, // 71
    { "is_postEQ",              BoolParam { &P::is_postEQ, &P::is_postEQPrev },                               Reading::switchFromNumber }, // 72
    { "filterHP2_freq",         FloatParam { &P::filterHP2_freq, &P::filterHP2_freqPrev },                    Reading::number }, // 73
    { "filterHP2_q",            FloatParam { &P::filterHP2_q, &P::filterHP2_qPrev },                          Reading::number }, // 74
    { "filterEQ4_freq",         FloatParam { &P::filterEQ4_freq, &P::filterEQ4_freqPrev },                    Reading::number }, // 75
    { "filterEQ4_oct",          FloatParam { &P::filterEQ4_oct, &P::filterEQ4_octPrev },                      Reading::number }, // 76
    { "filterEQ4_gain",         FloatParam { &P::filterEQ4_gain, &P::filterEQ4_gainPrev },                    Reading::number }, // 77
    { "filterEQ5_freq",         FloatParam { &P::filterEQ5_freq, &P::filterEQ5_freqPrev },                    Reading::number }, // 78
    { "filterEQ5_oct",          FloatParam { &P::filterEQ5_oct, &P::filterEQ5_octPrev },                      Reading::number }, // 79
    { "filterEQ5_gain",         FloatParam { &P::filterEQ5_gain, &P::filterEQ5_gainPrev },                    Reading::number }, // 80
    { "filterEQ6_freq",         FloatParam { &P::filterEQ6_freq, &P::filterEQ6_freqPrev },                    Reading::number }, // 81
    { "filterEQ6_oct",          FloatParam { &P::filterEQ6_oct, &P::filterEQ6_octPrev },                      Reading::number }, // 82
    { "filterEQ6_gain",         FloatParam { &P::filterEQ6_gain, &P::filterEQ6_gainPrev },                    Reading::number }, // 83
    { "filterLP2_freq",         FloatParam { &P::filterLP2_freq, &P::filterLP2_freqPrev },                    Reading::number }, // 84
    { "filterLP2_q",            FloatParam { &P::filterLP2_q, &P::filterLP2_qPrev },                          Reading::number }, // 85
    { "ampReverbS",             FloatParam { &P::ampReverbS, &P::ampReverbSPrev },                            Reading::number }, // 86
    { "ampReverbD",             FloatParam { &P::ampReverbD, &P::ampReverbDPrev },                            Reading::number }, // 87
    { "ampReverbWet",           FloatParam { &P::ampReverbWet, &P::ampReverbWetPrev },                        Reading::number }, // 88
    { "ampVol",                 FloatParam { &P::ampVol, &P::ampVolPrev },                                    Reading::number }, // 89
    { "is_cabinet_b",           BoolParam { &P::is_cabinet_b, &P::is_cabinet_bPrev },                         Reading::switchFromNumber }, // 90
    { "myHP_f",                 FloatField { &P::myHP_f, &P::myHP_fPrev },                                    Reading::number }, // 91
    { "myHP_q",                 FloatField { &P::myHP_q, &P::myHP_qPrev },                                    Reading::number }, // 92
    { "myLS_f",                 FloatField { &P::myLS_f, &P::myLS_fPrev },                                    Reading::number }, // 93
    { "myLS_q",                 FloatField { &P::myLS_q, &P::myLS_qPrev },                                    Reading::number }, // 94
    { "myLS_g",                 FloatField { &P::myLS_g, &P::myLS_gPrev },                                    Reading::number }, // 95
    { "myEQ01_f",               FloatField { &P::myEQ01_f, &P::myEQ01_fPrev },                                Reading::number }, // 96
    { "myEQ01_o",               FloatField { &P::myEQ01_o, &P::myEQ01_oPrev },                                Reading::number }, // 97
    { "myEQ01_g",               FloatField { &P::myEQ01_g, &P::myEQ01_gPrev },                                Reading::number }, // 98
    { "myEQ02_f",               FloatField { &P::myEQ02_f, &P::myEQ02_fPrev },                                Reading::number }, // 99
    { "myEQ02_o",               FloatField { &P::myEQ02_o, &P::myEQ02_oPrev },                                Reading::number }, // 100
    { "myEQ02_g",               FloatField { &P::myEQ02_g, &P::myEQ02_gPrev },                                Reading::number }, // 101
    { "myEQ03_f",               FloatField { &P::myEQ03_f, &P::myEQ03_fPrev },                                Reading::number }, // 102
    { "myEQ03_o",               FloatField { &P::myEQ03_o, &P::myEQ03_oPrev },                                Reading::number }, // 103
    { "myEQ03_g",               FloatField { &P::myEQ03_g, &P::myEQ03_gPrev },                                Reading::number }, // 104
    { "myEQ04_f",               FloatField { &P::myEQ04_f, &P::myEQ04_fPrev },                                Reading::number }, // 105
    { "myEQ04_o",               FloatField { &P::myEQ04_o, &P::myEQ04_oPrev },                                Reading::number }, // 106
    { "myEQ04_g",               FloatField { &P::myEQ04_g, &P::myEQ04_gPrev },                                Reading::number }, // 107
    { "myEQ05_f",               FloatField { &P::myEQ05_f, &P::myEQ05_fPrev },                                Reading::number }, // 108
    { "myEQ05_o",               FloatField { &P::myEQ05_o, &P::myEQ05_oPrev },                                Reading::number }, // 109
    { "myEQ05_g",               FloatField { &P::myEQ05_g, &P::myEQ05_gPrev },                                Reading::number }, // 110
    { "myEQ06_f",               FloatField { &P::myEQ06_f, &P::myEQ06_fPrev },                                Reading::number }, // 111
    { "myEQ06_o",               FloatField { &P::myEQ06_o, &P::myEQ06_oPrev },                                Reading::number }, // 112
    { "myEQ06_g",               FloatField { &P::myEQ06_g, &P::myEQ06_gPrev },                                Reading::number }, // 113
    { "myEQ07_f",               FloatField { &P::myEQ07_f, &P::myEQ07_fPrev },                                Reading::number }, // 114
    { "myEQ07_o",               FloatField { &P::myEQ07_o, &P::myEQ07_oPrev },                                Reading::number }, // 115
    { "myEQ07_g",               FloatField { &P::myEQ07_g, &P::myEQ07_gPrev },                                Reading::number }, // 116
    { "myEQ08_f",               FloatField { &P::myEQ08_f, &P::myEQ08_fPrev },                                Reading::number }, // 117
    { "myEQ08_o",               FloatField { &P::myEQ08_o, &P::myEQ08_oPrev },                                Reading::number }, // 118
    { "myEQ08_g",               FloatField { &P::myEQ08_g, &P::myEQ08_gPrev },                                Reading::number }, // 119
    { "myEQ09_f",               FloatField { &P::myEQ09_f, &P::myEQ09_fPrev },                                Reading::number }, // 120
    { "myEQ09_o",               FloatField { &P::myEQ09_o, &P::myEQ09_oPrev },                                Reading::number }, // 121
    { "myEQ09_g",               FloatField { &P::myEQ09_g, &P::myEQ09_gPrev },                                Reading::number }, // 122
    { "myEQ10_f",               FloatField { &P::myEQ10_f, &P::myEQ10_fPrev },                                Reading::number }, // 123
    { "myEQ10_o",               FloatField { &P::myEQ10_o, &P::myEQ10_oPrev },                                Reading::number }, // 124
    { "myEQ10_g",               FloatField { &P::myEQ10_g, &P::myEQ10_gPrev },                                Reading::number }, // 125
    { "myHS_f",                 FloatField { &P::myHS_f, &P::myHS_fPrev },                                    Reading::number }, // 126
    { "myHS_q",                 FloatField { &P::myHS_q, &P::myHS_qPrev },                                    Reading::number }, // 127
    { "myHS_g",                 FloatField { &P::myHS_g, &P::myHS_gPrev },                                    Reading::number }, // 128
    { "myLP_f",                 FloatField { &P::myLP_f, &P::myLP_fPrev },                                    Reading::number }, // 129
    { "myLP_q",                 FloatField { &P::myLP_q, &P::myLP_qPrev },                                    Reading::number }, // 130
    { "is_effect_b",            BoolParam { &P::is_effect_b, &P::is_effect_bPrev },                           Reading::switchFromNumber }, // 131
    { "is_stereo",              BoolParam { &P::is_stereo, &P::is_stereoPrev },                               Reading::switchFromInteger }, // 132
    { "is_delay",               BoolParam { &P::is_delay, &P::is_delayPrev },                                 Reading::switchFromInteger }, // 133
    { "is_delayLink",           BoolParam { &P::is_delayLink, &P::is_delayLinkPrev },                         Reading::switchFromInteger }, // 134
    { "delayL",                 FloatParam { &P::delayL, &P::delayLPrev },                                    Reading::number }, // 135
    { "delayR",                 FloatParam { &P::delayR, &P::delayRPrev },                                    Reading::number }, // 136
    { "delayFB",                FloatParam { &P::delayFB, &P::delayFBPrev },                                  Reading::number }, // 137
    { "delayWet",               FloatParam { &P::delayWet, &P::delayWetPrev },                                Reading::number }, // 138
    { "is_reverb",              BoolParam { &P::is_reverb, &P::is_reverbPrev },                               Reading::switchFromInteger }, // 139
    { "reverbS",                FloatParam { &P::reverbS, &P::reverbSPrev },                                  Reading::number }, // 140
    { "reverbW",                FloatParam { &P::reverbW, &P::reverbWPrev },                                  Reading::number }, // 141
    { "reverbD",                FloatParam { &P::reverbD, &P::reverbDPrev },                                  Reading::number }, // 142
    { "reverbWet",              FloatParam { &P::reverbWet, &P::reverbWetPrev },                              Reading::number }, // 143
};

// The insert section: bypass, pre-equaliser, distortion.
constexpr PresetKey insertKeys[] = {
    { "is_insert_b",    BoolParam { &P::is_insert_b, &P::is_insert_bPrev },         Reading::switchFromNumber }, // 2
    { "is_preEQ",       BoolParam { &P::is_preEQ, &P::is_preEQPrev },               Reading::switchFromNumber }, // 3
    { "filterHP1_freq", FloatParam { &P::filterHP1_freq, &P::filterHP1_freqPrev },  Reading::number }, // 4
    { "filterHP1_q",    FloatParam { &P::filterHP1_q, &P::filterHP1_qPrev },        Reading::number }, // 5
    { "filterEQ1_freq", FloatParam { &P::filterEQ1_freq, &P::filterEQ1_freqPrev },  Reading::number }, // 6
    { "filterEQ1_oct",  FloatParam { &P::filterEQ1_oct, &P::filterEQ1_octPrev },    Reading::number }, // 7
    { "filterEQ1_gain", FloatParam { &P::filterEQ1_gain, &P::filterEQ1_gainPrev },  Reading::number }, // 8
    { "filterEQ2_freq", FloatParam { &P::filterEQ2_freq, &P::filterEQ2_freqPrev },  Reading::number }, // 9
    { "filterEQ2_oct",  FloatParam { &P::filterEQ2_oct, &P::filterEQ2_octPrev },    Reading::number }, // 10
    { "filterEQ2_gain", FloatParam { &P::filterEQ2_gain, &P::filterEQ2_gainPrev },  Reading::number }, // 11
    { "filterEQ3_freq", FloatParam { &P::filterEQ3_freq, &P::filterEQ3_freqPrev },  Reading::number }, // 12
    { "filterEQ3_oct",  FloatParam { &P::filterEQ3_oct, &P::filterEQ3_octPrev },    Reading::number }, // 13
    { "filterEQ3_gain", FloatParam { &P::filterEQ3_gain, &P::filterEQ3_gainPrev },  Reading::number }, // 14
    { "filterLP1_freq", FloatParam { &P::filterLP1_freq, &P::filterLP1_freqPrev },  Reading::number }, // 15
    { "filterLP1_q",    FloatParam { &P::filterLP1_q, &P::filterLP1_qPrev },        Reading::number }, // 16
    { "isDistortion",   BoolParam { &P::isDistortion, &P::isDistortionPrev },       Reading::switchFromNumber }, // 17
    { "distortionVal",  FloatParam { &P::distortionVal, &P::distortionValPrev },    Reading::number }, // 18
};

// The amplifier section. "ampVol" stands twice, on lines 20 and 24, both from the one parameter;
// readers take line 20.
constexpr PresetKey ampKeys[] = {
    { "is_amp_b",       BoolParam { &P::is_amp_b, &P::is_amp_bPrev },               Reading::switchFromNumber }, // 2
    { "driveVal",       FloatParam { &P::driveVal, &P::driveValPrev },              Reading::number }, // 3
    { "ampType",        IntParam { &P::ampType, &P::ampTypePrev },                  Reading::integer }, // 4
    { "cleanVal",       FloatParam { &P::cleanVal, &P::cleanValPrev },              Reading::number }, // 5
    { "is_postEQ",      BoolParam { &P::is_postEQ, &P::is_postEQPrev },             Reading::switchFromNumber }, // 6
    { "filterHP2_freq", FloatParam { &P::filterHP2_freq, &P::filterHP2_freqPrev },  Reading::number }, // 7
    { "filterHP2_q",    FloatParam { &P::filterHP2_q, &P::filterHP2_qPrev },        Reading::number }, // 8
    { "filterEQ4_freq", FloatParam { &P::filterEQ4_freq, &P::filterEQ4_freqPrev },  Reading::number }, // 9
    { "filterEQ4_oct",  FloatParam { &P::filterEQ4_oct, &P::filterEQ4_octPrev },    Reading::number }, // 10
    { "filterEQ4_gain", FloatParam { &P::filterEQ4_gain, &P::filterEQ4_gainPrev },  Reading::number }, // 11
    { "filterEQ5_freq", FloatParam { &P::filterEQ5_freq, &P::filterEQ5_freqPrev },  Reading::number }, // 12
    { "filterEQ5_oct",  FloatParam { &P::filterEQ5_oct, &P::filterEQ5_octPrev },    Reading::number }, // 13
    { "filterEQ5_gain", FloatParam { &P::filterEQ5_gain, &P::filterEQ5_gainPrev },  Reading::number }, // 14
    { "filterEQ6_freq", FloatParam { &P::filterEQ6_freq, &P::filterEQ6_freqPrev },  Reading::number }, // 15
    { "filterEQ6_oct",  FloatParam { &P::filterEQ6_oct, &P::filterEQ6_octPrev },    Reading::number }, // 16
    { "filterEQ6_gain", FloatParam { &P::filterEQ6_gain, &P::filterEQ6_gainPrev },  Reading::number }, // 17
    { "filterLP2_freq", FloatParam { &P::filterLP2_freq, &P::filterLP2_freqPrev },  Reading::number }, // 18
    { "filterLP2_q",    FloatParam { &P::filterLP2_q, &P::filterLP2_qPrev },        Reading::number }, // 19
    { "ampVol",         FloatParam { &P::ampVol, &P::ampVolPrev },                  Reading::number }, // 20
    { "ampReverbS",     FloatParam { &P::ampReverbS, &P::ampReverbSPrev },          Reading::number }, // 21
    { "ampReverbD",     FloatParam { &P::ampReverbD, &P::ampReverbDPrev },          Reading::number }, // 22
    { "ampReverbWet",   FloatParam { &P::ampReverbWet, &P::ampReverbWetPrev },      Reading::number }, // 23
    { "ampVol",         FloatParam { &P::ampVol, &P::ampVolPrev },                  Reading::number }, // 24
};

// The cabinet section: bypass and the equaliser of plain fields.
constexpr PresetKey cabinetKeys[] = {
    { "is_cabinet_b", BoolParam { &P::is_cabinet_b, &P::is_cabinet_bPrev },  Reading::switchFromNumber }, // 2
    { "myHP_f",       FloatField { &P::myHP_f, &P::myHP_fPrev },             Reading::number }, // 3
    { "myHP_q",       FloatField { &P::myHP_q, &P::myHP_qPrev },             Reading::number }, // 4
    { "myLS_f",       FloatField { &P::myLS_f, &P::myLS_fPrev },             Reading::number }, // 5
    { "myLS_q",       FloatField { &P::myLS_q, &P::myLS_qPrev },             Reading::number }, // 6
    { "myLS_g",       FloatField { &P::myLS_g, &P::myLS_gPrev },             Reading::number }, // 7
    { "myEQ01_f",     FloatField { &P::myEQ01_f, &P::myEQ01_fPrev },         Reading::number }, // 8
    { "myEQ01_o",     FloatField { &P::myEQ01_o, &P::myEQ01_oPrev },         Reading::number }, // 9
    { "myEQ01_g",     FloatField { &P::myEQ01_g, &P::myEQ01_gPrev },         Reading::number }, // 10
    { "myEQ02_f",     FloatField { &P::myEQ02_f, &P::myEQ02_fPrev },         Reading::number }, // 11
    { "myEQ02_o",     FloatField { &P::myEQ02_o, &P::myEQ02_oPrev },         Reading::number }, // 12
    { "myEQ02_g",     FloatField { &P::myEQ02_g, &P::myEQ02_gPrev },         Reading::number }, // 13
    { "myEQ03_f",     FloatField { &P::myEQ03_f, &P::myEQ03_fPrev },         Reading::number }, // 14
    { "myEQ03_o",     FloatField { &P::myEQ03_o, &P::myEQ03_oPrev },         Reading::number }, // 15
    { "myEQ03_g",     FloatField { &P::myEQ03_g, &P::myEQ03_gPrev },         Reading::number }, // 16
    { "myEQ04_f",     FloatField { &P::myEQ04_f, &P::myEQ04_fPrev },         Reading::number }, // 17
    { "myEQ04_o",     FloatField { &P::myEQ04_o, &P::myEQ04_oPrev },         Reading::number }, // 18
    { "myEQ04_g",     FloatField { &P::myEQ04_g, &P::myEQ04_gPrev },         Reading::number }, // 19
    { "myEQ05_f",     FloatField { &P::myEQ05_f, &P::myEQ05_fPrev },         Reading::number }, // 20
    { "myEQ05_o",     FloatField { &P::myEQ05_o, &P::myEQ05_oPrev },         Reading::number }, // 21
    { "myEQ05_g",     FloatField { &P::myEQ05_g, &P::myEQ05_gPrev },         Reading::number }, // 22
    { "myEQ06_f",     FloatField { &P::myEQ06_f, &P::myEQ06_fPrev },         Reading::number }, // 23
    { "myEQ06_o",     FloatField { &P::myEQ06_o, &P::myEQ06_oPrev },         Reading::number }, // 24
    { "myEQ06_g",     FloatField { &P::myEQ06_g, &P::myEQ06_gPrev },         Reading::number }, // 25
    { "myEQ07_f",     FloatField { &P::myEQ07_f, &P::myEQ07_fPrev },         Reading::number }, // 26
    { "myEQ07_o",     FloatField { &P::myEQ07_o, &P::myEQ07_oPrev },         Reading::number }, // 27
    { "myEQ07_g",     FloatField { &P::myEQ07_g, &P::myEQ07_gPrev },         Reading::number }, // 28
    { "myEQ08_f",     FloatField { &P::myEQ08_f, &P::myEQ08_fPrev },         Reading::number }, // 29
    { "myEQ08_o",     FloatField { &P::myEQ08_o, &P::myEQ08_oPrev },         Reading::number }, // 30
    { "myEQ08_g",     FloatField { &P::myEQ08_g, &P::myEQ08_gPrev },         Reading::number }, // 31
    { "myEQ09_f",     FloatField { &P::myEQ09_f, &P::myEQ09_fPrev },         Reading::number }, // 32
    { "myEQ09_o",     FloatField { &P::myEQ09_o, &P::myEQ09_oPrev },         Reading::number }, // 33
    { "myEQ09_g",     FloatField { &P::myEQ09_g, &P::myEQ09_gPrev },         Reading::number }, // 34
    { "myEQ10_f",     FloatField { &P::myEQ10_f, &P::myEQ10_fPrev },         Reading::number }, // 35
    { "myEQ10_o",     FloatField { &P::myEQ10_o, &P::myEQ10_oPrev },         Reading::number }, // 36
    { "myEQ10_g",     FloatField { &P::myEQ10_g, &P::myEQ10_gPrev },         Reading::number }, // 37
    { "myHS_f",       FloatField { &P::myHS_f, &P::myHS_fPrev },             Reading::number }, // 38
    { "myHS_q",       FloatField { &P::myHS_q, &P::myHS_qPrev },             Reading::number }, // 39
    { "myHS_g",       FloatField { &P::myHS_g, &P::myHS_gPrev },             Reading::number }, // 40
    { "myLP_f",       FloatField { &P::myLP_f, &P::myLP_fPrev },             Reading::number }, // 41
    { "myLP_q",       FloatField { &P::myLP_q, &P::myLP_qPrev },             Reading::number }, // 42
};

// The effect section: bypass, stereo widening, delay, reverb.
constexpr PresetKey effectKeys[] = {
    { "is_effect_b",  BoolParam { &P::is_effect_b, &P::is_effect_bPrev },    Reading::switchFromNumber }, // 2
    { "is_stereo",    BoolParam { &P::is_stereo, &P::is_stereoPrev },        Reading::switchFromInteger }, // 3
    { "is_delay",     BoolParam { &P::is_delay, &P::is_delayPrev },          Reading::switchFromInteger }, // 4
    { "is_delayLink", BoolParam { &P::is_delayLink, &P::is_delayLinkPrev },  Reading::switchFromInteger }, // 5
    { "delayL",       FloatParam { &P::delayL, &P::delayLPrev },             Reading::number }, // 6
    { "delayR",       FloatParam { &P::delayR, &P::delayRPrev },             Reading::number }, // 7
    { "delayFB",      FloatParam { &P::delayFB, &P::delayFBPrev },           Reading::number }, // 8
    { "delayWet",     FloatParam { &P::delayWet, &P::delayWetPrev },         Reading::number }, // 9
    { "is_reverb",    BoolParam { &P::is_reverb, &P::is_reverbPrev },        Reading::switchFromInteger }, // 10
    { "reverbS",      FloatParam { &P::reverbS, &P::reverbSPrev },           Reading::number }, // 11
    { "reverbW",      FloatParam { &P::reverbW, &P::reverbWPrev },           Reading::number }, // 12
    { "reverbD",      FloatParam { &P::reverbD, &P::reverbDPrev },           Reading::number }, // 13
    { "reverbWet",    FloatParam { &P::reverbWet, &P::reverbWetPrev },       Reading::number }, // 14
};

constexpr size_t firstChainKey = 48; // is_ampAllBypass, line 50
} // namespace

// Returns every row of the main table, 142 keys in writing order, as a span over the array's
// static storage that stays valid for the whole program. Exactly three playing rows carry a follow
// step. guitarType at row 0 goes through changeGuitarType, isChordMode at row 4 raises a
// chord-mode request, and mNumVoices at row 44 rebuilds the voices. The key text "mNumVoices"
// differs from the member mNumVoises it binds; files match on the key text, so that text must stay
// as it is. Playing switches read as integers except noGlasses, noBG and bgIsCat, which read as
// numbers.
KeyTable mainPresetKeys()    { return mainKeys; }
// Returns the last 94 rows of the main table, from is_ampAllBypass at row 48 to reverbWet at row
// 141; subspan(48) on 142 rows leaves 142 - 48 = 94. Inside it the amp rows keep the main order,
// with ampReverbS, ampReverbD and ampReverbWet before a single ampVol. That order differs from the
// amp table, but lookups go by name, so both tables read the same value for each shared key.
KeyTable mainChainKeys()     { return KeyTable (mainKeys).subspan (firstChainKey); }
// Returns the 17 insert rows, with the order, bindings and readings of main rows 49 to 65,
// is_insert_b through distortionVal. Both tables bind the same parameters, so an insert read of a
// main file changes what that file's insert lines hold and nothing else. A text of "0.5" for
// is_insert_b turns it on in either table.
KeyTable insertPresetKeys()  { return insertKeys; }
// Returns the 23 amp rows, which hold 22 distinct keys. ampVol stands at rows 18 and 22, both
// bound to the one parameter, so a written amp file carries its value twice. applyPresetLines
// skips row 22 through appearsEarlier, so the value is read and assigned once per load, at row 18,
// before the amp reverb rows.
KeyTable ampPresetKeys()     { return ampKeys; }
// Returns the 41 cabinet rows: the is_cabinet_b parameter, then 40 plain float fields. These are a
// high-pass pair, a low-shelf triple, ten peak bands of frequency, octave and gain, a high-shelf
// triple and a low-pass pair. Those fields are not host parameters, so a read clamps each value
// through clampPlainField and stores it and its Prev copy directly, not through assignAsLoad.
KeyTable cabinetPresetKeys() { return cabinetKeys; }
// Returns the 13 effect rows. The bypass reads as a number, so "0.5" turns it on. is_stereo,
// is_delay, is_delayLink and is_reverb read as integers, so "0.5" leaves them off. The main
// table's chain rows read these keys the same way.
KeyTable effectPresetKeys()  { return effectKeys; }

// Maps a kind to its table. These spans are the same ones the named getters above return; here
// main always means the full 142 rows, never the chain part.
KeyTable presetKeysOf (PresetKind kind)
{
    // Every PresetKind enumerator returns inside the switch, so control only falls past it for a
    // value that names none of them.
    switch (kind)
    {
        // Returns every main row rather than mainChainKeys, so a walk over this table writes and
        // applies the playing settings as well as the chain.
        case PresetKind::main:    return mainKeys;
        // The insert table leaves out is_ampAllBypass at main row 48; no section table holds that
        // key, so only a main walk writes or reads it.
        case PresetKind::insert:  return insertKeys;
        // The amp table includes its duplicated ampVol row, so writing it always emits 24 lines:
        // the header and 23 key lines.
        case PresetKind::amp:     return ampKeys;
        // 40 of the cabinet table's 41 rows are plain float fields, so a cabinet read assigns only
        // is_cabinet_b through assignAsLoad and stores the rest directly.
        case PresetKind::cabinet: return cabinetKeys;
        // The effect table has 13 rows: 5 switches and 8 float parameters, with no plain fields
        // and no follow steps.
        case PresetKind::effect:  return effectKeys;
    }

    // Reached only for a value outside the five enumerators, such as a kind made by casting an
    // int. The empty span makes presetText write the header line alone, applyPresetLines apply
    // nothing and holdsAnyKey return false, so such a kind changes nothing on the processor.
    return {};
}

static_assert (std::size (mainKeys) == 142);
static_assert (std::size (insertKeys) == 17);
// The count of 23 includes the duplicated ampVol row, so it is one more than the 22 amp keys in
// the main chain (main rows 66 to 87). Removing either ampVol row changes the amp file layout and
// this count together.
static_assert (std::size (ampKeys) == 23);
static_assert (std::size (cabinetKeys) == 41);
static_assert (std::size (effectKeys) == 13);
} // namespace taliq::presets
