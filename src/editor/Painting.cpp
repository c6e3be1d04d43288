/*
 * Paints the window's backdrop and sets the layout that depends on size. paint draws the page
 * background, a guitar body on the main page, the title and a grey border. resized places the
 * version label, calls showPage and then parks the name dialog below the window.
 */
#include "editor/PluginEditor.h"

#include "editor/EditorLayout.h"
#include "editor/TitleLettering.h"
#include "processor/PluginProcessor.h"

using namespace taliq::editor;

void TaliqAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto& p = *audioProcessor;
    const bool settingPageShown = p.settingPage;
    const bool cat = p.bgIsCat.get();

    // Black under everything, so a background picture that failed to decode leaves the window
    // black.
    g.fillAll (juce::Colour (0xff000000));

    // The setting page always shows the cat without sunglasses. A picture that did not decode is
    // null, and drawing it draws nothing.
    if (settingPageShown)
        g.drawImageAt (cat ? catBgImage : settingBgImage, 0, 0);
    else
        g.drawImageAt (cat ? (p.noGlasses.get() ? catBgImage : catGlassesBgImage) : mainBgImage, 0, 0);

    if (! settingPageShown)
    {
        switch (p.guitarType.get())
        {
            // Types 3 and 4 share one body picture. Type 1's picture sits lower, at y 170, and any
            // other type draws no body.
            case 1: g.drawImageAt (bodyImage1, 9, 170); break;
            case 2: g.drawImageAt (bodyImage2, 9, 79); break;
            case 3:
            case 4: g.drawImageAt (bodyImage3, 9, 79); break;
            case 5: g.drawImageAt (bodyImage5, 9, 79); break;
            default: break;
        }
    }

    g.drawImageAt (titleImage, 0, taliq::title::titleTop);

    g.setColour (juce::Colour (0xff888888));
    // A grey frame one pixel inside each edge, corners at 1 and 719.
    g.drawLine (1.0f, 1.0f, 1.0f, 719.0f);
    g.drawLine (1.0f, 719.0f, 719.0f, 719.0f);
    g.drawLine (719.0f, 719.0f, 719.0f, 1.0f);
    g.drawLine (719.0f, 1.0f, 1.0f, 1.0f);
}

void TaliqAudioProcessorEditor::resized()
{
    versionLabelY = 694;
    versionLabel.setBounds (marginX + 2, versionLabelY, 250, 20);

    // showPage sets the page's Y fields first, and the dialog fields are set after it, so the
    // dialog placement always applies its own hidden values last.
    showPage();

    // Every layout parks the preset dialog below the window again.
    nameDialogPanelY = nameDialogMessageLabelY = nameDialogNameLabelY = hiddenY;
    nameDialogEditorY = nameDialogOkButtonY = nameDialogCancelButtonY = hiddenY;
    applyPlacements (dialogPlacements (*this));
}
