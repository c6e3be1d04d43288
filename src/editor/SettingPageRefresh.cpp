#include "editor/PluginEditor.h"

#include "editor/EditTracking.h"
#include "editor/EditorLayout.h"
#include "processor/PluginProcessor.h"

using namespace taliq::editor;

void TaliqAudioProcessorEditor::refreshSettingPage()
{
    auto& p = *audioProcessor;

    refreshSlider (midiChannelSlider);

    for (int n = 1; n <= 8; ++n)
        refreshSlider (harmonicsVolSliders[n]);

    for (auto* slider : { &humanizerSoundSlider, &humanizerOffSetSlider, &pickNoiseVolumeSlider, &pickingStrengthSlider,
                          &legatoSampleOffSetPSlider, &legatoSampleOffSetHSlider, &strummingNoiseVolSlider,
                          &resonanceVolSlider, &sustainOffSetSlider, &muteOffSetSlider, &brightnessSlider,
                          &chordMuteSampleReleaseSlider, &soloMuteSampleReleaseSlider, &apTempoSlider })
        refreshSlider (*slider);

    // At 0 the tempo slider shows the host's tempo, and a slider redraws its text only when its
    // value moves: a step up and back (the range holds it at 0) brings the new tempo in.
    const float tempo = p.apTempo->get(), hostTempo = p.bpm.get();

    if (needsTempoNudge (tempo, hostTempo, p.bpmDisplay.get()))
    {
        showInSlider (apTempoSlider, tempo + 1.0);
        showInSlider (apTempoSlider, tempo - 1.0);
        p.bpmDisplay = hostTempo;
    }

    for (auto* slider : { &apNoteSlider, &soundQualitySlider, &voicesPerGroupSlider })
        refreshSlider (*slider);

    trackSettingPageEdits (p);

    showSoundingHighlights();
    showWaveformPreview();
}

void TaliqAudioProcessorEditor::showSoundingHighlights()
{
    auto& p = *audioProcessor;

    // Read and cleared in one step, so a clearing the audio thread reports in between is not lost.
    const bool cleared = p.takeIndicatorsChanged();
    const SoundingRows sounding { p.isHammerOnSounding.get(), p.isPullOffSounding.get(), p.isSustainSounding.get(),
                                  p.isMuteSounding.get(), p.isChordMuteSounding.get(), p.isSoloMuteSounding.get() };

    // The solo-mute highlight is drawn from the top of the release block (the chord-mute row),
    // 67 pixels down, where its row stands.
    const SettingRowYs rows { legatoSampleOffSetHRowY, legatoSampleOffSetPRowY, sustainOffSetRowY, muteOffSetRowY,
                              chordMuteSampleReleaseRowY, chordMuteSampleReleaseRowY };
    const auto bounds = soundingHighlightBounds (sounding, rows, getWidth(), marginX);

    RectangleEditor* highlights[] = { &settingBackground1, &settingBackground2, &settingBackground3,
                                      &settingBackground4, &settingBackground5, &settingBackground6 };
    int32_t* highlightYs[] = { &hammerOnBackdropY, &pullOffBackdropY, &sustainBackdropY,
                               &muteBackdropY, &chordMuteBackdropY, &soloMuteBackdropY };

    for (size_t i = 0; i < 6; ++i)
        *highlightYs[i] = bounds[i].getY();

    const bool anySounding = sounding.hammerOn || sounding.pullOff || sounding.sustain || sounding.mute
                             || sounding.chordMute || sounding.soloMute;

    if (! cleared && ! anySounding)
        return;

    for (size_t i = 0; i < 6; ++i)
        highlights[i]->setBounds (bounds[i]);
}

void TaliqAudioProcessorEditor::showWaveformPreview()
{
    const auto& p = *audioProcessor;

    WaveformPreview::Input input;
    const juce::Slider* offsetSliders[] = { &sustainOffSetSlider, &muteOffSetSlider, &legatoSampleOffSetHSlider,
                                            &legatoSampleOffSetPSlider };

    for (size_t i = 0; i < 4; ++i)
        input.pressed[i] = isSliderPressed (*offsetSliders[i]);

    input.seconds = { p.sustainOffSet->get(), p.muteOffSet->get(), p.legatoSampleOffSetH->get(),
                      p.legatoSampleOffSetP->get() };
    input.nowMs = nowMilliseconds();
    input.imageWidth = waveImage2.waveImage1.getWidth();   // every preview picture is as wide

    const auto layout = waveformPreview.tick (input);

    waveImage2Y = layout.sustainImageY;
    waveImage3Y = layout.muteImageY;
    waveImage5Y = layout.legatoImageY;
    waveBaseY = WaveformPreview::previewY;
    waveMarkerX = layout.markerX;
    waveMarkerY = layout.markerY;
    harmonicsRowY = layout.harmonicsRowY;

    if (! layout.runs)
        return;

    // The harmonics row makes room for the preview, and comes back when it goes.
    PlacementTable harmonicsRow;

    for (const auto& row : settingPagePlacements (*this))
        if (row.anchorY == &harmonicsRowY)
            harmonicsRow.push_back (row);

    applyPlacements (harmonicsRow);

    const int imageWidth = input.imageWidth;
    const int imageX = getWidth() / 2 - imageWidth / 2 - 70;
    waveImage2.setBounds (imageX, waveImage2Y, 264, 132);
    waveImage3.setBounds (imageX, waveImage3Y, 264, 132);
    waveImage5.setBounds (imageX, waveImage5Y, 264, 132);

    // The marker draws its line 100 pixels right of its own edge.
    waveMarker.setBounds (getWidth() / 2 + waveMarkerX - imageWidth / 2 - 170, waveMarkerY, 200, 200);
}
