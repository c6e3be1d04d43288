#pragma once

// Where taliq-render's --out leads, read as the system reads a path, and held: the folder the name
// finally lands in is opened as it is reached and kept open, so that the file is made, named and
// replaced in that very folder, wherever it is moved meanwhile. Also the outputs the tool will not
// write to, with why.

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <utility>

#include <sys/stat.h>

namespace taliq::render
{
// A descriptor that closes itself.
class OpenDescriptor
{
public:
    OpenDescriptor() = default;
    explicit OpenDescriptor (int fd) : descriptor (fd) {}
    OpenDescriptor (OpenDescriptor&& other) noexcept : descriptor (std::exchange (other.descriptor, -1)) {}
    OpenDescriptor& operator= (OpenDescriptor&& other) noexcept;
    ~OpenDescriptor();

    int get() const noexcept { return descriptor; }
    bool isOpen() const noexcept { return descriptor >= 0; }

    // Closes it, with close's errno (0 when it closed).
    int close();

private:
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (OpenDescriptor)
};

// The folder of an absolute path, "/" for a file at the root.
std::string folderOf (const std::string& path);

// The path of an open file or folder as the system gives it now (a folder moved since it was opened
// is named where it is; a removed one ends in " (deleted)"); empty when it cannot be read.
std::string pathOf (int descriptor);

// Where a name leads, read as the system reads it, or why it leads nowhere.
struct NameLeadsTo
{
    // The name its links lead to as the links' own text reads (a relative link joined to the folder
    // it is in, "../" left as it is), for messages; the name itself, made absolute, where it is no
    // link.
    std::string linked;
    bool isLink = false; // the name itself is a symbolic link

    // The folder the name lands in, held open (a descriptor of O_PATH), and the entry's name there,
    // which need not exist yet (a link to a file the render makes).
    OpenDescriptor folder;
    std::string entry;

    // Where the last link was one of the system's own (in /proc: /proc/self/fd/N, /proc/self/cwd,
    // whose text names no path), what the system opened by it: the file itself, held (O_PATH).
    OpenDescriptor systemsOwn;

    // When it leads nowhere: the errno of the step that failed, with the folder it failed in (its
    // folder missing, or not a folder); ELOOP for more links than the system follows.
    int failure = 0;
    // With ELOOP: the links end when followed further, so they are too many, not a loop.
    bool tooManyLinks = false;
    // The last link led to a name ending in a slash, ".", or "..", which names a folder.
    bool namesAFolder = false;
    // A link the system would not follow: another user's, in a shared folder (sticky and writable
    // by others, as /tmp is). Empty while there is none.
    std::string refusedLink;
    std::string refusedLinkFolder;

    // The path of the entry as the system gives it, for messages.
    std::string entryPath() const;
};

// Follows a name as the system does, link by link, whatever links the folders on its way hold too:
// a relative name from the working folder itself (the folder, not its path), ".." from the folder
// reached, at most 40 links, and a link of the system's own opened by the system. In a shared
// folder a link is followed only when its owner is the user running the tool or the folder's owner,
// as the system's fs.protected_symlinks does, whatever this machine's setting: a link another user
// put in /tmp would otherwise lead a render (root's among them) over a file of its choosing.
NameLeadsTo followName (const std::string& name);

// Whether a folder is shared for links: sticky, and writable by every user (as /tmp is). There the
// system follows only the links of the user's own or of the folder's owner.
bool isSharedFolder (const struct stat& folder);

// Whether a folder is shared for files: sticky, and writable by its group or by every user. There
// the system lets a user (root too) open to write only an existing file of their own or of the
// folder's owner, as fs.protected_regular = 2 does, Debian's setting.
bool isSharedForFiles (const struct stat& folder);

// Why a name is refused whose links go round in a loop, and one that leads through more links
// than the system follows.
inline constexpr const char* linkLoop = "its symbolic links lead round in a loop";
inline constexpr const char* tooManyLinks = "it leads through more than 40 symbolic links, more than the system follows "
                                            "(too many levels of symbolic links)";

// A hidden name for the render to be given beside an entry of this name: the entry's own name
// where it fits in a folder entry.
std::string besideName (const std::string& entry);

// Whether this is the file the tool prints its report into (its standard output or error): a render
// would take its place.
bool isReportFile (const struct stat& file);

// Why an output that cannot seek (a pipe, a socket, a terminal) is refused: a WAV file's header,
// which holds its length, is written last.
juce::String cannotGoBack (const struct stat& output);
} // namespace taliq::render
