// taliq-draw-pictures: draws every picture of the editor and writes the PNGs that the build
// embeds. Run it after changing a drawing and commit the files it writes:
//     taliq-draw-pictures [output folder, default src/resources of the source tree]
//     taliq-draw-pictures --preview file.png [guitar type 1-5] [cat: 0, 1 plain, 2 sunglasses]
// The preview lays the main page and the setting page out side by side as the editor paints them,
// from the pictures just drawn, and outlines over them every control the window shows there, as
// its layout tables place it: grey for a control, yellow for the title's lettering bands, red for
// a control that covers the lettering (it also prints those). Nothing is written into the sources.

#include "DrawPictures.h"

#include "editor/EditorLayout.h"
#include "editor/PluginEditor.h"
#include "editor/TitleLettering.h"
#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
const juce::Image* find (const taliq::pictures::Pictures& pictures, const juce::String& fileName)
{
    for (const auto& p : pictures)
        if (p.fileName == fileName)
            return &p.image;

    return nullptr;
}

// A short name for a control in the preview's report: its caption where it has one.
juce::String describe (juce::Component& control)
{
    auto text = control.getName();

    if (auto* button = dynamic_cast<juce::Button*> (&control))
        text = button->getButtonText();
    else if (auto* label = dynamic_cast<juce::Label*> (&control))
        text = label->getText();

    return "\"" + text.replace ("\n", " ") + "\" at " + control.getBounds().toString();
}

// One page of the window laid out over the processor's settings: its background, body, title and
// neck (hand position 5) at their window places, then the outlines. Returns how many controls
// cover the title's lettering.
int drawPage (juce::Graphics& g, const taliq::pictures::Pictures& pictures, TaliqAudioProcessorEditor& editor,
              const char* pageName)
{
    const auto& p = *editor.audioProcessor;
    const bool settingPage = p.settingPage;
    const int guitarType = p.guitarType.get();
    const bool cat = p.bgIsCat.get();
    const auto draw = [&] (const char* name, int x, int y)
    {
        if (const auto* image = find (pictures, name))
            g.drawImageAt (*image, x, y);
    };

    editor.showPage();
    editor.refreshFromProcessor();   // the preset name and the slot marker

    if (settingPage)
        draw (cat ? "taliq_bg_c1.png" : "taliq_bg_2.png", 0, 0);
    else
        draw (! cat ? "taliq_bg_1.png" : (p.noGlasses.get() ? "taliq_bg_c1.png" : "taliq_bg_c1_g.png"), 0, 0);

    if (! settingPage)
    {
        const char* bodies[] { "taliq_body.png", "taliq_body2.png", "taliq_body3.png", "taliq_body3.png", "taliq_body5.png" };
        draw (bodies[juce::jlimit (1, 5, guitarType) - 1], 9, guitarType == 1 ? 170 : 79);
    }

    draw ("taliq_bg_title.png", 0, taliq::title::titleTop);

    if (! settingPage)
        draw ("taliq_neck_5.png", 48, 275);

    g.setColour (juce::Colour (0xff888888));
    g.drawRect (1, 1, 719, 719);

    const auto covering = taliq::title::controlsOverTheTitle (editor);

    for (auto* child : editor.getChildren())
    {
        const auto cover = taliq::title::coverOf (*child);

        if (! child->isVisible() || ! cover.intersects (editor.getLocalBounds()))
            continue;

        const bool overTitle = covering.contains (child);

        if (overTitle)
        {
            g.setColour (juce::Colour (0x60ff2020));
            g.fillRect (cover);
        }

        g.setColour (overTitle ? juce::Colour (0xffff3030) : juce::Colour (0xa0a0a0a0));
        g.drawRect (cover);
    }

    g.setColour (juce::Colour (0xffffd800));

    for (const auto& band : taliq::title::letteringBands)
        g.drawRect (band.inWindow());

    for (auto* child : covering)
        std::printf ("%s page: %s covers the title\n", pageName, describe (*child).toRawUTF8());

    return covering.size();
}

// The main page (left) and the setting page (right) of a window over the given guitar type and
// background.
juce::Image pagesPreview (const taliq::pictures::Pictures& pictures, int guitarType, int cat, int& coveringControls)
{
    TaliqAudioProcessor processor;
    processor.guitarType = juce::jlimit (1, 5, guitarType);
    processor.bgIsCat = cat != 0;
    processor.noGlasses = cat == 1;
    std::unique_ptr<TaliqAudioProcessorEditor> editor (
        dynamic_cast<TaliqAudioProcessorEditor*> (processor.createEditorIfNeeded()));

    juce::Image pages (juce::Image::RGB, 2 * taliq::editor::windowWidth, taliq::editor::windowHeight, true);
    juce::Graphics g (pages);
    coveringControls = 0;

    for (const bool settingPage : { false, true })
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (settingPage ? taliq::editor::windowWidth : 0, 0);
        g.reduceClipRegion (0, 0, taliq::editor::windowWidth, taliq::editor::windowHeight);
        processor.settingPage = settingPage;
        coveringControls += drawPage (g, pictures, *editor, settingPage ? "setting" : "main");
    }

    editor.reset();
    return pages;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        return false;

    stream.flush();
    return true;
}

void printUsage (std::FILE* out)
{
    std::fprintf (out,
                  "usage: taliq-draw-pictures [output folder, default %s]\n"
                  "       taliq-draw-pictures --preview file.png [guitar type 1-5, default 2] [cat: 0 none, 1 plain, 2 sunglasses]\n"
                  "The preview shows the main and the setting page side by side with every control's rectangle\n"
                  "outlined; a control that covers the title's lettering is drawn red and printed.\n",
                  TALIQ_PICTURES_FOLDER);
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String first (argc > 1 ? argv[1] : "");

    if (first == "--help" || first == "-h")
    {
        printUsage (stdout);
        return 0;
    }

    // An option the tool does not know, or a preview without its file, would otherwise be taken
    // for the output folder's name.
    if ((first.startsWith ("-") && first != "--preview") || (first == "--preview" && argc < 3))
    {
        printUsage (stderr);
        return 2;
    }

    // The processor that renders the waveforms keeps its settings under the home folder: use a
    // scratch one.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("taliq-draw-" + juce::String (juce::Time::currentTimeMillis()));
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    int failures = 0;

    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        using namespace taliq::pictures;
        const bool preview = first == "--preview";
        const juce::File folder (argc > 1 && ! preview ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                                       : juce::File (TALIQ_PICTURES_FOLDER));

        Pictures pictures;
        addKnobs (pictures);
        addBackgrounds (pictures);
        addCats (pictures);
        addTitle (pictures);
        addBodies (pictures);
        addNecks (pictures);
        addWaveforms (pictures);

        if (preview)
        {
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
            const int type = argc > 3 ? juce::String (argv[3]).getIntValue() : 2;
            const int cat = argc > 4 ? juce::String (argv[4]).getIntValue() : 0;
            int covering = 0;
            failures += writePng (pagesPreview (pictures, type, cat, covering), file) ? 0 : 1;

            if (covering == 0)
                std::printf ("no control covers the title's lettering on either page\n");
            pictures.clear();
        }
        else
        {
            folder.createDirectory();
        }

        for (const auto& p : pictures)
        {
            const auto file = folder.getChildFile (p.fileName);

            if (! writePng (p.image, file))
            {
                std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
                ++failures;
                continue;
            }

            std::printf ("%-24s %4d x %-4d %s\n", p.fileName.toRawUTF8(), p.image.getWidth(), p.image.getHeight(),
                         p.image.hasAlphaChannel() ? "ARGB" : "RGB");
        }

        if (! preview)
            std::printf ("%d pictures in %s\n", (int) pictures.size() - failures, folder.getFullPathName().toRawUTF8());
    }

    home.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
