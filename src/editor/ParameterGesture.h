#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// Host parameters written from the window. A write outside a drag is one gesture (begin, set,
// end), so a host that records automation records the window's edits; the writes of a drag are
// one gesture together (DragGesture). A write that would not change the stored value (after the
// parameter's range and step) does nothing and tells the host nothing. Message thread only.
namespace taliq::editor
{
//==============================================================================
// A control held by the mouse, from the press to the release (also the short press a slider
// makes of a double-click, a typed value or a turn of the mouse wheel). Each parameter the drag
// changes is one gesture for the host: begun at its first change, ended when the drag ends, so a
// host recording in touch or latch mode sees one touch for the whole drag, not one per step. A
// press that changes nothing tells the host nothing.
class DragGesture
{
public:
    void start() noexcept { held = true; }
    bool isHeld() const noexcept { return held; }

    // Sets the parameter within the drag, beginning its gesture at the drag's first change of it.
    void set (juce::RangedAudioParameter& parameter, float normalised)
    {
        if (std::find (begun.begin(), begun.end(), &parameter) == begun.end())
        {
            parameter.beginChangeGesture();
            begun.push_back (&parameter);
        }

        parameter.setValueNotifyingHost (normalised);
    }

    // Ends the gesture of every parameter the drag changed.
    void end()
    {
        held = false;
        const auto changed = std::exchange (begun, {});

        for (auto* parameter : changed)
            parameter->endChangeGesture();
    }

private:
    bool held = false;
    std::vector<juce::RangedAudioParameter*> begun;
};

// Sets the parameter to a plain value, limited to its range and snapped to its step: within the
// drag when one holds the control, else as a gesture of its own. True when the value changed and
// the host was told.
inline bool setParameterFromWindow (juce::RangedAudioParameter& parameter, float plainValue,
                                    DragGesture* drag = nullptr)
{
    const float normalised = parameter.convertTo0to1 (plainValue);

    if (normalised == parameter.getValue())
        return false;

    if (drag != nullptr && drag->isHeld())
    {
        drag->set (parameter, normalised);
        return true;
    }

    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
    return true;
}

// A slider's value to a float parameter. A value that is not a number writes nothing.
inline bool writeFromControl (juce::AudioParameterFloat& parameter, double value, DragGesture* drag = nullptr)
{
    if (std::isnan (value))
        return false;

    return setParameterFromWindow (parameter, (float) value, drag);
}

// A slider's value to an int parameter: limited to the range, then truncated toward zero. A
// value that is not a number writes nothing.
inline bool writeFromControl (juce::AudioParameterInt& parameter, double value, DragGesture* drag = nullptr)
{
    if (std::isnan (value))
        return false;

    const auto limited = juce::jlimit ((double) parameter.getRange().getStart(),
                                       (double) parameter.getRange().getEnd(), value);
    return setParameterFromWindow (parameter, (float) (int) std::trunc (limited), drag);
}

inline bool writeFromControl (juce::AudioParameterBool& parameter, bool on, DragGesture* drag = nullptr)
{
    return setParameterFromWindow (parameter, on ? 1.0f : 0.0f, drag);
}

// A switch button's click: the parameter takes the opposite state. Returns the new state.
inline bool toggleFromWindow (juce::AudioParameterBool& parameter)
{
    const bool on = ! parameter.get();
    writeFromControl (parameter, on);
    return on;
}

//==============================================================================
// The display refresh puts the processor's values into the controls with an asynchronous
// notification, so a control's handler runs afterwards as it does for a user's edit. By then the
// host may have automated the parameter further, or a preset load may have set the value anew,
// and writing the control's value back would drag it back to where it was. The rule: a handler
// writes a host parameter or a plain field only when the control holds something other than what
// the refresh last put into it, that is, when the user has moved it since. A control the refresh
// has not yet shown counts every value as the user's.
class RefreshedControl
{
public:
    // The refresh (or the editor's construction) shows this value in the control.
    void show (double value) noexcept
    {
        shownValue = value;
        hasShown = true;
    }

    // The user has moved the control: until the refresh shows it again, every value counts as
    // the user's, also one equal to what the refresh showed last.
    void forget() noexcept { hasShown = false; }

    bool isUserEdit (double controlValue) const noexcept
    {
        return ! hasShown || controlValue != shownValue;
    }

    // The control holds a value the refresh did not show: the user's, whose change notice may
    // still be on its way.
    bool holdsUserEdit (double controlValue) const noexcept
    {
        return hasShown && controlValue != shownValue;
    }

private:
    double shownValue = 0.0;
    bool hasShown = false;
};

// A control's handler for a host parameter: writes the value (within the drag, when the user holds
// the control) when the user moved the control, and nothing when the refresh did. True when the
// parameter changed.
template <typename Parameter, typename Value>
bool writeUserEdit (Parameter& parameter, const RefreshedControl& control, Value value, DragGesture* drag = nullptr)
{
    if (! control.isUserEdit ((double) value))
        return false;

    return writeFromControl (parameter, value, drag);
}
} // namespace taliq::editor
