#pragma once

// Small file systems of the kinds users keep files on, mounted over a folder for a test.

#include "ChildRun.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <ostream>
#include <string>

#include <unistd.h>

namespace taliq::test
{
// A small file system that ignores case, mounted over a folder where the machine lets it: vfat
// through the kernel, or exFAT through FUSE, which gives each spelling of a name an inode of its
// own. Either needs root, a loop device and the file system's tools (dosfstools; exfatprogs and
// exfat-fuse), and the kernel's vfat or /dev/fuse. Unmounted when it goes.
class CaseBlindMount
{
public:
    enum class Kind { vfat, exfatThroughFuse };

    // `megabytes`, where given, is its size; else a small one (2 MB of vfat, 8 MB of exFAT).
    CaseBlindMount (Kind kind, const juce::File& mountPoint, int megabytes = 0)
        : folder (mountPoint), image (mountPoint.getSiblingFile ("case-blind.img"))
    {
        if (::geteuid() != 0)
        {
            problem = "mounting needs root";
            return;
        }

        const bool fuse = kind == Kind::exfatThroughFuse;
        const auto mkfs = tool (fuse ? "mkfs.exfat" : "mkfs.vfat");
        const auto fuseMount = tool ("mount.exfat-fuse");

        if (mkfs.isEmpty() || (fuse && (fuseMount.isEmpty() || ! juce::File ("/dev/fuse").exists())))
        {
            problem = fuse ? "exFAT through FUSE needs mkfs.exfat (exfatprogs), mount.exfat-fuse (exfat-fuse) and /dev/fuse"
                           : "mkfs.vfat is missing (dosfstools)";
            return;
        }

        folder.createDirectory();

        if (! fuse)
        {
            mounted = run ({ mkfs, "-C", image.getFullPathName(), juce::String (megabytes > 0 ? megabytes * 1024 : 2048) })
                   && run ({ "mount", "-t", "vfat", "-o", "loop", image.getFullPathName(), folder.getFullPathName() });
            return;
        }

        juce::String device;

        if (! run ({ "truncate", "-s", juce::String (megabytes > 0 ? megabytes : 8) + "M", image.getFullPathName() }) || ! run ({ mkfs, image.getFullPathName() })
            || ! run ({ "losetup", "--find", "--show", image.getFullPathName() }, &device))
            return;

        loopDevice = device.trim();
        mounted = run ({ fuseMount, loopDevice, folder.getFullPathName() });
    }

    ~CaseBlindMount()
    {
        if (mounted)
            run ({ "umount", folder.getFullPathName() });

        if (loopDevice.isNotEmpty())
            run ({ "losetup", "--detach", loopDevice });

        image.deleteFile();
    }

    bool isMounted() const noexcept { return mounted; }
    const juce::String& whyNot() const noexcept { return problem; }

private:
    static juce::String tool (const char* name)
    {
        for (auto* folderName : { "/usr/sbin/", "/sbin/", "/usr/bin/" })
            if (const juce::File file (juce::String (folderName) + name); file.existsAsFile())
                return file.getFullPathName();

        return {};
    }

    bool run (const juce::StringArray& command, juce::String* output = nullptr)
    {
        // A program a signal ended has failed, though JUCE's ChildProcess reads it as exit code 0.
        const auto ran = taliq::bench::runToTheEnd (command, 30000);

        if (output != nullptr)
            *output = ran.output;

        if (ran.exitedWith (0))
            return true;

        problem = command[0] + " " + ran.howItEnded() + ": " + ran.output.trim();
        return false;
    }

    juce::File folder, image;
    juce::String loopDevice, problem;
    bool mounted = false;
};

// Both kinds of case-blind folder, for a test to run on each, named after it.
inline auto everyCaseBlindMount()
{
    return ::testing::Values (CaseBlindMount::Kind::vfat, CaseBlindMount::Kind::exfatThroughFuse);
}

inline std::string nameOfMount (const ::testing::TestParamInfo<CaseBlindMount::Kind>& mount)
{
    return mount.param == CaseBlindMount::Kind::vfat ? "Vfat" : "ExfatThroughFuse";
}

// How the test lists (and CTest) show the parameter, in place of its bytes.
inline void PrintTo (CaseBlindMount::Kind kind, std::ostream* os)
{
    *os << (kind == CaseBlindMount::Kind::vfat ? "vfat" : "exFAT through FUSE");
}
} // namespace taliq::test
