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
// A path as text for a message.
juce::String fromPath (const std::string& path);

// The folder of an absolute path, "/" for a file at the root.
std::string folderOf (const std::string& path);

// The name an absolute path finally leads to through the symbolic links at its end, which need not
// exist yet (a link to a file not made yet, which the render makes), its folder made canonical; a
// relative link is read from the folder it is in, as the system reads it. None, with the errno in
// `failure`, when the links go round in a loop or one cannot be read.
std::optional<std::string> followLinks (std::string path, int& failure);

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
