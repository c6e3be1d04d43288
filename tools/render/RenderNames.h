#pragma once

// The file names taliq-render is given (--out, --midi, --plugin), read as the system reads them.
//
// A name on Linux is bytes, whatever their encoding: one in Latin-1, or copied from an old archive,
// names its file as any other does. The tool keeps each name as the bytes it was given and hands
// them to the system as they are, so the file it reads or makes is the one a shell redirect would;
// only a message turns a name into text, with the bytes that are not UTF-8 shown escaped, so that a
// message never names another file. A relative name is read from the working folder, which must
// still exist: once it is removed, the system finds no file by a relative name, and the tool says so
// rather than reading the name from somewhere else.

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace taliq::render
{
// A name as a message shows it: UTF-8 as it is, any other byte (and a control character) as \xHH.
juce::String shownName (const std::string& name);

// The name made absolute from the working folder, for messages, with nothing in it read as text but
// what always means the same: "." and repeated slashes go, ".." stays for the system to follow
// (after a link, "link/../x" is the parent of the folder the link leads to). None when the name is
// relative and the system cannot give the working folder's path (it was removed, or it is longer
// than a path may be).
std::optional<std::string> absoluteName (const std::string& name);

// The name as messages show it: made absolute where it can be, with its odd bytes escaped; "" for an
// empty name.
juce::String shownAbsoluteName (const std::string& name);

// Whether a name is relative and its working folder has been removed: the system finds no file by
// such a name, and makes none. The folder itself is asked, not its path, which may since name
// another folder, or be too long for the system to give.
bool isNamedFromARemovedFolder (const std::string& name);

// The system's own link to an open descriptor, /proc/self/fd/N: the system follows it to the file
// or folder itself, however it is named now, even through a descriptor opened only to hold it.
std::string linkOf (int descriptor);

// Why a relative name is refused once its working folder has been removed.
inline constexpr const char* workingFolderGone = "it is named from the working folder, which no longer exists (it was removed)";

// Whether a name can only name a folder: it ends with a slash, or in "." or "..". The system makes
// no file by such a name.
bool namesAFolder (const std::string& name);

// A VST3 bundle reached by its name as the system reads it. JUCE's loader takes a bundle by the text
// of its path, which it tidies as text and which cannot hold every name: it is given the bundle's
// canonical path where that is UTF-8, else a scratch bundle of the tool's that leads to the bundle
// opened by its bytes, removed once this is done with.
class BundleByName
{
public:
    // Finds the bundle the name leads to; `failure` holds the reason when there is none.
    BundleByName (const std::string& name, juce::String& failure);
    ~BundleByName();

    // The path the loader is given; a file that does not exist when the bundle was not found.
    juce::File bundle() const { return loaderPath; }

private:
    struct Made
    {
        std::string path;
        bool isFolder;
        int armed; // its removal should a signal stop the tool
    };

    int folder = -1;
    std::vector<Made> made; // the scratch bundle, in the order it was made
    juce::File loaderPath;

    JUCE_DECLARE_NON_COPYABLE (BundleByName)
};
} // namespace taliq::render
