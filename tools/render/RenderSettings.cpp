// The instrument's parameters and stored settings as taliq-render reads and sets them.

#include "RenderSettings.h"

#include "PluginHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>

namespace taliq::render
{
void listParameters (juce::AudioPluginInstance& plugin)
{
    int number = 0;

    for (auto* parameter : taliq::host::ownParameters (plugin))
    {
        juce::String id;

        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            id = hosted->getParameterID();

        std::cout << juce::String (++number).paddedLeft (' ', 3) << "  " << id.paddedRight (' ', 11) << "  "
                  << parameter->getName (64).paddedRight (' ', 30) << "  " << parameter->getCurrentValueAsText()
                  << "\n";
    }
}

namespace
{
// How many of a parameter's values are looked at to learn what it shows across its range: a host
// sees no steps in a whole-number parameter.
constexpr int textPoints = 1000;

bool isSwitch (juce::AudioProcessorParameter& parameter)
{
    return parameter.isDiscrete() && parameter.getNumSteps() == 2;
}
} // namespace

bool takesWholeNumbers (juce::AudioProcessorParameter& parameter)
{
    if (isSwitch (parameter))
        return false;

    // A parameter shows the decimals its step has ("220.0" for a step of 0.1), so one that shows
    // none at any value plays whole numbers.
    for (int i = 0; i <= textPoints; ++i)
        if (const auto text = parameter.getText ((float) i / (float) textPoints, 64); plainNumber (text).has_value() && text.contains ("."))
            return false;

    return true;
}

juce::String settingText (const juce::String& stored)
{
    const auto number = plainNumber (stored);

    if (! number.has_value() || ! stored.contains ("."))
        return stored;

    // The digits every float carries through text and back: the number as it was typed.
    return numberShown (*number);
}

juce::String valuesTaken (juce::AudioProcessorParameter& parameter)
{
    if (isSwitch (parameter))
        return "true or false (or on or off)";

    constexpr int mostNames = 24;
    juce::StringArray shown;

    for (int i = 0; i <= textPoints && shown.size() <= mostNames; ++i)
        shown.addIfNotAlreadyThere (parameter.getText ((float) i / (float) textPoints, 64));

    const auto isName = [] (const juce::String& text) { return ! plainNumber (text).has_value(); };

    if (shown.size() <= mostNames && std::any_of (shown.begin(), shown.end(), isName))
        return "one of " + shown.joinIntoString (", ");

    return (takesWholeNumbers (parameter) ? "a whole number from " : "a number from ") + parameter.getText (0.0f, 64) + " to "
           + parameter.getText (1.0f, 64);
}

std::optional<SavedState> readSavedState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostBlock;
    plugin.getStateInformation (hostBlock);

    SavedState state;
    state.hostState = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize());
    state.component = state.hostState != nullptr ? state.hostState->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock ownBlock;

    if (state.component != nullptr && ownBlock.fromBase64Encoding (state.component->getAllSubText()))
        state.own = juce::AudioProcessor::getXmlFromBinary (ownBlock.getData(), (int) ownBlock.getSize());

    if (state.own == nullptr)
        return std::nullopt;

    return state;
}

namespace
{
// A test's provocation, nothing a render relies on: TALIQ_RENDER_RESTORE_PADDING_MB megabytes of
// text ride in every state the tool restores, in an attribute of the host's own element, which the
// host reads and ignores. A host's restore first hands the plug-in the parameter values it holds,
// then reads its state, and only then gives the plug-in its part: a value the plug-in tells the
// host in between reaches the plug-in after the restore, over the restored one. The padding holds
// each restore there for tens of milliseconds, so that the plug-in's timer, which ticks every
// 50 ms, ticks inside a restore rather than between two. It is put into the written block, not
// set on the element: the XML writer would take longer over it than the host's reader, and the
// tick would fall there instead.
void padForTest (juce::MemoryBlock& hostBlock, const juce::String& tagName)
{
    static const auto megabytes =
        juce::jlimit (0, 1024, juce::SystemStats::getEnvironmentVariable ("TALIQ_RENDER_RESTORE_PADDING_MB", "0").getIntValue());

    if (megabytes == 0)
        return;

    static const auto padding = " padding=\"" + juce::String::repeatedString ("x", megabytes << 20) + "\"";

    // The block is a magic number, the text's length and the text.
    constexpr size_t lengthAt = 4, textAt = 8;
    const auto* block = static_cast<const char*> (hostBlock.getData());
    const auto* tag = std::strstr (block + textAt, ("<" + tagName).toRawUTF8());

    if (tag == nullptr)
        return;

    const auto paddingSize = padding.getNumBytesAsUTF8();
    hostBlock.insert (padding.toRawUTF8(), paddingSize, (size_t) (tag - block) + 1 + tagName.getNumBytesAsUTF8());

    juce::uint32 length;
    hostBlock.copyTo (&length, lengthAt, sizeof (length));
    length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (juce::ByteOrder::swapIfBigEndian (length) + paddingSize));
    hostBlock.copyFrom (&length, lengthAt, sizeof (length));
}

} // namespace

void restoreSavedState (juce::AudioPluginInstance& plugin, SavedState& state)
{
    juce::MemoryBlock ownBlock;
    juce::AudioProcessor::copyXmlToBinary (*state.own, ownBlock);
    state.component->deleteAllChildElements();
    state.component->addTextElement (ownBlock.toBase64Encoding());

    juce::MemoryBlock hostBlock;
    juce::AudioProcessor::copyXmlToBinary (*state.hostState, hostBlock);
    padForTest (hostBlock, state.hostState->getTagName());
    plugin.setStateInformation (hostBlock.getData(), (int) hostBlock.getSize());
}

Failure stateUnreadable()
{
    return { exitLoadFailed, "the plug-in's saved state cannot be read" };
}

namespace
{
// Why the plug-in cannot take the first of these settings, or nothing when it takes them all. A
// setting that holds a number takes only a number: the plug-in reads any other text as 0 (or as
// its leading digits), which turns a switch off or a volume to silence without a word.
juce::String refusedSetting (const std::vector<std::pair<juce::String, juce::String>>& settings,
                             const juce::XmlElement& own)
{
    for (const auto& [name, value] : settings)
    {
        if (! own.hasAttribute (name))
            return "--setting: no stored setting \"" + name + "\"";

        const auto held = own.getStringAttribute (name);

        if (plainNumber (held).has_value() && ! plainNumber (value).has_value())
            return "--setting " + name + " cannot be \"" + value + "\": it takes a number (1 or 0 for a switch; it holds "
                   + settingText (held) + ")";
    }

    return {};
}

// The attribute as the instrument holds it once its state is restored with this value in it.
std::optional<juce::String> restoredAs (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& value)
{
    auto state = readSavedState (plugin);

    if (! state.has_value())
        return std::nullopt;

    state->own->setAttribute (name, value);
    restoreSavedState (plugin, *state);
    const auto restored = readSavedState (plugin);
    return restored.has_value() ? std::optional (restored->own->getStringAttribute (name)) : std::nullopt;
}

// The distance from a float to the next one away from zero.
double floatStep (float value)
{
    const auto size = std::abs (value);
    return (double) std::nextafter (size, std::numeric_limits<float>::infinity()) - (double) size;
}

// Whether a restore kept a setting's value as given: the same text, or the same number as far as
// the state holds it. A float setting (the state writes it with a decimal point) holds the float
// nearest to the number given, and the instrument's own arithmetic in floats (a snap to its step)
// can move the last of its bits: it keeps masterVol 0.3 as 0.29999998. A few steps of a float
// apart are the same number; what the reader really changes (a limit, a whole number for a
// fraction) moves a value much further. A whole-number setting keeps only the number itself.
bool keptAsGiven (const juce::String& given, const juce::String& restored)
{
    const auto a = plainNumber (given);
    const auto b = plainNumber (restored);

    if (! a.has_value() || ! b.has_value())
        return given == restored;

    if (! restored.contains ("."))
        return *a == *b;

    const auto floatA = (float) *a;
    const auto floatB = (float) *b;
    constexpr double fewSteps = 4.0;
    return *a == *b || std::abs ((double) floatA - (double) floatB) <= fewSteps * std::max (floatStep (floatA), floatStep (floatB));
}

// The step a float setting's reader snaps its values to (a setting that is also a host parameter
// takes that parameter's steps), found as a restore finds it: the least of the usual steps, 1, 2,
// 2.5 and 5 times a power of ten, at which a value a step from the one held is kept. None when the
// reader keeps a value as near as the state can tell apart from the one held: it takes any number.
template <typename Keeps>
std::optional<double> stepKept (double held, std::optional<double> lowest, std::optional<double> highest, Keeps&& keeps)
{
    // Nearer than this, a float's own few last steps decide, not the reader.
    const auto nearest = 16.0 * floatStep ((float) held);
    bool first = true;

    for (double decade = 1.0e-6; decade <= 1.0e3; decade *= 10.0)
    {
        for (const double multiple : { 1.0, 2.0, 2.5, 5.0 })
        {
            const auto step = decade * multiple;

            if (step <= nearest)
                continue;

            // Away from the held value into the range.
            const auto value = ! highest.has_value() || held + step <= *highest ? held + step : held - step;

            if (lowest.has_value() && value < *lowest)
                return std::nullopt;

            if (keeps (value))
                return first ? std::nullopt : std::optional (step);

            first = false;
        }
    }

    return std::nullopt;
}

// What a setting takes, found as a restore finds it, so that no table here repeats the instrument's
// reader: the run of values around the one it holds that a restore keeps. The state writes a
// whole-number setting without a decimal point, and its run is searched for whole number by whole
// number; a reader limits any other number to its range, which a far value then reads as.
juce::String valuesKept (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& held)
{
    const auto heldNumber = plainNumber (held);

    if (! heldNumber.has_value())
        return "a text";

    const bool whole = held.containsOnly ("-0123456789");
    constexpr double far = 2147483648.0;

    const auto keeps = [&] (double value)
    {
        const auto text = numberText (value);
        const auto restored = restoredAs (plugin, name, text);
        return restored.has_value() && keptAsGiven (text, *restored);
    };

    const auto furthestKept = [&] (double direction) -> std::optional<double>
    {
        if (! whole)
        {
            const auto restored = restoredAs (plugin, name, numberText (*heldNumber + direction * far));
            const auto end = restored.has_value() ? plainNumber (*restored) : std::nullopt;

            if (end.has_value() && std::abs (*end - *heldNumber) < far && keeps (*end))
                return end;

            return std::nullopt;
        }

        double kept = *heldNumber;
        double step = 1.0;

        for (; keeps (*heldNumber + direction * step); step *= 2.0)
        {
            kept = *heldNumber + direction * step;

            if (step >= far)
                return std::nullopt;
        }

        for (double refused = *heldNumber + direction * step; std::abs (refused - kept) > 1.0;)
        {
            const auto middle = kept + direction * std::floor (std::abs (refused - kept) / 2.0);
            (keeps (middle) ? kept : refused) = middle;
        }

        return kept;
    };

    const auto lowest = furthestKept (-1.0);
    const auto highest = furthestKept (1.0);
    const juce::String kind = whole ? "a whole number" : "a number";
    // A range end at the precision the state keeps it: "0.05", not "0.05000000074505806".
    const auto shown = [] (double value) { return settingText (numberText (value)); };
    const auto step = whole ? std::nullopt : stepKept (*heldNumber, lowest, highest, keeps);
    const auto inSteps = step.has_value() ? " in steps of " + shown (*step) : juce::String();

    if (lowest.has_value() && highest.has_value())
    {
        if (*lowest == *highest)
            return shown (*lowest) + " only";

        if (whole && *highest == *lowest + 1.0)
            return shown (*lowest) + " or " + shown (*highest);

        return kind + " from " + shown (*lowest) + " to " + shown (*highest) + inSteps;
    }

    if (lowest.has_value())
        return kind + " from " + shown (*lowest) + " up" + inSteps;

    if (highest.has_value())
        return kind + " up to " + shown (*highest) + inSteps;

    return kind + inSteps;
}

// A block of no samples, which no audio is due for: the instrument takes the values the host
// holds for it, as at the start of a block, and plays no time. As any block, it applies the guitar
// type's rules, and one that turns Auto Chop off is told to the host at the instrument's next tick,
// wherever that falls. That telling cannot reach the restore after it: it tells the value the
// instrument holds; once a block has played (the tool's transport is always playing), JUCE's VST3
// client passes what the host hands on into the instrument only with the next block; and the
// restore sets the host's values from the instrument's.
void deliverHostValues (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> noAudio (juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), 0);
    juce::MidiBuffer noMidi;
    plugin.processBlock (noAudio, noMidi);
}

// Whether the host holds the value it set, as far as a float carries it through the plain value
// the instrument stores and restores.
bool holds (const ParameterValue& set)
{
    return std::abs (set.parameter->getValue() - set.value) <= 1.0e-6f;
}
} // namespace

std::optional<Failure> applyOverStartupPreset (juce::AudioPluginInstance& plugin,
                                               const std::vector<ParameterValue>& parameterValues,
                                               const std::vector<std::pair<juce::String, juce::String>>& settings)
{
    for (const auto& set : parameterValues)
        set.parameter->setValueNotifyingHost (set.value);

    if (! parameterValues.empty())
        deliverHostValues (plugin);

    auto state = readSavedState (plugin);

    if (! state.has_value())
        return stateUnreadable();

    if (const auto refusal = refusedSetting (settings, *state->own); refusal.isNotEmpty())
        return Failure { exitUsage, refusal };

    juce::StringArray held;

    for (const auto& [name, value] : settings)
    {
        held.add (state->own->getStringAttribute (name));
        state->own->setAttribute (name, value);
    }

    restoreSavedState (plugin, *state);

    // A setting the instrument's reader would change (one out of its range, a fraction where it
    // holds whole numbers) is refused: it would play something other than what was asked.
    const auto restored = readSavedState (plugin);

    if (! restored.has_value())
        return stateUnreadable();

    for (size_t i = 0; i < settings.size(); ++i)
    {
        const auto& [name, value] = settings[i];
        const auto readAs = restored->own->getStringAttribute (name);

        if (! keptAsGiven (value, readAs))
            return Failure { exitUsage, "--setting " + name + " cannot be \"" + value + "\": it takes "
                                            + valuesKept (plugin, name, held[(int) i]) + " (the instrument reads it as "
                                            + settingText (readAs) + ")" };
    }

    // The restore leaves the host holding what the instrument plays, so a value it does not hold is
    // one the instrument does not play with the rest (Auto Chop, for one, stays off for the
    // acoustic and classical guitars).
    const auto changed = std::find_if_not (parameterValues.begin(), parameterValues.end(), holds);

    if (changed == parameterValues.end())
        return std::nullopt;

    return Failure { exitUsage, "--param " + changed->parameter->getName (64) + " cannot be \"" + changed->text
                                    + "\" here: with the rest the instrument plays " + changed->parameter->getCurrentValueAsText() };
}
} // namespace taliq::render
