// The file names taliq-render is given, read as the system reads them.

#include "RenderNames.h"
#include "RenderStops.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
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

bool isUtf8 (const std::string& text)
{
    for (size_t at = 0; at < text.size();)
    {
        const auto length = utf8SequenceAt (text, at);

        if (length == 0)
            return false;

        at += length;
    }

    return true;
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
    if (path.size() > 1 && (name.empty() || name.back() != '/'))
        path.pop_back();

    return path;
}

std::string linkOf (int descriptor)
{
    return "/proc/self/fd/" + std::to_string (descriptor);
}

bool isNamedFromARemovedFolder (const std::string& name)
{
    struct stat working {};
    return (name.empty() || name.front() != '/') && (::stat (".", &working) != 0 || working.st_nlink == 0);
}

juce::String shownAbsoluteName (const std::string& name)
{
    if (name.empty())
        return "\"\"";

    return shownName (absoluteName (name).value_or (name));
}

bool namesAFolder (const std::string& name)
{
    const auto last = name.substr (name.find_last_of ('/') + 1);
    return ! name.empty() && (name.back() == '/' || last == "." || last == "..");
}

BundleByName::BundleByName (const std::string& name, juce::String& failure)
{
    if (isNamedFromARemovedFolder (name))
    {
        failure = "no such bundle: " + shownName (name) + ": " + workingFolderGone;
        return;
    }

    // The loader takes a path as text, and tidies ".." away as text. The bundle's canonical path,
    // as the system resolves the name, holds no "..", no link and no repeated slash; where it is
    // UTF-8 it reaches the loader as it is.
    std::vector<char> canonical (PATH_MAX + 1);

    if (::realpath (name.c_str(), canonical.data()) == nullptr)
    {
        failure = "no such bundle: " + shownAbsoluteName (name) + " (" + juce::String (std::strerror (errno)) + ")";
        return;
    }

    const std::string resolved (canonical.data());

    if (isUtf8 (resolved))
    {
        loaderPath = juce::File (juce::String::fromUTF8 (resolved.c_str(), (int) resolved.size()));
        return;
    }

    // A path that is not UTF-8 cannot be given as text. The loader finds the library at
    // Contents/ARCH-linux/NAME.so of a folder NAME.vst3: a scratch bundle of the tool's holds a link
    // in that place to the library in the bundle, opened here by its bytes, and is removed as soon as
    // the loader is done, or a signal stops the tool.
    folder = ::open (resolved.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    utsname machine {};

    if (folder < 0 || ::uname (&machine) != 0)
    {
        failure = "no such bundle: " + shownAbsoluteName (name) + " (" + juce::String (std::strerror (errno)) + ")";
        return;
    }

    auto stem = resolved.substr (resolved.find_last_of ('/') + 1);

    if (stem.size() > 5 && stem.compare (stem.size() - 5, 5, ".vst3") == 0)
        stem.resize (stem.size() - 5);

    const auto architecture = std::string (machine.machine) + "-linux";
    const auto library = linkOf (folder) + "/Contents/" + architecture + "/" + stem + ".so";
    // In the user's TMPDIR where the loader can take its path as text, else /tmp.
    const auto* temporary = std::getenv ("TMPDIR");
    auto scratch = std::string (temporary != nullptr && temporary[0] == '/' && isUtf8 (temporary) ? temporary : "/tmp")
                   + "/taliq-render-XXXXXX";

    const auto noScratch = [&failure]
    { failure = "no scratch folder for loading the bundle (" + juce::String (std::strerror (errno)) + ")"; };
    const SignalsHeldBack held;

    if (::mkdtemp (scratch.data()) == nullptr)
    {
        noScratch();
        return;
    }

    made.push_back ({ scratch, true, removeOnStop (AT_FDCWD, scratch, true) });
    auto path = scratch;

    for (const auto& inside : { std::string ("bundle.vst3"), std::string ("Contents"), architecture })
    {
        path += "/" + inside;

        if (::mkdir (path.c_str(), 0700) != 0)
        {
            noScratch();
            return;
        }

        made.push_back ({ path, true, removeOnStop (AT_FDCWD, path, true) });
    }

    if (::symlink (library.c_str(), (path + "/bundle.so").c_str()) != 0)
    {
        noScratch();
        return;
    }

    made.push_back ({ path + "/bundle.so", false, removeOnStop (AT_FDCWD, path + "/bundle.so", false) });
    loaderPath = juce::File (juce::String::fromUTF8 (scratch.c_str())).getChildFile ("bundle.vst3");
}

BundleByName::~BundleByName()
{
    for (auto entry = made.rbegin(); entry != made.rend(); ++entry)
    {
        (void) (entry->isFolder ? ::rmdir (entry->path.c_str()) : ::unlink (entry->path.c_str()));
        keepOnStop (entry->armed);
    }

    if (folder >= 0)
        ::close (folder);
}
} // namespace taliq::render
