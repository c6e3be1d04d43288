#pragma once

#include "processor/SettingBindings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <optional>
#include <span>
#include <variant>

class TaliqAudioProcessor;

// The one text format of every preset kind (main, insert, amp, cabinet, effect): a header line
// that readers never look at, then one key=value line per key of the kind, in the kind's fixed
// order, every line ending in "\n". Each kind is a table of keys (PresetKeys.h); writing and
// reading walk that table, so the rules below hold for every kind alike.
namespace taliq::presets
{
using P = TaliqAudioProcessor;

inline constexpr const char* headerLine = "***** Do not rewrite this file! *****";

// How a value text is read back.
enum class Reading
{
    number,            // the decimal number at the start of the text; none gives 0
    integer,           // as atoi reads it: 2.9 gives 2, no digits give 0
    switchFromInteger, // on when the integer reading is not 0 (0.9 is off)
    switchFromNumber   // on when the number reading is not 0 (0.5 is on)
};

// What a key holds: a host parameter with its Prev copy, or a plain processor field with its
// Prev copy. Parameters are written from their current value (number, integer, "1"/"0") and
// assigned through their own assignment, which clamps, snaps and tells the host.
using settings::FloatParam;
using settings::IntParam;
using settings::BoolParam;
using settings::Harmonic;

// Plain fields keep what is read, held to the range the rest of the instrument accepts.
// `follow` names the step the instrument needs after a change of the field.
enum class Follow { store, guitarTypeChange, voiceRebuild, chordModeChange };

struct IntField   { Shared<int32_t> P::* field; int32_t P::* prev; Follow follow = Follow::store; };
struct BoolField  { Shared<bool> P::* field; bool P::* prev; Follow follow = Follow::store; }; // default off
using settings::FloatField; // held to its control's range

using Binding = std::variant<FloatParam, IntParam, BoolParam, Harmonic, IntField, BoolField, FloatField>;

struct PresetKey
{
    const char* name;
    Binding binding;
    Reading reading;
};

using KeyTable = std::span<const PresetKey>;

//==============================================================================
// A float written as a stream prints a double with default flags, precision 6 and the classic
// locale: at most six significant digits, no trailing zeros, exponent form below 1e-4 and from
// 1e6 on (0.7, 20000, 1e-05, 1.23457e+06). Never depends on the host's locale.
juce::String numberText (double value);

// The header and every key's line, in the table's order.
juce::String presetText (const P& processor, KeyTable keys);

// Applies every key of the table found in the lines (the first line is the header and never
// read); a key without a line keeps its value and its Prev copy. A key standing twice in the
// table is read once, at its first row.
void applyPresetLines (P& processor, const juce::StringArray& lines, KeyTable keys);

// Whether the lines hold a line of at least one key of the table where applyPresetLines looks:
// lines without one change nothing when they are applied.
bool holdsAnyKey (const juce::StringArray& lines, KeyTable keys);

// The value one key's text reads as for its binding, before it is applied: a number that is not
// finite ("nan", "inf") reads as the setting's default; a plain int field outside its range
// reads as its default, a plain float field is clamped into its control's range.
double readValue (const P& processor, const PresetKey& key, const juce::String& valueText);

// The range a plain int field holds, the one the host state holds it to, and its default.
struct FieldLimits { int32_t lowest, highest, fallback; };
std::optional<FieldLimits> limitsOf (Shared<int32_t> P::* field);
} // namespace taliq::presets
