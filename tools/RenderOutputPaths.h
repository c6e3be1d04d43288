#pragma once

// Where taliq-render's --out leads, read as the system reads a path: the file a name finally names
// through its symbolic links, the folder that file is in, the hidden name the render is written
// under beside it, and the outputs the tool will not write to, with why.

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

#include <sys/stat.h>

namespace taliq::render
{
// The folder of an absolute path, "/" for a file at the root.
std::string folderOf (const std::string& path);

// Where an absolute name leads, read as the system reads it, or why it leads nowhere.
struct NameLeadsTo
{
    // The name its links lead to as the links' own text reads (a relative link joined to the folder
    // it is in, "../" left as it is), for messages; the name itself where it is no link.
    std::string linked;
    // The same name with its folder made canonical, every link on the way to it followed: the name
    // the file is made under, which need not exist yet (a link to a file the render makes).
    std::string canonical;
    bool isLink = false; // the name itself is a symbolic link
    // When it leads nowhere: the errno of the step that failed, with the folder it failed in (its
    // folder missing, or not a folder); ELOOP for links that go round in a loop.
    int failure = 0;
    // A link the system would not follow: another user's, in a shared folder (sticky and writable
    // by others, as /tmp is). Empty while there is none.
    std::string refusedLink;
    std::string refusedLinkFolder;
};

// Follows an absolute name as the system does, link by link, whatever links the folders on its way
// hold too. In a shared folder a link is followed only when its owner is the user running the tool
// or the folder's owner, as the system's fs.protected_symlinks does, whatever this machine's setting:
// a link another user put in /tmp would otherwise lead a render (root's among them) over a file of
// its choosing.
NameLeadsTo followName (const std::string& absolute);

// Whether a folder is shared: sticky, and writable by every user (as /tmp is). There the system lets
// a user replace only the files, and follow only the links, of their own or of the folder's owner.
bool isSharedFolder (const struct stat& folder);

// Why a name is refused whose links go round in a loop.
inline constexpr const char* linkLoop = "its symbolic links lead round in a loop";

// The hidden name the render is written under beside a file: the file's own name where it fits in
// a folder entry.
std::string besideName (const std::string& path);

// Whether this is the file the tool prints its report into (its standard output or error): a render
// would take its place.
bool isReportFile (const struct stat& file);

// Why an output that cannot seek (a pipe, a socket, a terminal) is refused: a WAV file's header,
// which holds its length, is written last.
juce::String cannotGoBack (const struct stat& output);
} // namespace taliq::render
