// taliq-draw-pictures: draws every picture of the editor and writes the PNGs that the build
// embeds. Run it after changing a drawing and commit the files it writes:
//     taliq-draw-pictures [output folder, default src/resources of the source tree]
//     taliq-draw-pictures --preview file.png [guitar type 1-5] [cat: 0, 1 plain, 2 sunglasses]
// The preview lays the main page's pictures out as the editor paints them, to look at them
// together; nothing is written into the sources.

#include "DrawPictures.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace
{
const juce::Image* find (const taliq::pictures::Pictures& pictures, const juce::String& fileName)
{
    for (const auto& p : pictures)
        if (p.fileName == fileName)
            return &p.image;

    return nullptr;
}

// The main page's background, body, title and neck (hand position 5) at their window places.
juce::Image mainPagePreview (const taliq::pictures::Pictures& pictures, int guitarType, int cat)
{
    juce::Image page (juce::Image::RGB, 720, 720, true);
    juce::Graphics g (page);
    const auto draw = [&] (const char* name, int x, int y)
    {
        if (const auto* image = find (pictures, name))
            g.drawImageAt (*image, x, y);
    };

    draw (cat == 0 ? "taliq_bg_1.png" : (cat == 1 ? "taliq_bg_c1.png" : "taliq_bg_c1_g.png"), 0, 0);
    const char* bodies[] { "taliq_body.png", "taliq_body2.png", "taliq_body3.png", "taliq_body3.png", "taliq_body5.png" };
    draw (bodies[juce::jlimit (1, 5, guitarType) - 1], 9, guitarType == 1 ? 170 : 79);
    draw ("taliq_bg_title.png", 0, 45);
    draw ("taliq_neck_5.png", 48, 275);
    g.setColour (juce::Colour (0xff888888));
    g.drawRect (1, 1, 719, 719);
    return page;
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
} // namespace

int main (int argc, char** argv)
{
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
        const bool preview = argc > 2 && juce::String (argv[1]) == "--preview";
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
            failures += writePng (mainPagePreview (pictures, type, cat), file) ? 0 : 1;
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
