#pragma once

#include "presets/PresetFormat.h"
#include "processor/PluginProcessor.h"

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

// Edit tracking: a preset kind stays marked (its name in plain bold, a green marker behind its
// slot button) until one of its settings changes by any path but a load. Every tracked value has
// a Prev copy that loads and state restore write together with the value; the display refresh
// compares the two, clears the marks of the main preset and of the section the value belongs to
// on a difference, and lets the Prev copy take the value, so each change is counted once.
// Message thread only.
namespace taliq::editor
{
// Preset kinds as bits, in their numbering 0 main, 1 insert, 2 amp, 3 cabinet, 4 effect.
enum PresetKindBit : uint32_t
{
    mainKindBit    = 1u << 0,
    insertKindBit  = 1u << 1,
    ampKindBit     = 1u << 2,
    cabinetKindBit = 1u << 3,
    effectKindBit  = 1u << 4
};

// The bookkeeping of one preset kind in the processor.
struct PresetKindFields
{
    juce::String TaliqAudioProcessor::* name;
    int32_t TaliqAudioProcessor::* sampleSlot;
    int32_t TaliqAudioProcessor::* quickSlot;
    int32_t TaliqAudioProcessor::* nameNumber;
};

// Indexed by kind number.
extern const std::array<PresetKindFields, 5> presetKinds;

// Sets the sample slot, quick slot and name number of every kind in the mask to -1: the kind
// shows its name in bold italic and no marker from the next tick on.
void expireSlotMarks (TaliqAudioProcessor& processor, uint32_t kinds);

//==============================================================================
// A tracked value is bound to the processor as its preset key is: the value and its Prev copy.
namespace binding = taliq::presets;
using TrackedBinding = presets::Binding;

// What else a detected change does, before the marks are cleared.
enum class EditEffect
{
    none,
    repaint,            // the window's background or layout depends on the value
    autoReleaseOff,     // isAutoRelease turned off takes isAutoReleaseP off too
    autoReleasePlusOn   // isAutoReleaseP turned on takes isAutoRelease on too
};

// A change that the audio thread's guitar-type rules make of what a load or a state restore left
// finishes the load: it is no edit. The value's Prev copy, written by the load, tells it apart.
enum class RuleOutcome
{
    none,
    typeOnePlayedAsTwo,      // guitarType 1 becomes 2
    autoChopOffAcoustic      // isAutoChop turned off for an acoustic or classical guitar
};

struct TrackedValue
{
    const char* name;
    TrackedBinding binding;
    EditEffect effect = EditEffect::none;
    RuleOutcome ruleOutcome = RuleOutcome::none;
};

// The groups in the order the refresh sets their controls: the main page's five, then the
// setting page.
enum class TrackedGroup
{
    playSection,
    insert,
    amp,
    cabinet,
    effect,
    settingPage
};

// The group's values in comparison order, and the kinds whose marks a change clears.
const std::vector<TrackedValue>& trackedValues (TrackedGroup group);
uint32_t kindsMarkedBy (TrackedGroup group) noexcept;

struct EditReport
{
    uint32_t kindsEdited = 0;   // kinds whose marks were cleared
    bool needsRepaint = false;  // a value the whole window's look depends on changed

    EditReport& operator|= (const EditReport& other) noexcept
    {
        kindsEdited |= other.kindsEdited;
        needsRepaint = needsRepaint || other.needsRepaint;
        return *this;
    }
};

// Compares each value of the group with its Prev copy, in order; on a difference runs the value's
// effect, clears the marks of the group's kinds (unless the guitar-type rules made the change) and
// sets the Prev copy to the value. Float values differ when unequal or either is not a number; int
// parameters compare by their integer value.
EditReport trackEdits (TaliqAudioProcessor& processor, TrackedGroup group);

// The five main-page groups in order, or the setting page's one: only the page shown is tracked.
EditReport trackMainPageEdits (TaliqAudioProcessor& processor);
EditReport trackSettingPageEdits (TaliqAudioProcessor& processor);
} // namespace taliq::editor
