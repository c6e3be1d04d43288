#pragma once

#include "CaseBlindMount.h"
#include "TestSupport.h"
#include "editor/EditTracking.h"
#include "editor/PresetFileLists.h"
#include "editor/PresetOperations.h"
#include "platform/Files.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace taliq::test
{
// Stands in for the preset kinds' operations: records every call, and writes a short text with
// the kind's number in one step as the real writers do, so tests can see what was written where.
class FakePresetOperations : public editor::PresetOperations
{
public:
    enum class Call { loadSlot, saveSlot, writeFile, readFile, resetFactory };

    struct Record
    {
        Call call;
        int kind = -1, slot = -1;
        bool quick = false;
        juce::File file;
        SaveReport report; // a save's, for the test to answer as the kind's save would
    };

    std::vector<Record> records;
    bool writesSucceed = true;

    void loadSlot (int kind, int slot, bool quick) override { records.push_back ({ Call::loadSlot, kind, slot, quick, {}, {} }); }
    void saveSlot (int kind, int slot, SaveReport report) override { records.push_back ({ Call::saveSlot, kind, slot, false, {}, std::move (report) }); }
    void resetFactoryPresets() override { records.push_back ({ Call::resetFactory, -1, -1, false, {}, {} }); }

    bool writeFile (int kind, const juce::File& file) override
    {
        records.push_back ({ Call::writeFile, kind, -1, false, file, {} });
        return writesSucceed && file.replaceWithText ("written as kind " + juce::String (kind) + "\n", false, false, "\n");
    }

    bool readFile (int kind, const juce::File& file) override
    {
        records.push_back ({ Call::readFile, kind, -1, false, file, {} });
        return file.existsAsFile();
    }
};

// A processor in a scratch home with fake preset operations. The folders start empty: the factory
// presets its construction installed are removed.
class PresetBrowserTest : public ::testing::Test
{
protected:
    ScopedTempHome home;
    TaliqAudioProcessor processor;
    FakePresetOperations ops;

    PresetBrowserTest() { home.taliqFolder().deleteRecursively(); }

    // Every kind as a load leaves it: a name, sample slot 4, quick slot 7 and the name number.
    void markAllKinds (int32_t nameNumber = 1)
    {
        for (const auto& kind : editor::presetKinds)
        {
            processor.*kind.sampleSlot = 4;
            processor.*kind.quickSlot = 7;
            processor.*kind.nameNumber = nameNumber;
            processor.*kind.name = "Current";
        }
    }
};

// A preset file below the kind's folder, with the given text; sub-folders are created.
inline juce::File makePresetFile (int kind, const juce::String& relativePath, const juce::String& text = "preset\n")
{
    const auto file = editor::presetKindFolder (kind).getChildFile (relativePath);
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
    return file;
}

// Stands in for the file system's answer to "are these one file", as a folder that ignores case
// gives it, for as long as it lives.
struct CaseBlindSameFileCheck
{
    CaseBlindSameFileCheck()
    {
        platform::setSameFileCheckForTesting ([] (const juce::File& a, const juce::File& b)
        {
            return a.getFullPathName().equalsIgnoreCase (b.getFullPathName()) && (a.exists() || b.exists());
        });
    }

    ~CaseBlindSameFileCheck() { taliq::platform::setSameFileCheckForTesting ({}); }
};

// The preset names of a file list, in order.
inline std::vector<juce::String> namesOf (const juce::Array<juce::File>& files)
{
    std::vector<juce::String> names;

    for (const auto& file : files)
        names.push_back (editor::presetName (file));

    return names;
}

// Every file and folder below a root with its text, to prove a run touched nothing but what it
// was meant to.
inline std::map<juce::String, juce::String> snapshotTree (const juce::File& root)
{
    std::map<juce::String, juce::String> tree;

    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
    {
        const auto& file = entry.getFile();
        tree[file.getRelativePathFrom (root)] = file.existsAsFile() ? file.loadFileAsString() : juce::String ("<folder>");
    }

    return tree;
}
} // namespace taliq::test
