/*
 * Resolves the names used by the slider-target and switch tables to the editor's own slider and
 * button members. It also builds the per-slider records that the change handlers look up. Two
 * static tables pair each name with a pointer-to-member, and findMember scans one of them and
 * applies the match to a given editor. Harmonics sliders are parsed out of names shaped
 * "harmonicsVolSliders[k]" instead of being listed. bindSliders walks sliderTargets() once,
 * appending a BoundSlider for each resolved name and indexing it by slider address. boundSliderFor
 * then maps the slider a callback reports to that record, or to null.
 */
#include "editor/PluginEditor.h"

#include "editor/SliderTargets.h"
#include "processor/PluginProcessor.h"

// The window's controls by member name, so the handler and refresh tables (which name them) find
// the component they stand for.
namespace
{
using E = TaliqAudioProcessorEditor;

// A table row: the name as the other tables spell it, and a pointer-to-member that yields the
// component in whichever editor it is applied to, so one static table serves every editor
// instance.
template <typename Component>
struct NamedMember
{
    const char* name;
    Component E::* member;
};

// A target whose name is missing here, or spelt differently, resolves to null, and bindSliders
// skips it.
const NamedMember<juce::Slider> sliderMembers[] {
    { "masterVolSlider",               &E::masterVolSlider },
    { "downTuningSlider",              &E::downTuningSlider },
    { "fineTuningSlider",              &E::fineTuningSlider },
    { "stringNoiseVolSlider",          &E::stringNoiseVolSlider },
    { "pickupSlider",                  &E::pickupSlider },
    { "pbDnSlider",                    &E::pbDnSlider },
    { "pbUpSlider",                    &E::pbUpSlider },
    { "vibValSlider",                  &E::vibValSlider },
    { "vibNoteValSlider",              &E::vibNoteValSlider },
    { "autoReleaseTimeSlider",         &E::autoReleaseTimeSlider },
    { "autoReleasePVeloSlider",        &E::autoReleasePVeloSlider },
    { "humanizerSoundSlider",          &E::humanizerSoundSlider },
    { "humanizerOffSetSlider",         &E::humanizerOffSetSlider },
    { "pickNoiseVolumeSlider",         &E::pickNoiseVolumeSlider },
    { "pickingStrengthSlider",         &E::pickingStrengthSlider },
    { "legatoSampleOffSetHSlider",     &E::legatoSampleOffSetHSlider },
    { "legatoSampleOffSetPSlider",     &E::legatoSampleOffSetPSlider },
    { "strummingNoiseVolSlider",       &E::strummingNoiseVolSlider },
    { "resonanceVolSlider",            &E::resonanceVolSlider },
    { "sustainOffSetSlider",           &E::sustainOffSetSlider },
    { "muteOffSetSlider",              &E::muteOffSetSlider },
    { "brightnessSlider",              &E::brightnessSlider },
    { "chordMuteSampleReleaseSlider",  &E::chordMuteSampleReleaseSlider },
    { "soloMuteSampleReleaseSlider",   &E::soloMuteSampleReleaseSlider },
    { "midiChannelSlider",             &E::midiChannelSlider },
    { "voicesPerGroupSlider",          &E::voicesPerGroupSlider },
    { "apTempoSlider",                 &E::apTempoSlider },
    { "apNoteSlider",                  &E::apNoteSlider },
    { "soundQualitySlider",            &E::soundQualitySlider },
    { "filterHP1FreqSlider",           &E::filterHP1FreqSlider },
    { "filterHP1QSlider",              &E::filterHP1QSlider },
    { "filterEQ1FreqSlider",           &E::filterEQ1FreqSlider },
    { "filterEQ1OctSlider",            &E::filterEQ1OctSlider },
    { "filterEQ1GainSlider",           &E::filterEQ1GainSlider },
    { "filterEQ2FreqSlider",           &E::filterEQ2FreqSlider },
    { "filterEQ2OctSlider",            &E::filterEQ2OctSlider },
    { "filterEQ2GainSlider",           &E::filterEQ2GainSlider },
    { "filterEQ3FreqSlider",           &E::filterEQ3FreqSlider },
    { "filterEQ3OctSlider",            &E::filterEQ3OctSlider },
    { "filterEQ3GainSlider",           &E::filterEQ3GainSlider },
    { "filterLP1FreqSlider",           &E::filterLP1FreqSlider },
    { "filterLP1QSlider",              &E::filterLP1QSlider },
    { "distortionSlider",              &E::distortionSlider },
    { "ampTypeSlider",                 &E::ampTypeSlider },
    { "driveSlider",                   &E::driveSlider },
    { "cleanSlider",                   &E::cleanSlider },
    { "filterHP2FreqSlider",           &E::filterHP2FreqSlider },
    { "filterHP2QSlider",              &E::filterHP2QSlider },
    { "filterEQ4FreqSlider",           &E::filterEQ4FreqSlider },
    { "filterEQ4OctSlider",            &E::filterEQ4OctSlider },
    { "filterEQ4GainSlider",           &E::filterEQ4GainSlider },
    { "filterEQ5FreqSlider",           &E::filterEQ5FreqSlider },
    { "filterEQ5OctSlider",            &E::filterEQ5OctSlider },
    { "filterEQ5GainSlider",           &E::filterEQ5GainSlider },
    { "filterEQ6FreqSlider",           &E::filterEQ6FreqSlider },
    { "filterEQ6OctSlider",            &E::filterEQ6OctSlider },
    { "filterEQ6GainSlider",           &E::filterEQ6GainSlider },
    { "filterLP2FreqSlider",           &E::filterLP2FreqSlider },
    { "filterLP2QSlider",              &E::filterLP2QSlider },
    { "ampReverbSizeSlider",           &E::ampReverbSizeSlider },
    { "ampReverbDampSlider",           &E::ampReverbDampSlider },
    { "ampReverbWetSlider",            &E::ampReverbWetSlider },
    { "ampReverbWidthSlider",          &E::ampReverbWidthSlider },
    { "ampVolSlider",                  &E::ampVolSlider },
    { "myHPFreqSlider",                &E::myHPFreqSlider },
    { "myHPQSlider",                   &E::myHPQSlider },
    { "myLSFreqSlider",                &E::myLSFreqSlider },
    { "myLSQSlider",                   &E::myLSQSlider },
    { "myLSGainSlider",                &E::myLSGainSlider },
    { "myEQ01FreqSlider",              &E::myEQ01FreqSlider },
    { "myEQ01OctSlider",               &E::myEQ01OctSlider },
    { "myEQ01GainSlider",              &E::myEQ01GainSlider },
    { "myEQ02FreqSlider",              &E::myEQ02FreqSlider },
    { "myEQ02OctSlider",               &E::myEQ02OctSlider },
    { "myEQ02GainSlider",              &E::myEQ02GainSlider },
    { "myEQ03FreqSlider",              &E::myEQ03FreqSlider },
    { "myEQ03OctSlider",               &E::myEQ03OctSlider },
    { "myEQ03GainSlider",              &E::myEQ03GainSlider },
    { "myEQ04FreqSlider",              &E::myEQ04FreqSlider },
    { "myEQ04OctSlider",               &E::myEQ04OctSlider },
    { "myEQ04GainSlider",              &E::myEQ04GainSlider },
    { "myEQ05FreqSlider",              &E::myEQ05FreqSlider },
    { "myEQ05OctSlider",               &E::myEQ05OctSlider },
    { "myEQ05GainSlider",              &E::myEQ05GainSlider },
    { "myEQ06FreqSlider",              &E::myEQ06FreqSlider },
    { "myEQ06OctSlider",               &E::myEQ06OctSlider },
    { "myEQ06GainSlider",              &E::myEQ06GainSlider },
    { "myEQ07FreqSlider",              &E::myEQ07FreqSlider },
    { "myEQ07OctSlider",               &E::myEQ07OctSlider },
    { "myEQ07GainSlider",              &E::myEQ07GainSlider },
    { "myEQ08FreqSlider",              &E::myEQ08FreqSlider },
    { "myEQ08OctSlider",               &E::myEQ08OctSlider },
    { "myEQ08GainSlider",              &E::myEQ08GainSlider },
    { "myEQ09FreqSlider",              &E::myEQ09FreqSlider },
    { "myEQ09OctSlider",               &E::myEQ09OctSlider },
    { "myEQ09GainSlider",              &E::myEQ09GainSlider },
    { "myEQ10FreqSlider",              &E::myEQ10FreqSlider },
    { "myEQ10OctSlider",               &E::myEQ10OctSlider },
    { "myEQ10GainSlider",              &E::myEQ10GainSlider },
    { "myHSFreqSlider",                &E::myHSFreqSlider },
    { "myHSQSlider",                   &E::myHSQSlider },
    { "myHSGainSlider",                &E::myHSGainSlider },
    { "myLPFreqSlider",                &E::myLPFreqSlider },
    { "myLPQSlider",                   &E::myLPQSlider },
    { "freqRandomRangeSlider",         &E::freqRandomRangeSlider },
    { "octRandomRangeSlider",          &E::octRandomRangeSlider },
    { "gainRandomRangeSlider",         &E::gainRandomRangeSlider },
    { "delayLSlider",                  &E::delayLSlider },
    { "delayRSlider",                  &E::delayRSlider },
    { "delayFBSlider",                 &E::delayFBSlider },
    { "delayWetSlider",                &E::delayWetSlider },
    { "reverbSSlider",                 &E::reverbSSlider },
    { "reverbWSlider",                 &E::reverbWSlider },
    { "reverbDSlider",                 &E::reverbDSlider },
    { "reverbWetSlider",               &E::reverbWetSlider },
};

// Switch buttons are stored as TextButton and handed out as Button by switchButtonNamed when
// wireControls wires the switch tables.
const NamedMember<juce::TextButton> switchButtonMembers[] {
    { "autoChopButton",        &E::autoChopButton },
    { "autoUnisonBendButton",  &E::autoUnisonBendButton },
    { "autoReleaseButton",     &E::autoReleaseButton },
    { "autoReleasePButton",    &E::autoReleasePButton },
    { "soLockButton",          &E::soLockButton },
    { "ampAllBypassButton",    &E::ampAllBypassButton },
    { "insertBypassButton",    &E::insertBypassButton },
    { "ampBypassButton",       &E::ampBypassButton },
    { "cabinetBypassButton",   &E::cabinetBypassButton },
    { "effectBypassButton",    &E::effectBypassButton },
    { "preEQButton",           &E::preEQButton },
    { "distortionButton",      &E::distortionButton },
    { "postEQButton",          &E::postEQButton },
    { "stereoButton",          &E::stereoButton },
    { "delayButton",           &E::delayButton },
    { "reverbButton",          &E::reverbButton },
    { "delayLinkButton",       &E::delayLinkButton },
};

// A linear search where the first row with an equal name wins, so a duplicated name hides its
// later row. The size is deduced from the array, so adding a row needs no count kept elsewhere.
template <typename Component, size_t size>
Component* findMember (E& editor, const NamedMember<Component> (&table)[size], juce::StringRef name)
{
    for (const auto& row : table)
        if (juce::StringRef (row.name) == name)
            return &(editor.*row.member);

    // An unknown name yields null; bindSliders and wireControls both assert on that and skip the
    // row.
    return nullptr;
}

// "harmonicsVolSliders[k]": element k of the harmonics row, or -1.
int harmonicsElementOf (juce::StringRef name)
{
    const juce::String text (name);

    // Both ends must match: "harmonicsVolSliders[3]" passes, while "harmonicsVolSliders3" or a
    // trailing space returns -1.
    if (! text.startsWith ("harmonicsVolSliders[") || ! text.endsWithChar (']'))
        return -1;

    // Takes the text between the first '[' and the next ']', which is "3" for
    // "harmonicsVolSliders[3]".
    const auto digits = text.fromFirstOccurrenceOf ("[", false, false).upToFirstOccurrenceOf ("]", false, false);

    // Rejects "[]", signs and spaces before any parsing: "harmonicsVolSliders[-1]" gives digits
    // "-1", which holds a '-', so it returns -1.
    if (digits.isEmpty() || ! digits.containsOnly ("0123456789"))
        return -1;

    const int element = digits.getIntValue();
    // Accepts 0 to 10 inclusive; "harmonicsVolSliders[11]" parses to 11 and is refused here.
    return element >= 0 && element <= 10 ? element : -1;
}
} // namespace

juce::Slider* TaliqAudioProcessorEditor::sliderNamed (juce::StringRef name)
{
    // Harmonic names are tried first; every other name gets -1 here and falls through to the
    // table.
    if (const int element = harmonicsElementOf (name); element >= 0)
        return &harmonicsVolSliders[element];

    return findMember (*this, sliderMembers, name);
}

juce::Button* TaliqAudioProcessorEditor::switchButtonNamed (juce::StringRef name)
{
    return findMember (*this, switchButtonMembers, name);
}

// Whatever value a slider holds at this call is recorded as already shown. Running it a second
// time would append a second record per target and repoint the index at the new ones.
void TaliqAudioProcessorEditor::bindSliders()
{
    for (const auto& target : taliq::editor::sliderTargets())
    {
        auto* slider = sliderNamed (target.sliderName);
        // A name without a member stops debug builds here. Release builds skip it, so that slider
        // stays unbound and its callbacks do nothing.
        jassert (slider != nullptr);

        if (slider == nullptr)
            continue;

        // Stores an index, not an address, so the entry stays reachable if push_back moves the
        // records. When two targets name the same slider, the later index replaces the earlier,
        // and only that record is found.
        boundSliderIndex[slider] = boundSliders.size();
        // Keeps the target row's address, not a copy; both trackers start default-built before
        // show fills the refreshed one.
        boundSliders.push_back ({ slider, &target, {}, {} });

        // What the construction put into the slider counts as shown: its echo is no edit.
        boundSliders.back().refreshed.show (slider->getValue());
    }
}

// The lookup each slider callback starts with; a slider that bindSliders never recorded yields
// null, and the handlers then return without acting.
TaliqAudioProcessorEditor::BoundSlider* TaliqAudioProcessorEditor::boundSliderFor (const juce::Slider* slider)
{
    const auto found = boundSliderIndex.find (slider);
    // The address points into boundSliders and holds only until that container next grows.
    return found == boundSliderIndex.end() ? nullptr : &boundSliders[found->second];
}
