/*
 * Finds, once per display tick, which tracked processor values changed since they were last seen,
 * and turns each change into its side effects. Each group's table pairs a value with its Prev
 * copy. trackEdits reads every entry and skips the unchanged ones. For each changed entry it runs
 * the entry's effect, then expires the preset marks of the kinds the group belongs to unless the
 * change is a guitar-type rule's own step, and only then copies the value into Prev. The page
 * functions merge the groups' results into one EditReport, which carries the repaint request and
 * the kinds edited.
 */
#include "editor/EditTracking.h"

#include "editor/ParameterGesture.h"

#include <type_traits>

namespace taliq::editor
{
namespace
{
using P = TaliqAudioProcessor;
using namespace binding;

// The tracked values of each group in the order the refresh compares them.
const std::vector<TrackedValue> playSectionValues {
    { "guitarType",         IntField   { &P::guitarType,         &P::guitarTypePrev },         EditEffect::repaint, RuleOutcome::typeOnePlayedAsTwo },
    { "masterVol",          FloatParam { &P::masterVol,          &P::masterVolPrev } },
    { "downTuning",         IntParam   { &P::downTuning,         &P::downTuningPrev } },
    { "fineTuning",         IntParam   { &P::fineTuning,         &P::fineTuningPrev } },
    { "isChordMode",        BoolField  { &P::isChordMode,        &P::isChordModePrev },        EditEffect::repaint },
    { "isSoLock",           BoolParam  { &P::isSoLock,           &P::isSoLockPrev } },
    { "isAutoRelease",      BoolParam  { &P::isAutoRelease,      &P::isAutoReleasePrev },      EditEffect::autoReleaseOff },
    { "autoReleaseTime",    FloatParam { &P::autoReleaseTime,    &P::autoReleaseTimePrev } },
    { "isAutoReleaseP",     BoolParam  { &P::isAutoReleaseP,     &P::isAutoReleasePPrev },     EditEffect::autoReleasePlusOn },
    { "autoReleasePVelo",   FloatParam { &P::autoReleasePVelo,   &P::autoReleasePVeloPrev } },
    { "isAutoChop",         BoolParam  { &P::isAutoChop,         &P::isAutoChopPrev },         EditEffect::none,    RuleOutcome::autoChopOffAcoustic },
    { "isAutoUnisonBend",   BoolParam  { &P::isAutoUnisonBend,   &P::isAutoUnisonBendPrev } },
    { "pickup",             FloatParam { &P::pickup,             &P::pickupPrev } },
    { "stringNoiseVol",     FloatParam { &P::stringNoiseVol,     &P::stringNoiseVolPrev } },
    { "pbDn",               IntParam   { &P::pbDn,               &P::pbDnPrev } },
    { "pbUp",               IntParam   { &P::pbUp,               &P::pbUpPrev } },
    { "vibVal",             FloatParam { &P::vibVal,             &P::vibValPrev } },
    { "vibNoteVal",         IntParam   { &P::vibNoteVal,         &P::vibNoteValPrev } },
    { "slideOrArming",      IntParam   { &P::slideOrArming,      &P::slideOrArmingPrev } },
    { "bgIsCat",            BoolField  { &P::bgIsCat,            &P::bgIsCatPrev },            EditEffect::repaint },
    { "noBG",               BoolField  { &P::noBG,               &P::noBGPrev },               EditEffect::repaint },
    { "noGlasses",          BoolField  { &P::noGlasses,          &P::noGlassesPrev },          EditEffect::repaint },
    { "is_ampAllBypass",    BoolParam  { &P::is_ampAllBypass,    &P::is_ampAllBypassPrev } },
};

// A change in the insert group expires the marks of both the main and the insert preset kinds (see
// kindsMarkedBy).
const std::vector<TrackedValue> insertValues {
    { "is_insert_b",        BoolParam  { &P::is_insert_b,        &P::is_insert_bPrev } },
    { "is_preEQ",           BoolParam  { &P::is_preEQ,           &P::is_preEQPrev } },
    { "filterLP1_freq",     FloatParam { &P::filterLP1_freq,     &P::filterLP1_freqPrev } },
    { "filterLP1_q",        FloatParam { &P::filterLP1_q,        &P::filterLP1_qPrev } },
    { "filterEQ1_freq",     FloatParam { &P::filterEQ1_freq,     &P::filterEQ1_freqPrev } },
    { "filterEQ1_oct",      FloatParam { &P::filterEQ1_oct,      &P::filterEQ1_octPrev } },
    { "filterEQ1_gain",     FloatParam { &P::filterEQ1_gain,     &P::filterEQ1_gainPrev } },
    { "filterEQ2_freq",     FloatParam { &P::filterEQ2_freq,     &P::filterEQ2_freqPrev } },
    { "filterEQ2_oct",      FloatParam { &P::filterEQ2_oct,      &P::filterEQ2_octPrev } },
    { "filterEQ2_gain",     FloatParam { &P::filterEQ2_gain,     &P::filterEQ2_gainPrev } },
    { "filterEQ3_freq",     FloatParam { &P::filterEQ3_freq,     &P::filterEQ3_freqPrev } },
    { "filterEQ3_oct",      FloatParam { &P::filterEQ3_oct,      &P::filterEQ3_octPrev } },
    { "filterEQ3_gain",     FloatParam { &P::filterEQ3_gain,     &P::filterEQ3_gainPrev } },
    { "filterHP1_freq",     FloatParam { &P::filterHP1_freq,     &P::filterHP1_freqPrev } },
    { "filterHP1_q",        FloatParam { &P::filterHP1_q,        &P::filterHP1_qPrev } },
    { "isDistortion",       BoolParam  { &P::isDistortion,       &P::isDistortionPrev } },
    { "distortionVal",      FloatParam { &P::distortionVal,      &P::distortionValPrev } },
};

// A change in the amp group expires the marks of the main and the amp preset kinds.
const std::vector<TrackedValue> ampValues {
    { "is_amp_b",           BoolParam  { &P::is_amp_b,           &P::is_amp_bPrev } },
    { "ampType",            IntParam   { &P::ampType,            &P::ampTypePrev } },
    { "driveVal",           FloatParam { &P::driveVal,           &P::driveValPrev } },
    { "cleanVal",           FloatParam { &P::cleanVal,           &P::cleanValPrev } },
    { "is_postEQ",          BoolParam  { &P::is_postEQ,          &P::is_postEQPrev } },
    { "filterLP2_freq",     FloatParam { &P::filterLP2_freq,     &P::filterLP2_freqPrev } },
    { "filterLP2_q",        FloatParam { &P::filterLP2_q,        &P::filterLP2_qPrev } },
    { "filterEQ4_freq",     FloatParam { &P::filterEQ4_freq,     &P::filterEQ4_freqPrev } },
    { "filterEQ4_oct",      FloatParam { &P::filterEQ4_oct,      &P::filterEQ4_octPrev } },
    { "filterEQ4_gain",     FloatParam { &P::filterEQ4_gain,     &P::filterEQ4_gainPrev } },
    { "filterEQ5_freq",     FloatParam { &P::filterEQ5_freq,     &P::filterEQ5_freqPrev } },
    { "filterEQ5_oct",      FloatParam { &P::filterEQ5_oct,      &P::filterEQ5_octPrev } },
    { "filterEQ5_gain",     FloatParam { &P::filterEQ5_gain,     &P::filterEQ5_gainPrev } },
    { "filterEQ6_freq",     FloatParam { &P::filterEQ6_freq,     &P::filterEQ6_freqPrev } },
    { "filterEQ6_oct",      FloatParam { &P::filterEQ6_oct,      &P::filterEQ6_octPrev } },
    { "filterEQ6_gain",     FloatParam { &P::filterEQ6_gain,     &P::filterEQ6_gainPrev } },
    { "filterHP2_freq",     FloatParam { &P::filterHP2_freq,     &P::filterHP2_freqPrev } },
    { "filterHP2_q",        FloatParam { &P::filterHP2_q,        &P::filterHP2_qPrev } },
    { "ampReverbS",         FloatParam { &P::ampReverbS,         &P::ampReverbSPrev } },
    { "ampReverbD",         FloatParam { &P::ampReverbD,         &P::ampReverbDPrev } },
    { "ampReverbWet",       FloatParam { &P::ampReverbWet,       &P::ampReverbWetPrev } },
    { "ampVol",             FloatParam { &P::ampVol,             &P::ampVolPrev } },
};

// The cabinet values are plain processor members, not parameter pointers, so they bind as
// FloatField and are read with get() on the member itself. Each change expires the main and
// cabinet marks.
const std::vector<TrackedValue> cabinetValues {
    { "is_cabinet_b",       BoolParam  { &P::is_cabinet_b,       &P::is_cabinet_bPrev } },
    { "myHP_f",             FloatField { &P::myHP_f,             &P::myHP_fPrev } },
    { "myHP_q",             FloatField { &P::myHP_q,             &P::myHP_qPrev } },
    { "myLS_f",             FloatField { &P::myLS_f,             &P::myLS_fPrev } },
    { "myLS_q",             FloatField { &P::myLS_q,             &P::myLS_qPrev } },
    { "myLS_g",             FloatField { &P::myLS_g,             &P::myLS_gPrev } },
    { "myEQ01_f",           FloatField { &P::myEQ01_f,           &P::myEQ01_fPrev } },
    { "myEQ01_o",           FloatField { &P::myEQ01_o,           &P::myEQ01_oPrev } },
    { "myEQ01_g",           FloatField { &P::myEQ01_g,           &P::myEQ01_gPrev } },
    { "myEQ02_f",           FloatField { &P::myEQ02_f,           &P::myEQ02_fPrev } },
    { "myEQ02_o",           FloatField { &P::myEQ02_o,           &P::myEQ02_oPrev } },
    { "myEQ02_g",           FloatField { &P::myEQ02_g,           &P::myEQ02_gPrev } },
    { "myEQ03_f",           FloatField { &P::myEQ03_f,           &P::myEQ03_fPrev } },
    { "myEQ03_o",           FloatField { &P::myEQ03_o,           &P::myEQ03_oPrev } },
    { "myEQ03_g",           FloatField { &P::myEQ03_g,           &P::myEQ03_gPrev } },
    { "myEQ04_f",           FloatField { &P::myEQ04_f,           &P::myEQ04_fPrev } },
    { "myEQ04_o",           FloatField { &P::myEQ04_o,           &P::myEQ04_oPrev } },
    { "myEQ04_g",           FloatField { &P::myEQ04_g,           &P::myEQ04_gPrev } },
    { "myEQ05_f",           FloatField { &P::myEQ05_f,           &P::myEQ05_fPrev } },
    { "myEQ05_o",           FloatField { &P::myEQ05_o,           &P::myEQ05_oPrev } },
    { "myEQ05_g",           FloatField { &P::myEQ05_g,           &P::myEQ05_gPrev } },
    { "myEQ06_f",           FloatField { &P::myEQ06_f,           &P::myEQ06_fPrev } },
    { "myEQ06_o",           FloatField { &P::myEQ06_o,           &P::myEQ06_oPrev } },
    { "myEQ06_g",           FloatField { &P::myEQ06_g,           &P::myEQ06_gPrev } },
    { "myEQ07_f",           FloatField { &P::myEQ07_f,           &P::myEQ07_fPrev } },
    { "myEQ07_o",           FloatField { &P::myEQ07_o,           &P::myEQ07_oPrev } },
    { "myEQ07_g",           FloatField { &P::myEQ07_g,           &P::myEQ07_gPrev } },
    { "myEQ08_f",           FloatField { &P::myEQ08_f,           &P::myEQ08_fPrev } },
    { "myEQ08_o",           FloatField { &P::myEQ08_o,           &P::myEQ08_oPrev } },
    { "myEQ08_g",           FloatField { &P::myEQ08_g,           &P::myEQ08_gPrev } },
    { "myEQ09_f",           FloatField { &P::myEQ09_f,           &P::myEQ09_fPrev } },
    { "myEQ09_o",           FloatField { &P::myEQ09_o,           &P::myEQ09_oPrev } },
    { "myEQ09_g",           FloatField { &P::myEQ09_g,           &P::myEQ09_gPrev } },
    { "myEQ10_f",           FloatField { &P::myEQ10_f,           &P::myEQ10_fPrev } },
    { "myEQ10_o",           FloatField { &P::myEQ10_o,           &P::myEQ10_oPrev } },
    { "myEQ10_g",           FloatField { &P::myEQ10_g,           &P::myEQ10_gPrev } },
    { "myHS_f",             FloatField { &P::myHS_f,             &P::myHS_fPrev } },
    { "myHS_q",             FloatField { &P::myHS_q,             &P::myHS_qPrev } },
    { "myHS_g",             FloatField { &P::myHS_g,             &P::myHS_gPrev } },
    { "myLP_f",             FloatField { &P::myLP_f,             &P::myLP_fPrev } },
    { "myLP_q",             FloatField { &P::myLP_q,             &P::myLP_qPrev } },
};

// A change in the effect group expires the marks of the main and the effect preset kinds.
const std::vector<TrackedValue> effectValues {
    { "is_effect_b",        BoolParam  { &P::is_effect_b,        &P::is_effect_bPrev } },
    { "is_stereo",          BoolParam  { &P::is_stereo,          &P::is_stereoPrev } },
    { "is_delay",           BoolParam  { &P::is_delay,           &P::is_delayPrev } },
    { "is_delayLink",       BoolParam  { &P::is_delayLink,       &P::is_delayLinkPrev } },
    { "delayL",             FloatParam { &P::delayL,             &P::delayLPrev } },
    { "delayR",             FloatParam { &P::delayR,             &P::delayRPrev } },
    { "delayFB",            FloatParam { &P::delayFB,            &P::delayFBPrev } },
    { "delayWet",           FloatParam { &P::delayWet,           &P::delayWetPrev } },
    { "is_reverb",          BoolParam  { &P::is_reverb,          &P::is_reverbPrev } },
    { "reverbS",            FloatParam { &P::reverbS,            &P::reverbSPrev } },
    { "reverbW",            FloatParam { &P::reverbW,            &P::reverbWPrev } },
    { "reverbD",            FloatParam { &P::reverbD,            &P::reverbDPrev } },
    { "reverbWet",          FloatParam { &P::reverbWet,          &P::reverbWetPrev } },
};

// Setting-page changes expire only the main kind's marks. The Harmonic entries hold no member
// pointers: read and movePrev index harmonicsVol and harmonicsVolPrev by the stored number, here 1
// to 8.
const std::vector<TrackedValue> settingPageValues {
    { "myChannelNum",           IntField   { &P::myChannelNum,           &P::myChannelNumPrev } },
    { "harmonicsVol1",          Harmonic   { 1 } },
    { "harmonicsVol2",          Harmonic   { 2 } },
    { "harmonicsVol3",          Harmonic   { 3 } },
    { "harmonicsVol4",          Harmonic   { 4 } },
    { "harmonicsVol5",          Harmonic   { 5 } },
    { "harmonicsVol6",          Harmonic   { 6 } },
    { "harmonicsVol7",          Harmonic   { 7 } },
    { "harmonicsVol8",          Harmonic   { 8 } },
    { "humanizerSound",         FloatParam { &P::humanizerSound,         &P::humanizerSoundPrev } },
    { "humanizerOffSet",        FloatParam { &P::humanizerOffSet,        &P::humanizerOffSetPrev } },
    { "pickNoiseVolume",        FloatParam { &P::pickNoiseVolume,        &P::pickNoiseVolumePrev } },
    { "pickingStrength",        FloatParam { &P::pickingStrength,        &P::pickingStrengthPrev } },
    { "legatoSampleOffSetP",    FloatParam { &P::legatoSampleOffSetP,    &P::legatoSampleOffSetPPrev } },
    { "legatoSampleOffSetH",    FloatParam { &P::legatoSampleOffSetH,    &P::legatoSampleOffSetHPrev } },
    { "strummingNoiseVol",      FloatParam { &P::strummingNoiseVol,      &P::strummingNoiseVolPrev } },
    { "resonanceVol",           FloatParam { &P::resonanceVol,           &P::resonanceVolPrev } },
    { "sustainOffSet",          FloatParam { &P::sustainOffSet,          &P::sustainOffSetPrev } },
    { "muteOffSet",             FloatParam { &P::muteOffSet,             &P::muteOffSetPrev } },
    { "brightness",             FloatParam { &P::brightness,             &P::brightnessPrev } },
    { "chordMuteSampleRelease", FloatParam { &P::chordMuteSampleRelease, &P::chordMuteSampleReleasePrev } },
    { "soloMuteSampleRelease",  FloatParam { &P::soloMuteSampleRelease,  &P::soloMuteSampleReleasePrev } },
    { "apTempo",                FloatParam { &P::apTempo,                &P::apTempoPrev } },
    { "apNote",                 IntParam   { &P::apNote,                 &P::apNotePrev } },
    { "soundQuality",           IntParam   { &P::soundQuality,           &P::soundQualityPrev } },
    { "mNumVoises",             IntField   { &P::mNumVoises,             &P::mNumVoisesPrev } },
};

// Float values differ when unequal or either is not a number.
bool floatsDiffer (float value, float prev) noexcept
{
    // NaN compares unequal to everything, itself included. A value that is NaN therefore reads as
    // changed on every tick, because movePrev stores NaN and the next comparison fails again. Its
    // effect then runs each tick and the marks keep expiring until it becomes a number.
    return ! (value == prev);
}

template <typename Value, typename Prev>
bool differsFrom (Value value, const Prev& prev) noexcept
{
    // The comparison is chosen at compile time: floats go through floatsDiffer, while ints and
    // bools use !=.
    if constexpr (std::is_floating_point_v<Value>)
        return floatsDiffer (value, prev);
    else
        return value != prev;
}

// A tracked value as the tick sees it: whether it differs from its Prev copy, and whether it is
// on (for the bool values). The Prev copy moves only after the value's effect has run.
struct BoundValue
{
    // True when the current value no longer equals its Prev copy.
    bool differs;
    // The current value converted to bool, so it is true for any nonzero int or float. The
    // Harmonic case always reports false. Only the auto-release effects, which sit on bool
    // entries, look at it.
    bool isOn;
};

BoundValue read (P& p, const TrackedBinding& b)
{
    // The lambda dispatches on the binding's alternative. A harmonic goes through the processor's
    // harmonic arrays, a parameter binding dereferences its parameter pointer, and a field binding
    // calls get() on the member itself.
    return std::visit ([&p] (const auto& bound) -> BoundValue
    {
        using B = std::decay_t<decltype (bound)>;

        if constexpr (std::is_same_v<B, Harmonic>)
        {
            const float value = p.harmonicsVol[bound.number]->get();
            return { differsFrom (value, p.harmonicsVolPrev[bound.number]), false };
        }
        else if constexpr (std::is_same_v<B, FloatParam> || std::is_same_v<B, IntParam> || std::is_same_v<B, BoolParam>)
        {
            // Parameter bindings hold a pointer-to-member whose target is itself a pointer, hence
            // the double dereference.
            const auto value = (p.*bound.param)->get();
            return { differsFrom (value, p.*bound.prev), (bool) value };
        }
        else
        {
            const auto value = (p.*bound.field).get();
            return { differsFrom (value, p.*bound.prev), (bool) value };
        }
    }, b);
}

void movePrev (P& p, const TrackedBinding& b)
{
    // This mirrors read branch for branch, so each Prev copy is written through the same path it
    // was compared through.
    std::visit ([&p] (const auto& bound)
    {
        using B = std::decay_t<decltype (bound)>;

        // The value is read again here instead of reusing what read saw, so Prev takes whatever
        // the value holds at this moment.
        if constexpr (std::is_same_v<B, Harmonic>)
            p.harmonicsVolPrev[bound.number] = p.harmonicsVol[bound.number]->get();
        else if constexpr (std::is_same_v<B, FloatParam> || std::is_same_v<B, IntParam> || std::is_same_v<B, BoolParam>)
            p.*bound.prev = (p.*bound.param)->get();
        else
            p.*bound.prev = (p.*bound.field).get();
    }, b);
}

// The coupling of the two auto-release switches: Auto Release Plus never stays on without Auto
// Release, whichever of them the host, a preset or the window changed.
void runEffect (P& p, EditEffect effect, bool nowOn, EditReport& report)
{
    switch (effect)
    {
        case EditEffect::repaint:
            report.needsRepaint = true;
            break;

        // This case only runs because isAutoRelease differs from its Prev. nowOn false means it
        // has just gone off, so Plus is forced off with it. Turning Auto Release on leaves Plus as
        // it was.
        case EditEffect::autoReleaseOff:
            if (! nowOn)
                writeFromControl (*p.isAutoReleaseP, false);
            break;

        // Turning Plus on forces Auto Release on. Turning Plus off leaves Auto Release alone.
        case EditEffect::autoReleasePlusOn:
            if (nowOn)
                writeFromControl (*p.isAutoRelease, true);
            break;

        case EditEffect::none:
            break;
    }
}

// Whether the change from the Prev copy to the value is what the guitar-type rules do to it. Only
// a load or a state restore leaves a Prev copy there (type 1, or Auto Chop on for an acoustic
// guitar): the window sets neither, and a host turning Auto Chop on was an edit when it came.
// "Electric" chosen at type 1 takes the step the next block would take anyway.
bool isRuleOutcome (const P& p, RuleOutcome outcome) noexcept
{
    switch (outcome)
    {
        case RuleOutcome::typeOnePlayedAsTwo:
            // For example, if Prev is 1 and the value now equals what type 1 is played as, this
            // step is not counted as an edit and the preset marks stay.
            return p.guitarTypePrev == 1 && p.guitarType.get() == P::guitarTypeAsPlayed (1);

        case RuleOutcome::autoChopOffAcoustic:
            // This is true only when Auto Chop went from on to off while the current type is
            // acoustic or classical. The same switch turned off on any other type counts as an
            // edit.
            return p.isAutoChopPrev && ! p.isAutoChop->get() && P::isAcousticOrClassical (p.guitarType.get());

        case RuleOutcome::none:
            break;
    }

    // Only RuleOutcome::none reaches this point, so an entry without a rule outcome always counts
    // as an edit.
    return false;
}
} // namespace

//==============================================================================
const std::array<PresetKindFields, 5> presetKinds { {
    { &P::nowPresetName,        &P::presetSampleButtonNum,        &P::presetQuickButtonNum,        &P::presetNameNum },
    { &P::nowPresetInsertName,  &P::presetInsertSampleButtonNum,  &P::presetInsertQuickButtonNum,  &P::presetInsertNameNum },
    { &P::nowPresetAmpName,     &P::presetAmpSampleButtonNum,     &P::presetAmpQuickButtonNum,     &P::presetAmpNameNum },
    { &P::nowPresetCabinetName, &P::presetCabinetSampleButtonNum, &P::presetCabinetQuickButtonNum, &P::presetCabinetNameNum },
    { &P::nowPresetEffectName,  &P::presetEffectSampleButtonNum,  &P::presetEffectQuickButtonNum,  &P::presetEffectNameNum },
} };

// Bit n of kinds selects presetKinds[n], so each kind bit a caller passes must equal 1 shifted by
// that kind's index. For example, bits 0 and 2 clear main and amp. Bits beyond the fifth are
// ignored, and writing -1 again is harmless, so repeated calls leave the same result.
void expireSlotMarks (TaliqAudioProcessor& processor, uint32_t kinds)
{
    for (size_t kind = 0; kind < presetKinds.size(); ++kind)
    {
        if ((kinds & (1u << kind)) == 0)
            continue;

        const auto& fields = presetKinds[kind];
        // All three numbers go to -1 together, so the slot marker and the edited style of the name
        // are dropped at once.
        processor.*fields.sampleSlot = -1;
        processor.*fields.quickSlot = -1;
        processor.*fields.nameNumber = -1;
    }
}

const std::vector<TrackedValue>& trackedValues (TrackedGroup group)
{
    // settingPage breaks out to the final return, which is also what any unlisted enum value gets.
    switch (group)
    {
        case TrackedGroup::playSection: return playSectionValues;
        case TrackedGroup::insert:      return insertValues;
        case TrackedGroup::amp:         return ampValues;
        case TrackedGroup::cabinet:     return cabinetValues;
        case TrackedGroup::effect:      return effectValues;
        case TrackedGroup::settingPage: break;
    }

    return settingPageValues;
}

// Every group includes the main kind, so any tracked edit expires the main preset's marks along
// with the group's own kind. playSection and settingPage have no kind of their own and mark main
// alone.
uint32_t kindsMarkedBy (TrackedGroup group) noexcept
{
    switch (group)
    {
        case TrackedGroup::insert:  return mainKindBit | insertKindBit;
        case TrackedGroup::amp:     return mainKindBit | ampKindBit;
        case TrackedGroup::cabinet: return mainKindBit | cabinetKindBit;
        case TrackedGroup::effect:  return mainKindBit | effectKindBit;
        case TrackedGroup::playSection:
        case TrackedGroup::settingPage: break;
    }

    return mainKindBit;
}

EditReport trackEdits (TaliqAudioProcessor& processor, TrackedGroup group)
{
    EditReport report;
    // This is computed once per group, so every changed entry expires the same set of kinds.
    const auto kinds = kindsMarkedBy (group);

    for (const auto& tracked : trackedValues (group))
    {
        const auto value = read (processor, tracked.binding);

        if (! value.differs)
            continue;

        // The effect runs before the rule check and before Prev moves, using the on-state read
        // above. A switch that the effect writes is compared against its own Prev wherever it
        // stands in the table.
        runEffect (processor, tracked.effect, value.isOn, report);

        // A rule's own step skips only the expiry and the edit report. Its effect has already run
        // and its Prev still moves below, so the step is not seen again on the next tick.
        if (! isRuleOutcome (processor, tracked.ruleOutcome))
        {
            expireSlotMarks (processor, kinds);
            report.kindsEdited |= kinds;
        }

        // This must come last, because isRuleOutcome reads guitarTypePrev and isAutoChopPrev and
        // needs them to still hold the old values.
        movePrev (processor, tracked.binding);
    }

    return report;
}

// The five main-page groups run in this fixed order, and each group's report is merged into one
// with EditReport's |= operator.
EditReport trackMainPageEdits (TaliqAudioProcessor& processor)
{
    EditReport report;

    for (auto group : { TrackedGroup::playSection, TrackedGroup::insert, TrackedGroup::amp,
                        TrackedGroup::cabinet, TrackedGroup::effect })
        report |= trackEdits (processor, group);

    return report;
}

EditReport trackSettingPageEdits (TaliqAudioProcessor& processor)
{
    // The setting page has a single group, so its report comes straight from trackEdits and marks
    // at most the main kind.
    return trackEdits (processor, TrackedGroup::settingPage);
}
} // namespace taliq::editor
