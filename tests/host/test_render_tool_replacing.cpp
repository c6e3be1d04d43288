// The render tool's output where a file is there already: a file it replaces keeps all it had, and
// one that must take the audio into itself (it has a second name, or is reached through a
// descriptor) is given room for all of it first.

#include "CaseBlindMount.h"
#include "RenderToolSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
using namespace taliq::test::render;

// The extended attributes of a file, each name with its value's bytes in hex; empty where the file
// system keeps none.
std::map<std::string, std::string> attributesOf (const juce::File& file)
{
    std::map<std::string, std::string> attributes;
    const auto path = file.getFullPathName().toStdString();
    char names[4096] {};
    const auto length = ::listxattr (path.c_str(), names, sizeof (names));

    for (ssize_t at = 0; at < length; at += (ssize_t) std::strlen (names + at) + 1)
    {
        char value[4096] {};
        const auto size = ::getxattr (path.c_str(), names + at, value, sizeof (value));
        attributes[names + at] = juce::String::toHexString (value, (int) juce::jmax ((ssize_t) 0, size), 0).toStdString();
    }

    return attributes;
}

// An access list in the form the system keeps it (system.posix_acl_access): the owner rw, user
// `colleague` rw, the group r, a mask of rw, the others nothing. The file's group bits then show
// the mask.
std::string accessListWith (uid_t colleague)
{
    std::string list;
    const auto add = [&list] (juce::uint16 tag, juce::uint16 permissions, juce::uint32 id)
    {
        const unsigned char entry[] = { (unsigned char) tag, (unsigned char) (tag >> 8), (unsigned char) permissions, 0,
                                        (unsigned char) id, (unsigned char) (id >> 8), (unsigned char) (id >> 16), (unsigned char) (id >> 24) };
        list.append (reinterpret_cast<const char*> (entry), sizeof (entry));
    };

    list.append ("\x02\0\0\0", 4);
    add (0x01, 6, 0xffffffff); // the owner
    add (0x02, 6, colleague);  // a named user
    add (0x04, 4, 0xffffffff); // the group
    add (0x10, 6, 0xffffffff); // the mask
    add (0x20, 0, 0xffffffff); // the others
    return list;
}

// A replaced file keeps all it had, as a shell redirect's file does: its access list (shared with
// a colleague) and its attributes were dropped, and its group gained the mask's rights as its own;
// the other name of a file with two kept the old audio. Where the new file cannot be made the same,
// the audio goes into the file itself.
TEST_F (RenderTool, AReplacedFileKeepsAllItHad)
{
    const auto out = folder().getChildFile ("take.wav");
    const auto other = folder().getChildFile ("other name.wav");

    struct Case
    {
        const char* what;
        bool accessList;
        bool secondName;
    };

    for (const auto& c : { Case { "an access list and an attribute of the user's", true, false },
                           Case { "a second name", false, true } })
    {
        SCOPED_TRACE (c.what);
        out.deleteFile();
        other.deleteFile();
        ASSERT_TRUE (out.replaceWithText ("an older take"));
        const auto path = out.getFullPathName().toStdString();
        ASSERT_EQ (::chmod (path.c_str(), 0640), 0);

        if (c.accessList)
        {
            const auto list = accessListWith (65534);

            if (::setxattr (path.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0
                || ::setxattr (path.c_str(), "user.take", "first", 5, 0) != 0)
                GTEST_SKIP() << "this file system keeps no access list or attribute of a user's: " << std::strerror (errno);
        }

        if (c.secondName)
        {
            ASSERT_EQ (::link (path.c_str(), other.getFullPathName().toRawUTF8()), 0);
        }

        struct stat before {};
        ASSERT_EQ (::stat (path.c_str(), &before), 0);
        const auto attributes = attributesOf (out);

        runRenderTool ({ "--demo", "--tail", "0", "--out", out.getFullPathName() });

        struct stat after {};
        ASSERT_EQ (::stat (path.c_str(), &after), 0);
        EXPECT_EQ (heldIn (out), "WAV");
        EXPECT_EQ (after.st_mode, before.st_mode);
        EXPECT_EQ (attributesOf (out), attributes);
        EXPECT_EQ (after.st_nlink, before.st_nlink);

        if (c.secondName)
        {
            EXPECT_EQ (heldIn (other), "WAV");
        }
    }
}

// A replaced file stays its owner's. Run as root over another user's file, the new file is theirs,
// with their permissions: it was root's, and they could no longer write their own file. Run by a
// user who may write a group member's file (in their group's folder) but may not give a file to
// them, the audio goes into the file itself: it became that user's, and its owner lost it.
TEST_F (RenderTool, AReplacedFileKeepsItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may make a file another user's";

    struct Case
    {
        const char* what;
        const char* folder;
        gid_t folderGroup;
        mode_t folderMode;
        uid_t owner;
        mode_t mode;
        const char* runAs; // the command the tool runs under
    };

    const Case cases[] = {
        { "nobody's file, by root", "root", 0, 0755, 65534, 0604, "" },
        { "daemon's file in nobody's group's folder, by nobody", "group", 65534, 0775, 1, 0664,
          "setpriv --reuid=65534 --regid=65534 --clear-groups -- " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto where = folder().getChildFile (c.folder);
        ASSERT_TRUE (where.createDirectory());
        ASSERT_EQ (::chown (where.getFullPathName().toRawUTF8(), 0, c.folderGroup), 0);
        ASSERT_EQ (::chmod (where.getFullPathName().toRawUTF8(), c.folderMode), 0);
        const auto out = where.getChildFile ("theirs.wav");
        ASSERT_TRUE (out.replaceWithText ("their take"));
        ASSERT_EQ (::chown (out.getFullPathName().toRawUTF8(), c.owner, 65534), 0);
        ASSERT_EQ (::chmod (out.getFullPathName().toRawUTF8(), c.mode), 0);

        if (*c.runAs != 0
            && std::system ((juce::String (c.runAs) + "test -x '" + juce::String (TALIQ_RENDER_TOOL) + "' -a -w '" + where.getFullPathName()
                             + "' 2>/dev/null")
                                .toRawUTF8())
                   != 0)
            GTEST_SKIP() << "nobody cannot reach the tool or the folder here";

        runScriptWithRenderTool (juce::String (c.runAs) + "\"$0\" \"$@\"", { "--demo", "--tail", "0", "--out", out.getFullPathName() }, 0);

        struct stat written {};
        ASSERT_EQ (::stat (out.getFullPathName().toRawUTF8(), &written), 0);
        EXPECT_EQ (heldIn (out), "WAV");
        EXPECT_EQ (written.st_uid, c.owner);
        EXPECT_EQ (written.st_gid, 65534u);
        EXPECT_EQ (written.st_mode & 07777, c.mode);
        EXPECT_EQ (filesIn (where), juce::StringArray ({ "theirs.wav" }));
    }
}

// A file reached through a link of the system's own, as the descriptor a shell opened on it
// (/dev/fd/3), is written into, as a redirect to that name writes it: the tool read the link as
// the text of a path and put a new file in the old one's place, another inode whose owner was the
// tool's user. The audio waits in a nameless file in TMPDIR until the render is whole.
TEST_F (RenderTool, AFileOnADescriptorIsWrittenIntoItself)
{
    const auto out = folder().getChildFile ("take.wav");
    ASSERT_TRUE (out.replaceWithText ("an older take"));
    const auto waitIn = folder().getChildFile ("tmp");
    ASSERT_TRUE (waitIn.createDirectory());

    struct stat before {};
    ASSERT_EQ (::stat (out.getFullPathName().toRawUTF8(), &before), 0);

    const auto run = runScriptWithRenderTool ("exec 3<>\"$1\"; shift; TMPDIR=\"$1\" exec \"$0\" --demo --tail 0 --out /dev/fd/3",
                                              { out.getFullPathName(), waitIn.getFullPathName() }, 0);
    EXPECT_TRUE (run.output.contains ("wrote: /dev/fd/3, the link to " + out.getFullPathName())) << run.output;

    struct stat after {};
    ASSERT_EQ (::stat (out.getFullPathName().toRawUTF8(), &after), 0);
    EXPECT_EQ (heldIn (out), "WAV");
    EXPECT_EQ (after.st_ino, before.st_ino);
    EXPECT_EQ (filesIn (folder()), juce::StringArray ({ "take.wav", "tmp" }));
    EXPECT_EQ (filesIn (waitIn), juce::StringArray());
}

// Fills a file system with a file of zeros, "filler", until about this much room is left to users.
// btrfs counts what is written only once it is on the disk, so the count is taken, and the filler
// left, with everything there.
bool leaveRoom (const juce::File& folder, juce::int64 bytes)
{
    const auto putOnDisk = [&]
    {
        const int disk = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (disk >= 0)
        {
            ::syncfs (disk);
            ::close (disk);
        }
    };

    struct statvfs room {};
    putOnDisk();

    if (::statvfs (folder.getFullPathName().toRawUTF8(), &room) != 0)
        return false;

    const std::vector<char> zeros (1 << 16);
    bool written = true;
    {
        juce::FileOutputStream filler (folder.getChildFile ("filler"));

        for (auto left = (juce::int64) room.f_bavail * (juce::int64) room.f_frsize - bytes; left > 0 && written; left -= (juce::int64) zeros.size())
            written = filler.write (zeros.data(), (size_t) std::min (left, (juce::int64) zeros.size()));

        filler.flush();
        written = written && filler.getStatus().wasOk();
    }

    putOnDisk();
    return written;
}

// What a shell command prints, trimmed; empty where it fails.
juce::String printedBy (const juce::String& command)
{
    const auto ran = taliq::bench::runToTheEnd ({ "/bin/sh", "-c", command }, 60000);
    return ran.exitedWith (0) ? ran.output.trim() : juce::String();
}

// Puts a mounted btrfs file system's quota groups on and makes the subvolume `limited` in it, for
// files to stand in under a limit of its own; false where quotas cannot be had here.
bool makeLimitedSubvolume (const juce::File& disk, const juce::File& limited)
{
    return std::system (("btrfs quota enable '" + disk.getFullPathName() + "' && btrfs subvolume create '" + limited.getFullPathName()
                         + "' >/dev/null")
                            .toRawUTF8())
           == 0;
}

// Limits a subvolume's quota group to this many bytes above what it holds, once all it holds is on
// the disk; false where it cannot.
bool limitAboveUse (const juce::File& limited, juce::int64 bytes)
{
    const auto subvolume = "'" + limited.getFullPathName() + "'";
    const auto used = printedBy ("sync && btrfs qgroup show --raw -r -f " + subvolume + " | awk 'NR > 2 { print $2 }'").getLargeIntValue();
    return used > 0 && std::system (("btrfs qgroup limit " + juce::String (used + bytes) + " " + subvolume).toRawUTF8()) == 0;
}

// The command that mounts a small tmpfs over the folder that any user may make files in, as /tmp,
// for TMPDIR where it is a tmpfs, as on most systems.
juce::String tmpfsMount (const juce::File& folder)
{
    return "mount -t tmpfs -o size=16m,mode=1777 none '" + folder.getFullPathName() + "'";
}

// A file written into itself, which it must be (it has a second name, or a file is mounted over
// it), is given room for the whole of the new audio before its first byte is overwritten: on a disk
// with too little room, the render fails and the file stays as it was, where the copy would have
// stopped part way and cut it. exFAT through FUSE can reserve no room: the copy ran out and cut the
// file, where its free room is now counted first. ext4 keeps what a reservation took before it ran
// out: the file was left taking more of the disk, where that is now given back. btrfs writes every
// block it overwrites anew, so a reservation over a larger file's own blocks promised nothing: the
// copy ran out part way and left a new header and some new audio over the old take. (On btrfs the
// file takes the audio's own blocks where it can: here it cannot, as the file is reached through a
// descriptor by a user who may not write in its folder, and the audio waits on another disk.)
TEST_F (RenderTool, AFileWrittenIntoItselfHasRoomFirst)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may mount a small file system";

    enum class Disk { tmpfs, ext4, exfatThroughFuse, btrfs };
    enum class Limit { freeRoom, quotaGroup };
    constexpr const char* noRoom = "No space left on device (it is written into the file itself, which has no room for it; the file is as it was)";

    struct Case
    {
        const char* what;
        Disk disk;
        bool mountedOverItself; // else it has a second name
        size_t takeBytes;       // the old file's length
        bool throughDescriptor = false; // written as /dev/fd/3
        // Run by nobody, who may write the file but not in its folder: the audio waits in TMPDIR, off
        // the file's disk, where its blocks cannot be shared.
        bool byNobody = false;
        Limit limit = Limit::freeRoom;
        const char* failing = ""; // the tool's call that fails, as TALIQ_FAIL_IN names it
        const char* how = "EIO";  // how, as TALIQ_FAIL_HOW names it
        const char* reason = noRoom;
        bool leftAsItWas = true; // else part of the new audio is in the file, and the message must not say it is as it was
    };

    // The demo's audio is about 1.4 MB.
    const Case cases[] = {
        { "tmpfs, a file with a second name", Disk::tmpfs, false, 19 },
        { "ext4, a file with a second name", Disk::ext4, false, 19 },
        { "exFAT through FUSE, a file mounted over itself", Disk::exfatThroughFuse, true, 19 },
        { "btrfs, a file with a second name, larger than the audio, on a descriptor, by a user who may not write in its folder",
          Disk::btrfs, false, 3 << 20, true, true },
        // The disk is synced before its room is counted; a sync that fails was reported as no room.
        { "btrfs, its sync failing", Disk::btrfs, false, 3 << 20, true, true, Limit::freeRoom, "syncfs", "EIO",
          "Input/output error (syncing its disk, to count the room the file itself would need; the file is as it was)" },
        // The audio is made on the file's disk, where the quota group counts it as it is made: the
        // render fails before the file is touched, where a copy from TMPDIR ran out part way and cut it.
        { "btrfs, a quota group limit above its use by less than the audio, on a descriptor", Disk::btrfs, false, 3 << 20, true, false,
          Limit::quotaGroup, "", "EIO", "Disk quota exceeded" },
        // A clone that shares part of the audio and then fails, as XFS and btrfs do when they run
        // out part way, leaves the file holding part of it: the copy that followed then found no
        // room and said the file was as it was.
        { "btrfs, a clone cut short, then too little room for a copy", Disk::btrfs, false, 3 << 20, false, false, Limit::freeRoom, "ioctl",
          "half", "No space left on device (it was being written into the file itself, which may now be cut)", false },
    };

    const auto asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups -- ";
    const auto nobodyReachesTheTool = std::system ((juce::String (asNobody) + "test -x '" + juce::String (TALIQ_RENDER_TOOL) + "' -a -x '"
                                                    + folder().getFullPathName() + "' 2>/dev/null")
                                                       .toRawUTF8())
                                      == 0;

    // TMPDIR on a tmpfs, as on most systems, so that the audio waiting there cannot be shared.
    const auto temporary = folder().getChildFile ("tmp");
    ASSERT_TRUE (temporary.createDirectory());
    const Mounted temporaryMounted (temporary, tmpfsMount (temporary));
    ASSERT_TRUE (temporaryMounted.isMounted());

    juce::StringArray passedOver;
    int number = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto small = folder().getChildFile ("small" + juce::String (++number));
        ASSERT_TRUE (small.createDirectory());
        std::optional<taliq::test::CaseBlindMount> exfat;
        std::optional<Mounted> mounted;

        if (c.disk == Disk::exfatThroughFuse)
            exfat.emplace (taliq::test::CaseBlindMount::Kind::exfatThroughFuse, small, 8);
        else if (c.disk == Disk::btrfs)
            mounted.emplace (small, loopMount ("mkfs.btrfs -q", small, 128));
        else
            mounted.emplace (small, c.disk == Disk::tmpfs ? "mount -t tmpfs -o size=8m none '" + small.getFullPathName() + "'"
                                                          : loopMount ("mkfs.ext4 -q -m 0", small, 8) + " && rmdir '" + small.getFullPathName()
                                                                + "/lost+found'");

        if (! (exfat.has_value() ? exfat->isMounted() : mounted->isMounted()))
        {
            passedOver.add (juce::String (c.what) + (exfat.has_value() ? ": " + exfat->whyNot() : juce::String (": it cannot be mounted here")));
            continue;
        }

        if (c.byNobody && ! nobodyReachesTheTool)
        {
            passedOver.add (juce::String (c.what) + ": nobody cannot reach the tool or the test's folder here");
            continue;
        }

        // Under a quota group the files stand in a subvolume of their own, which the limit is on.
        const auto here = c.limit == Limit::quotaGroup ? small.getChildFile ("limited") : small;

        if (c.limit == Limit::quotaGroup && ! makeLimitedSubvolume (small, here))
        {
            passedOver.add (juce::String (c.what) + ": btrfs quotas cannot be had here");
            continue;
        }

        // The file the audio waits in takes it, and the old file's growth (or, on btrfs, the new
        // blocks of the whole copy) would take nearly as much again; the quota group's limit does
        // not hold the audio once.
        const auto out = here.getChildFile ("take.wav");
        const auto second = here.getChildFile ("second.wav");
        const auto take = aTakeOf (c.takeBytes);
        ASSERT_TRUE (out.replaceWithData (take.getData(), take.getSize()));

        if (c.byNobody)
        {
            ASSERT_EQ (::chmod (out.getFullPathName().toRawUTF8(), 0666), 0);
        }

        std::optional<Mounted> overItself;

        if (c.mountedOverItself)
        {
            overItself.emplace (out, "mount --bind '" + out.getFullPathName() + "' '" + out.getFullPathName() + "'");
            ASSERT_TRUE (overItself->isMounted());
        }
        else
        {
            ASSERT_EQ (::link (out.getFullPathName().toRawUTF8(), second.getFullPathName().toRawUTF8()), 0);
        }

        if (c.limit == Limit::freeRoom)
        {
            ASSERT_TRUE (leaveRoom (here, 2200 * 1024));
        }
        else
        {
            ASSERT_TRUE (limitAboveUse (here, 1000 * 1024));
        }

        const auto blocks = blocksOf (out);
        const auto shown = c.throughDescriptor ? juce::String ("/dev/fd/3") : out.getFullPathName();
        const auto output = runScriptWithRenderTool ((c.throughDescriptor ? "exec 3<>\"$1\" || exit 99\n" : "")
                                                         + juce::String ("[ -z \"$3\" ] || export ") + forARenderWithAStandIn()
                                                         + "TALIQ_FAIL_IN=\"$3\" TALIQ_FAIL_HOW=\"$4\" LD_PRELOAD=\"$2\"\n"
                                                           "export TMPDIR=\"$5\"; shift 5; exec "
                                                         + (c.byNobody ? asNobody : "") + "\"$0\" \"$@\"",
                                                     { out.getFullPathName(), TALIQ_FAIL_IN_CALL, c.failing, c.how, temporary.getFullPathName(),
                                                       "--demo", "--tail", "0", "--out", shown },
                                                     4)
                                .output;
        EXPECT_TRUE (output.contains ("writing " + shown + " failed: " + c.reason)) << output;
        juce::StringArray files { "take.wav" };

        if (! c.mountedOverItself)
            files.add ("second.wav");

        if (c.limit == Limit::freeRoom)
            files.add ("filler");

        files.sort (false);
        EXPECT_EQ (filesIn (here), files);
        EXPECT_EQ (filesIn (temporary), juce::StringArray());

        if (! c.leftAsItWas)
        {
            EXPECT_FALSE (output.contains ("as it was")) << output;
            continue;
        }

        juce::MemoryBlock after;
        EXPECT_TRUE (out.loadFileAsData (after) && after == take) << after.getSize() << " bytes";
        EXPECT_EQ (blocksOf (out), blocks);
    }

    if (! passedOver.isEmpty())
        GTEST_SKIP() << "passed over: " << passedOver.joinIntoString ("; ");
}

// A file written into itself (it has a second name) on a disk that shares blocks between files takes
// the finished audio's own blocks, which need no room of their own: the render is written whole
// whatever counts the disk's room, and a reflinked copy of the old take keeps its bytes. The copy it
// made needed room for all of the audio again: with less free room than twice the audio the render
// was refused though the audio was on the disk already (btrfs, an XFS reflinked take), and under a
// btrfs quota group limit the copy ran out of the quota part way, and cut the file.
TEST_F (RenderTool, AFileWrittenIntoItselfTakesTheAudiosOwnBlocks)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may mount a small file system";

    enum class Limit { freeRoom, quotaGroup };

    struct Case
    {
        const char* what;
        const char* makeFileSystem;
        int megabytes;
        Limit limit;
        bool reflinked; // take.wav is a reflinked copy of original.wav
        bool throughDescriptor = false; // written as /dev/fd/3, TMPDIR on a tmpfs
    };

    // The demo's audio is about 1.4 MB, the old take 3 MB; the room left holds the audio once.
    const Case cases[] = {
        { "btrfs, less free room than twice the audio", "mkfs.btrfs -q", 128, Limit::freeRoom, false },
        { "btrfs, a quota group limit above its use by less than the audio", "mkfs.btrfs -q", 128, Limit::quotaGroup, false },
        { "XFS, a reflinked take, less free room than twice the audio", "mkfs.xfs -q", 300, Limit::freeRoom, true },
        // The audio waited in TMPDIR, off the file's disk, and was copied: that needed room for all of
        // it again, and a margin, which the disk did not have.
        { "btrfs, less free room than twice the audio, on a descriptor", "mkfs.btrfs -q", 128, Limit::freeRoom, false, true },
        { "XFS, a reflinked take, less free room than twice the audio, on a descriptor", "mkfs.xfs -q", 300, Limit::freeRoom, true, true },
    };

    // A silent render is the same every time.
    const auto silentInto = [] (const juce::File& file)
    {
        return juce::StringArray { "--demo", "--tail", "0", "--param", "masterVol=0", "--out", file.getFullPathName() };
    };
    const auto expected = folder().getChildFile ("expected.wav");
    runRenderTool (silentInto (expected));
    const auto take = aTakeOf (3 << 20);
    const auto temporary = folder().getChildFile ("tmp");
    ASSERT_TRUE (temporary.createDirectory());
    const Mounted temporaryMounted (temporary, tmpfsMount (temporary));
    ASSERT_TRUE (temporaryMounted.isMounted());
    juce::StringArray passedOver;
    int number = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto disk = folder().getChildFile ("disk" + juce::String (++number));
        ASSERT_TRUE (disk.createDirectory());
        const Mounted mounted (disk, loopMount (c.makeFileSystem, disk, c.megabytes));

        if (! mounted.isMounted())
        {
            passedOver.add (juce::String (c.what) + ": it cannot be mounted here");
            continue;
        }

        // Under a quota group the files stand in a subvolume of their own, which the limit is on.
        auto here = disk;

        if (c.limit == Limit::quotaGroup)
        {
            here = disk.getChildFile ("limited");

            if (! makeLimitedSubvolume (disk, here))
            {
                passedOver.add (juce::String (c.what) + ": btrfs quotas cannot be had here");
                continue;
            }
        }

        const auto out = here.getChildFile ("take.wav");
        const auto original = here.getChildFile ("original.wav");

        if (c.reflinked)
        {
            ASSERT_TRUE (original.replaceWithData (take.getData(), take.getSize()));
            ASSERT_EQ (std::system (("cp --reflink=always '" + original.getFullPathName() + "' '" + out.getFullPathName() + "'").toRawUTF8()), 0);
        }
        else
        {
            ASSERT_TRUE (out.replaceWithData (take.getData(), take.getSize()));
        }

        ASSERT_EQ (::link (out.getFullPathName().toRawUTF8(), here.getChildFile ("second.wav").getFullPathName().toRawUTF8()), 0);

        if (c.limit == Limit::freeRoom)
        {
            ASSERT_TRUE (leaveRoom (here, 2200 * 1024));
        }
        else
        {
            ASSERT_TRUE (limitAboveUse (here, 2200 * 1024));
        }

        juce::StringArray arguments { out.getFullPathName(), temporary.getFullPathName() };
        arguments.addArray (silentInto (c.throughDescriptor ? juce::File ("/dev/fd/3") : out));
        const auto output = runScriptWithRenderTool ((c.throughDescriptor ? "exec 3<>\"$1\" || exit 99\n" : "")
                                                         + juce::String ("export TMPDIR=\"$2\"; shift 2; exec \"$0\" \"$@\""),
                                                     arguments, 0)
                                .output;
        EXPECT_TRUE (out.hasIdenticalContentTo (expected)) << out.getSize() << " bytes\n" << output;
        EXPECT_TRUE (here.getChildFile ("second.wav").hasIdenticalContentTo (expected));

        if (c.reflinked)
        {
            juce::MemoryBlock kept;
            EXPECT_TRUE (original.loadFileAsData (kept) && kept == take) << kept.getSize() << " bytes";
        }
    }

    if (! passedOver.isEmpty())
        GTEST_SKIP() << "passed over: " << passedOver.joinIntoString ("; ");
}

// A stop during the reservation of room in a reflinked take on XFS gives the room back and leaves
// the take as it was, its blocks shared as before: the truncate that gave the room back wrote the
// rest of the take's last block, and so unshared it (5,864 blocks became 6,088). The audio is
// copied there, not shared: the take is reached through a descriptor by nobody, who may write it
// but not in its folder, so the audio waits in TMPDIR, on another disk. strace slows the
// reservation, and the stop comes during it.
TEST_F (RenderTool, RoomGivenBackLeavesAReflinkedTakeShared)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may mount a small file system";

    if (! straceCanSlowCalls())
        GTEST_SKIP() << "strace is missing, or may not trace here";

    const auto disk = folder().getChildFile ("xfs");
    ASSERT_TRUE (disk.createDirectory());
    const Mounted mounted (disk, loopMount ("mkfs.xfs -q", disk, 300));

    if (! mounted.isMounted())
        GTEST_SKIP() << "XFS cannot be mounted here (xfsprogs)";

    const juce::String asNobody ("setpriv --reuid=65534 --regid=65534 --clear-groups -- ");

    if (std::system ((asNobody + "test -x '" + juce::String (TALIQ_RENDER_TOOL) + "' -a -x '" + disk.getFullPathName() + "' 2>/dev/null")
                         .toRawUTF8())
        != 0)
        GTEST_SKIP() << "nobody cannot reach the tool or the test's folder here";

    // A length that ends inside a block.
    const auto take = aTakeOf (3'000'000);
    const auto original = disk.getChildFile ("original.wav");
    const auto out = disk.getChildFile ("take.wav");
    ASSERT_TRUE (original.replaceWithData (take.getData(), take.getSize()));
    ASSERT_EQ (std::system (("cp --reflink=always '" + original.getFullPathName() + "' '" + out.getFullPathName() + "' && chmod 666 '"
                             + out.getFullPathName() + "' && sync")
                                .toRawUTF8()),
               0);
    const auto blocks = blocksOf (out);
    const auto trace = home.home().getChildFile ("trace");

    // The audio waits off the disk, in a TMPDIR nobody may write in, whatever TMPDIR the tests run in.
    const auto waitIn = home.home().getChildFile ("for-anyone");
    ASSERT_TRUE (waitIn.createDirectory());
    ASSERT_EQ (::chmod (waitIn.getFullPathName().toRawUTF8(), 01777), 0);

    const auto run = runScriptWithRenderTool (
        "cd \"$1\" && exec 3<>take.wav || exit 99\n"
        "trace=\"$2\"; export TMPDIR=\"$3\"; shift 3\n" + forARenderUnderStrace() + withDefaultSignals ({ SIGTERM })
        + "strace -f --seccomp-bpf -qq -o \"$trace\" -e trace=fallocate -e inject=fallocate:delay_exit=2000000 /bin/sh -c "
        "'echo $$ > \"$0.pid\"; exec " + asNobody + "\"$@\"' \"$trace\" \"$0\" \"$@\" & tool=$!\n"
        "until [ -s \"$trace.pid\" ] && grep -q 'fallocate(' \"$trace\"; do\n"
        "    kill -0 $tool 2>/dev/null || { echo 'ended before the reservation'; exit 98; }\n"
        "    sleep 0.01\n"
        "done\n"
        "kill -TERM $(cat \"$trace.pid\")\n"
        "wait $tool; echo \"ended $?\"\n",
        { disk.getFullPathName(), trace.getFullPathName(), waitIn.getFullPathName(), "--demo", "--tail", "0", "--out", "/dev/fd/3" }, 0);

    EXPECT_TRUE (run.output.contains ("ended " + juce::String (128 + SIGTERM))) << run.output;
    for (const auto& file : { out, original })
    {
        juce::MemoryBlock after;
        EXPECT_TRUE (file.loadFileAsData (after) && after == take) << file.getFileName() << ": " << after.getSize() << " bytes";
    }

    ::sync();
    EXPECT_EQ (blocksOf (out), blocks);
}

// The first thing lsattr shows of a file with these options: with -d, its settings' letters
// ("--S---dA------e-------"); with -pd, its project id ("42").
juce::String lsattrShows (const juce::File& file, const char* options)
{
    juce::ChildProcess lsattr;

    if (! lsattr.start (juce::StringArray { "lsattr", options, file.getFullPathName() }))
        return {};

    return lsattr.readAllProcessOutput().trimStart().upToFirstOccurrenceOf (" ", false, false);
}

// What lsattr shows of a file's settings: its letters.
juce::String settingsOf (const juce::File& file)
{
    return lsattrShows (file, "-d");
}

// A replaced file keeps its settings (lsattr's flags), as a shell redirect's file does: the new
// file had those its folder gave it, and none of the old one's. No copy-on-write takes only on an
// empty file, so it is given as the file is made. Where a setting cannot be given, or the old file's
// cannot be read (its user may not read it), the audio goes into the file itself. A file made
// under the name during the render is met with the settings it has then. Its project id (lsattr -p)
// is kept too: it became 0, or the one its folder gives. Where the user may not change it (in a user
// namespace of its own), or the folder takes only files of its own project, the audio goes into
// the file itself.
TEST_F (RenderTool, AReplacedFileKeepsItsSettings)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user and mount a disk";

    enum class Disk { testsFolder, btrfs, xfs };
    enum class User { root, nobody, rootOfItsOwnNamespace };

    struct Case
    {
        const char* what;
        Disk disk;
        const char* makeFirst;    // shell commands run in the case's folder first
        const char* makeDuring;   // run there while the render is held, once its file is open
        User user;
        const char* has;          // lsattr's letters the file has afterwards
        const char* lacks;        // and those it lacks
        bool replaced;            // a new file took its place, else the audio went into it
        const char* project = ""; // its project id afterwards, where it is checked
    };

    const Case cases[] = {
        { "its own: no dump, no access times, synchronous", Disk::testsFolder, "echo old > take.wav; chattr +dAS take.wav", "", User::root,
          "dAS", "", true },
        { "no dump, which its folder gives every new file", Disk::testsFolder, "echo old > take.wav; chattr +d .", "", User::root, "", "d",
          true },
        { "no dump, on a file its user may not read", Disk::testsFolder,
          "echo old > take.wav; chattr +d take.wav; chmod 200 take.wav; chown 65534:65534 . take.wav", "", User::nobody, "d", "", false },
        { "no copy-on-write, which takes only on an empty file", Disk::btrfs, ": > take.wav; chattr +C take.wav; echo old > take.wav", "",
          User::root, "C", "", true },
        { "copy-on-write, in a folder whose new files have none", Disk::btrfs, "echo old > take.wav; chattr +C .", "", User::root, "", "C",
          true },
        { "no copy-on-write, on a file made during the render", Disk::btrfs, "", ": > take.wav; chattr +C take.wav; echo old > take.wav",
          User::root, "C", "", false },
        { "a project id, on XFS", Disk::xfs, "echo old > take.wav; chattr -p 42 take.wav", "", User::root, "", "", true, "42" },
        { "a project id the user may not change", Disk::xfs, "echo old > take.wav; chattr -p 42 take.wav", "", User::rootOfItsOwnNamespace,
          "", "", false, "42" },
        { "a project id, in a folder that takes only files of its own", Disk::xfs,
          "echo old > take.wav; chattr -p 42 take.wav; chattr +P -p 7 .", "", User::root, "", "", false, "42" },
    };

    const juce::String asNobody ("setpriv --reuid=65534 --regid=65534 --clear-groups -- ");
    const juce::String inItsOwnNamespace ("unshare --user --map-root-user -- ");

    if (std::system ((asNobody + "test -x '" + juce::String (TALIQ_RENDER_TOOL) + "' -a -x '" + folder().getFullPathName() + "' 2>/dev/null")
                         .toRawUTF8())
        != 0)
        GTEST_SKIP() << "nobody cannot reach the tool or the test's folder here";

    if (settingsOf (folder()).isEmpty())
        GTEST_SKIP() << "the test's folder keeps no settings";

    // The disks besides the test's folder, in the order of Disk, each with what it needs here.
    struct OtherDisk
    {
        const char* name;
        const char* makeFileSystem;
        int megabytes;
        const char* needs;
    };

    const OtherDisk otherDisks[] = {
        { "btrfs", "mkfs.btrfs -q", 128, "btrfs-progs" },
        { "xfs", "mkfs.xfs -q", 300, "xfsprogs" },
    };

    std::vector<std::unique_ptr<Mounted>> mounted;

    for (const auto& disk : otherDisks)
    {
        const auto at = folder().getChildFile (disk.name);
        ASSERT_TRUE (at.createDirectory());
        mounted.push_back (std::make_unique<Mounted> (at, loopMount (disk.makeFileSystem, at, disk.megabytes)));
    }

    const auto ownNamespaces = std::system ((inItsOwnNamespace + "true >/dev/null 2>&1").toRawUTF8()) == 0;
    juce::StringArray passedOver;
    int number = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto* disk = c.disk == Disk::testsFolder ? nullptr : &otherDisks[(size_t) c.disk - 1];

        if (disk != nullptr && ! mounted[(size_t) c.disk - 1]->isMounted())
        {
            passedOver.add (juce::String (c.what) + ": " + disk->name + " cannot be mounted here (" + disk->needs + ")");
            continue;
        }

        if (c.user == User::rootOfItsOwnNamespace && ! ownNamespaces)
        {
            passedOver.add (juce::String (c.what) + ": no user namespace can be made here");
            continue;
        }

        const auto here = (disk != nullptr ? folder().getChildFile (disk->name) : folder()).getChildFile ("case" + juce::String (++number));
        ASSERT_TRUE (here.createDirectory());
        const juce::String during (c.makeDuring);
        const juce::String inodeNow ("echo \"inode before: $(stat -c %i take.wav)\"\n");
        const auto runAs = c.user == User::nobody ? asNobody : c.user == User::rootOfItsOwnNamespace ? inItsOwnNamespace : juce::String();
        const auto start = runAs + "\"$0\" \"$@\" & tool=$!\n";

        // A file made during the render is made while the tool is held, once its nameless file is
        // open in the folder: the render's own pauses leave time for that well before the end.
        const auto script = during.isEmpty() ? inodeNow + start
                                             : "export TALIQ_RENDER_PAUSE_MS=300\n" + start
                                                   + "dir=$(pwd -P)\n"
                                                     "until ls -l /proc/$tool/fd 2>/dev/null | grep -qF \" $dir/\"; do\n"
                                                     "    [ -d /proc/$tool ] || { echo 'ended before it opened its file'; exit 98; }\n"
                                                     "    sleep 0.01\n"
                                                     "done\n"
                                                     "kill -STOP $tool\n"
                                                   + during + "\n" + inodeNow + "kill -CONT $tool\n";
        const auto run = runScriptWithRenderTool ("cd \"$1\" && shift || exit 99\n" + juce::String (c.makeFirst) + "\n" + script + "wait $tool",
                                                  { here.getFullPathName(), "--demo", "--tail", "0", "--out", "take.wav" }, 0);

        const auto out = here.getChildFile ("take.wav");
        const auto settings = settingsOf (out);
        struct stat after {};
        ASSERT_EQ (::stat (out.getFullPathName().toRawUTF8(), &after), 0);
        EXPECT_EQ (heldIn (out), "WAV");
        EXPECT_EQ (filesIn (here), juce::StringArray ({ "take.wav" }));
        EXPECT_EQ (after.st_ino != (ino_t) run.output.fromFirstOccurrenceOf ("inode before: ", false, false).getLargeIntValue(), c.replaced)
            << run.output;

        for (const auto* letter = c.has; *letter != 0; ++letter)
            EXPECT_TRUE (settings.containsChar (*letter)) << *letter << " in " << settings;

        for (const auto* letter = c.lacks; *letter != 0; ++letter)
            EXPECT_FALSE (settings.containsChar (*letter)) << *letter << " in " << settings;

        if (*c.project != 0)
        {
            EXPECT_EQ (lsattrShows (out, "-pd"), juce::String (c.project));
        }
    }

    if (! passedOver.isEmpty())
        GTEST_SKIP() << "passed over: " << passedOver.joinIntoString ("; ");
}
} // namespace
