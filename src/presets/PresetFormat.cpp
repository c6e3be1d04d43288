/*
 * Turns a key table into preset text and applies preset lines back onto the processor. presetText
 * visits each key's binding to print its current value. applyPresetLines looks each key up by
 * name, readValue turns the text into a number under fallback and range rules, and an apply
 * overload assigns it along with its Prev copy. std::visit picks the overloads, so host parameters
 * go through assignAsLoad while plain fields are stored directly or through the processor's change
 * paths.
 */
#include "presets/PresetFormat.h"

#include "platform/Platform.h"
#include "processor/PluginProcessor.h"
#include "presets/KeyValueText.h"
#include "processor/PlainFieldRanges.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace taliq::presets
{
namespace
{
    // The range of each plain int field together with its default: guitar type falls back to 2,
    // channel to 1 and voice count to 4.
    const FieldLimits guitarTypeLimits { guitarTypeRange.lowest, guitarTypeRange.highest, 2 };
    const FieldLimits channelLimits { channelRange.lowest, channelRange.highest, 1 };
    const FieldLimits voiceCountLimits { voiceCountRange.lowest, voiceCountRange.highest, 4 };

    // The plain value a parameter's default stands for.
    double defaultOf (const juce::RangedAudioParameter& param)
    {
        // getDefaultValue is normalised to 0..1, and convertFrom0to1 maps it back to the plain
        // value a file holds.
        return (double) param.convertFrom0to1 (param.getDefaultValue());
    }

    // A number text read as the reading says, with a non-finite number (also one too large for
    // a float) taken as `fallback`.
    double read (Reading reading, const juce::String& text, double fallback)
    {
        switch (reading)
        {
            case Reading::integer:
                // Integer readings return straight from textToInt and never reach the finiteness
                // check below.
                return (double) platform::textToInt (text);

            case Reading::switchFromInteger:
                return platform::textToInt (text) != 0 ? 1.0 : 0.0;

            case Reading::number:
            case Reading::switchFromNumber:
                break;
        }

        // The value is narrowed to float before the check, so a text such as "1e39", finite as a
        // double, becomes infinity and yields the fallback.
        const auto number = (float) text.getDoubleValue();

        if (! std::isfinite (number))
            return fallback;

        if (reading == Reading::switchFromNumber)
            return number != 0.0f ? 1.0 : 0.0;

        return (double) number;
    }

    //==========================================================================
    juce::String valueText (const P& p, const FloatParam& b)  { return numberText ((p.*b.param)->get()); }
    juce::String valueText (const P& p, const IntParam& b)    { return juce::String ((p.*b.param)->get()); }
    juce::String valueText (const P& p, const BoolParam& b)   { return (p.*b.param)->get() ? "1" : "0"; }
    juce::String valueText (const P& p, const Harmonic& b)    { return numberText (p.harmonicsVol[b.number]->get()); }
    juce::String valueText (const P& p, const IntField& b)    { return juce::String ((p.*b.field).get()); }
    juce::String valueText (const P& p, const BoolField& b)   { return (p.*b.field).get() ? "1" : "0"; }
    juce::String valueText (const P& p, const FloatField& b)  { return numberText ((p.*b.field).get()); }

    //==========================================================================
    // The value a setting takes for a text that reads as no finite number.
    double fallbackOf (const P& p, const char*, const FloatParam& b) { return defaultOf (*(p.*b.param)); }
    double fallbackOf (const P& p, const char*, const IntParam& b)   { return defaultOf (*(p.*b.param)); }
    double fallbackOf (const P& p, const char*, const BoolParam& b)  { return defaultOf (*(p.*b.param)); }
    double fallbackOf (const P& p, const char*, const Harmonic& b)   { return defaultOf (*p.harmonicsVol[b.number]); }
    // A plain switch whose text is unreadable reads as off.
    double fallbackOf (const P&, const char*, const BoolField&)      { return 0.0; }

    double fallbackOf (const P&, const char* name, const FloatField&)
    {
        const auto* range = plainFieldRangeFor (name);
        return range != nullptr ? range->reset : 0.0;
    }

    double fallbackOf (const P&, const char*, const IntField& b)
    {
        // Only the three fields that limitsOf knows have a default; any other int field falls back
        // to 0.
        const auto limits = limitsOf (b.field);
        return limits.has_value() ? limits->fallback : 0.0;
    }

    //==========================================================================
    // Parameters are assigned as a load assigns them (TaliqAudioProcessor::assignAsLoad). The
    // Prev copy then takes the value as it landed, so the editor sees a load, not an edit.
    void apply (P& p, const FloatParam& b, double value)
    {
        auto& param = *(p.*b.param);
        // The double is narrowed to float here; readValue has already replaced non-finite numbers.
        p.assignAsLoad (param, (float) value);
        p.*b.prev = param.get();
    }

    void apply (P& p, const IntParam& b, double value)
    {
        auto& param = *(p.*b.param);
        p.assignAsLoad (param, (int) value);
        p.*b.prev = param.get();
    }

    void apply (P& p, const BoolParam& b, double value)
    {
        auto& param = *(p.*b.param);
        p.assignAsLoad (param, value != 0.0);
        p.*b.prev = param.get();
    }

    void apply (P& p, const Harmonic& b, double value)
    {
        auto& param = *p.harmonicsVol[b.number];
        p.assignAsLoad (param, (float) value);
        p.harmonicsVolPrev[b.number] = param.get();
    }

    // A new guitar type and a new voice count take the paths the window takes, which the audio
    // thread already honours: the type's filter resets happen at the next block, the voices are
    // rebuilt behind the rebuilding flag.
    void apply (P& p, const IntField& b, double value)
    {
        const auto newValue = (int32_t) value;
        const auto changed = (p.*b.field).get() != newValue;

        // A guitar-type key whose value did not change is stored plainly. A voice-count key calls
        // changeVoiceCount even when its value is unchanged.
        if (changed && b.follow == Follow::guitarTypeChange)
            p.changeGuitarType (newValue);
        else if (b.follow == Follow::voiceRebuild)
            p.changeVoiceCount (newValue);
        else
            p.*b.field = newValue;

        // Prev takes the read value on every path, including the unchanged one.
        p.*b.prev = newValue;
    }

    // Chord mode switched by a preset gets the resets of entering or leaving it, carried out by
    // the audio thread at its next block, as when the window's button switches it.
    void apply (P& p, const BoolField& b, double value)
    {
        const bool on = value != 0.0;
        const bool changed = (p.*b.field).get() != on;

        p.*b.field = on;
        p.*b.prev = on;

        // A request is raised only when the state flips; reading the value the field already has
        // raises nothing.
        if (changed && b.follow == Follow::chordModeChange)
            p.raiseEditorRequests (on ? P::enterChordModeRequest : P::leaveChordModeRequest);
    }

    void apply (P& p, const FloatField& b, double value)
    {
        p.*b.field = (float) value;
        p.*b.prev = (float) value;
    }

    // Scans the earlier rows linearly, comparing name text. In the amp table the second "ampVol"
    // row finds the first and is skipped.
    bool appearsEarlier (KeyTable keys, size_t row)
    {
        for (size_t i = 0; i < row; ++i)
            if (juce::String (keys[i].name) == keys[row].name)
                return true;

        return false;
    }
} // namespace

//==============================================================================
juce::String numberText (double value)
{
    char buffer[32];
    // Uses general form with precision 6. A float 0.1f, widened to 0.100000001490116, prints as
    // "0.1". The 32 characters hold any result at this precision.
    const auto result = std::to_chars (std::begin (buffer), std::end (buffer), value, std::chars_format::general, 6);
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}

juce::String presetText (const P& processor, KeyTable keys)
{
    // The header comes first, so the first key lands on the file's second line.
    juce::String text (headerLine);
    text << "\n";

    // Rows are written in table order, duplicates included, so the amp table writes "ampVol"
    // twice.
    for (const auto& key : keys)
        text << key.name << "=" << std::visit ([&] (const auto& b) { return valueText (processor, b); }, key.binding) << "\n";

    return text;
}

double readValue (const P& processor, const PresetKey& key, const juce::String& valueText)
{
    return std::visit ([&] (const auto& b)
    {
        // The fallback is fetched before reading, so a non-finite text lands on the setting's
        // default rather than on 0.
        const auto fallback = fallbackOf (processor, key.name, b);
        auto value = read (key.reading, valueText, fallback);

        using B = std::decay_t<decltype (b)>;

        if constexpr (std::is_same_v<B, IntField>)
        {
            // An out-of-range int field gets its default, not the nearest bound: a voice count
            // outside voiceCountRange reads as 4.
            if (const auto limits = limitsOf (b.field))
                if (value < limits->lowest || value > limits->highest)
                    value = limits->fallback;
        }
        else if constexpr (std::is_same_v<B, FloatField>)
        {
            // Plain float fields are clamped instead. Parameters are left for assignAsLoad to
            // clamp.
            value = clampPlainField (key.name, (float) value);
        }

        return value;
    }, key.binding);
}

void applyPresetLines (P& processor, const juce::StringArray& lines, KeyTable keys)
{
    // The lines are indexed once, then looked up by key name for each row.
    const text::KeyValues values (lines);

    // Keys are applied in table order, so in the main table the guitar type changes before any
    // other key is assigned.
    for (size_t row = 0; row < keys.size(); ++row)
    {
        const auto& key = keys[row];

        if (appearsEarlier (keys, row))
            continue;

        if (const auto valueText = values.find (key.name))
        {
            // Each value is read against the processor's current state and applied at once, before
            // the next row.
            const auto value = readValue (processor, key, *valueText);
            std::visit ([&] (const auto& b) { apply (processor, b, value); }, key.binding);
        }
    }
}

bool holdsAnyKey (const juce::StringArray& lines, KeyTable keys)
{
    const text::KeyValues values (lines);
    // Builds its own index of the lines. An empty table, or lines holding none of its names, gives
    // false.
    return std::any_of (keys.begin(), keys.end(), [&] (const PresetKey& key) { return values.find (key.name).has_value(); });
}

// Fields are matched by member-pointer identity, so a new int field needs its own case here to get
// limits.
std::optional<FieldLimits> limitsOf (Shared<int32_t> P::* field)
{
    if (field == &P::guitarType)   return guitarTypeLimits;
    if (field == &P::myChannelNum) return channelLimits;
    if (field == &P::mNumVoises)   return voiceCountLimits;
    return std::nullopt;
}
} // namespace taliq::presets
