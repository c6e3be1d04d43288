// taliq-draw-pictures: draws every picture of the editor and writes the PNGs that the build
// embeds. Run it after changing a drawing and commit the files it writes:
//     taliq-draw-pictures [output folder, default src/resources of the source tree]

#include "DrawPictures.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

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
        const juce::File folder (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                          : juce::File (TALIQ_PICTURES_FOLDER));
        folder.createDirectory();

        using namespace taliq::pictures;
        Pictures pictures;
        addKnobs (pictures);
        addBackgrounds (pictures);
        addCats (pictures);
        addTitle (pictures);
        addBodies (pictures);
        addNecks (pictures);
        addWaveforms (pictures);

        for (const auto& p : pictures)
        {
            const auto file = folder.getChildFile (p.fileName);
            file.deleteFile();
            juce::FileOutputStream stream (file);
            juce::PNGImageFormat png;

            if (! stream.openedOk() || ! png.writeImageToStream (p.image, stream))
            {
                std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
                ++failures;
                continue;
            }

            stream.flush();
            std::printf ("%-24s %4d x %-4d %s\n", p.fileName.toRawUTF8(), p.image.getWidth(), p.image.getHeight(),
                         p.image.hasAlphaChannel() ? "ARGB" : "RGB");
        }

        std::printf ("%d pictures in %s\n", (int) pictures.size() - failures, folder.getFullPathName().toRawUTF8());
    }

    home.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
