// The file names taliq-render is given, read as the system reads them.

#include "RenderNames.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace taliq::render
{
namespace
{
// The length of the UTF-8 sequence that starts at `at`, or 0 where the bytes there are not one: a
// lone continuation byte, a sequence cut short, an overlong form (C0 AF, which a lenient reader
// takes for "/"), a surrogate or a code point past U+10FFFF.
size_t utf8SequenceAt (const std::string& text, size_t at)
{
    const auto byte = [&] (size_t i) { return at + i < text.size() ? (unsigned char) text[at + i] : 0u; };
    const auto lead = byte (0);

    if (lead < 0x80)
        return 1;

    size_t length = 0;
    unsigned lowest = 0x80, highest = 0xbf; // the second byte's range, narrower after some leads

    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        lowest = lead == 0xe0 ? 0xa0 : 0x80;
        highest = lead == 0xed ? 0x9f : 0xbf;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        lowest = lead == 0xf0 ? 0x90 : 0x80;
        highest = lead == 0xf4 ? 0x8f : 0xbf;
    }
    else
        return 0;

    if (byte (1) < lowest || byte (1) > highest)
        return 0;

    for (size_t i = 2; i < length; ++i)
        if (byte (i) < 0x80 || byte (i) > 0xbf)
            return 0;

    return length;
}
} // namespace

juce::String shownName (const std::string& name)
{
    std::string shown;

    for (size_t at = 0; at < name.size();)
    {
        const auto length = utf8SequenceAt (name, at);
        const auto lead = (unsigned char) name[at];

        if (length == 0 || lead < 0x20 || lead == 0x7f)
        {
            char escaped[8];
            std::snprintf (escaped, sizeof (escaped), "\\x%02x", lead);
            shown += escaped;
            ++at;
            continue;
        }

        shown.append (name, at, length);
        at += length;
    }

    return juce::String::fromUTF8 (shown.c_str(), (int) shown.size());
}

std::optional<std::string> absoluteName (const std::string& name)
{
    std::string path (1, '/');

    if (name.empty() || name.front() != '/')
    {
        // The system's own answer: the working folder's path, which it cannot give once the folder
        // has been removed (the shell's $PWD still names it, and a folder may since stand there).
        std::vector<char> folder (PATH_MAX);

        while (::getcwd (folder.data(), folder.size()) == nullptr)
        {
            if (errno != ERANGE)
                return std::nullopt;

            folder.resize (folder.size() * 2);
        }

        path.append (folder.data()).append (1, '/');
    }

    path.append (name).append (1, '/');

    for (std::string before; before != path;)
    {
        before = path;

        for (const std::string gone : { "//", "/./" })
            for (auto at = path.find (gone); at != std::string::npos; at = path.find (gone, at))
                path.erase (at, gone.size() - 1);
    }

    // A slash it ends with stays: "take.wav/" names a folder, not take.wav.
    if (path.size() > 1 && name.back() != '/')
        path.pop_back();

    return path;
}

juce::String shownAbsoluteName (const std::string& name)
{
    return shownName (absoluteName (name).value_or (name));
}

bool namesAFolder (const std::string& name)
{
    const auto last = name.substr (name.find_last_of ('/') + 1);
    return ! name.empty() && (name.back() == '/' || last == "." || last == "..");
}

BundleByName::BundleByName (const std::string& name, juce::String& failure)
{
    if (! absoluteName (name).has_value())
    {
        failure = "no such bundle: " + shownName (name) + ": " + workingFolderGone;
        return;
    }

    folder = ::open (name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);

    if (folder < 0)
    {
        failure = "no such bundle: " + shownName (name) + " (" + juce::String (std::strerror (errno)) + ")";
        return;
    }

    // The loader finds the library at Contents/ARCH-linux/NAME.so of a folder NAME.vst3, NAME being
    // the bundle's own. A scratch bundle of the tool's holds a link in that place, to the library
    // in the open folder: the name given is read once, here, and never as text.
    utsname machine {};
    const auto separator = name.find_last_of ('/');
    auto stem = name.substr (separator == std::string::npos ? 0 : separator + 1);

    if (stem.size() > 5 && stem.compare (stem.size() - 5, 5, ".vst3") == 0)
        stem.resize (stem.size() - 5);

    const auto library = "/proc/self/fd/" + std::to_string (folder) + "/Contents/"
                         + (::uname (&machine) == 0 ? std::string (machine.machine) : std::string()) + "-linux/" + stem + ".so";

    auto scratchName = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("taliq-render-XXXXXX")
                           .getFullPathName().toStdString();

    if (::mkdtemp (scratchName.data()) == nullptr)
    {
        failure = "no scratch folder for loading the bundle (" + juce::String (std::strerror (errno)) + ")";
        return;
    }

    scratch = juce::File (juce::String::fromUTF8 (scratchName.c_str()));
    const auto bundle = scratch.getChildFile ("bundle.vst3");
    const auto linked = bundle.getChildFile ("Contents").getChildFile (juce::String (machine.machine) + "-linux");

    if (! linked.createDirectory()
        || ::symlink (library.c_str(), linked.getChildFile ("bundle.so").getFullPathName().toRawUTF8()) != 0)
    {
        failure = "no scratch folder for loading the bundle (" + juce::String (std::strerror (errno)) + ")";
        return;
    }

    loaderPath = bundle;
}

BundleByName::~BundleByName()
{
    if (scratch != juce::File())
        scratch.deleteRecursively();

    if (folder >= 0)
        ::close (folder);
}
} // namespace taliq::render
