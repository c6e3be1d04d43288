/*
 * Finds, loads and queries VST3 plug-ins through JUCE's hosting classes. describeBundle scans a
 * bundle for plug-in types, and loadBundle checks the path, reuses that scan, then instantiates
 * the first type found through a format manager of its own. The remaining functions work on a
 * loaded instance: filtering its parameters, reading program names straight from the VST3
 * component's unit info, and matching and setting parameters by ID, name or typed text. The only
 * shared state is a process-wide flag that is stored and read here and acted on elsewhere.
 */
#include "PluginHost.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wunused-parameter", "-Wshadow")
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <atomic>

namespace taliq::host
{
namespace
{
// Relaxed ordering is enough here: the flag guards no other data.
std::atomic<bool> controllersAsEvents { false };
} // namespace

void handControllersAsEvents (bool asEvents) noexcept
{
    controllersAsEvents.store (asEvents, std::memory_order_relaxed);
}

bool handsControllersAsEvents() noexcept
{
    return controllersAsEvents.load (std::memory_order_relaxed);
}

juce::OwnedArray<juce::PluginDescription> describeBundle (const juce::File& bundle)
{
    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat format;

    // A missing path gives an empty list instead of a scan; loadBundle checks existence itself so
    // it can report its own message.
    if (bundle.exists())
        format.findAllTypesForFile (found, bundle.getFullPathName());

    return found;
}

std::unique_ptr<juce::AudioPluginInstance> loadBundle (const juce::File& bundle,
                                                       double sampleRate,
                                                       int blockSize,
                                                       juce::String& error)
{
    if (! bundle.exists())
    {
        error = "no such bundle: " + bundle.getFullPathName();
        return {};
    }

    auto found = describeBundle (bundle);

    if (found.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return {};
    }

    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());

    // Only the first description is used, so any further plug-ins in the same bundle are never
    // loaded.
    auto instance = formats.createPluginInstance (*found.getFirst(), sampleRate, blockSize, error);

    // The format manager can fail without filling `error`, so callers always get some message with
    // a null result.
    if (instance == nullptr && error.isEmpty())
        error = "the plug-in in " + bundle.getFullPathName() + " could not be instantiated";

    return instance;
}

juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> own;
    auto* bypass = instance.getBypassParameter();

    // Bypass is recognised by pointer identity, and non-automatable parameters are dropped as
    // well.
    for (auto* parameter : instance.getParameters())
        if (parameter != bypass && parameter->isAutomatable())
            own.add (parameter);

    return own;
}

juce::StringArray programNames (juce::AudioPluginInstance& instance)
{
    struct ProgramListReader final : public juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            auto* component = client.getIComponentPtr();
            Steinberg::Vst::IUnitInfo* units = nullptr;

            // Without unit info the reader just returns, leaving `names` empty; an instance with
            // no VST3 client is never visited, so it also gets an empty list.
            if (component == nullptr
                || component->queryInterface (Steinberg::Vst::IUnitInfo_iid, reinterpret_cast<void**> (&units)) != Steinberg::kResultOk
                || units == nullptr)
                return;

            for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
            {
                Steinberg::Vst::ProgramListInfo info {};

                if (units->getProgramListInfo (list, info) != Steinberg::kResultOk)
                    continue;

                for (Steinberg::int32 program = 0; program < info.programCount; ++program)
                {
                    Steinberg::Vst::String128 name {};

                    // A program whose name cannot be read is skipped, so the list can be shorter
                    // than the programs counted.
                    if (units->getProgramName (info.id, program, name) == Steinberg::kResultOk)
                        names.add (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))));
                }
            }

            // queryInterface added a reference, which is released once the lists have been read.
            units->release();
        }

        juce::StringArray names;
    };

    ProgramListReader reader;
    instance.getExtensions (reader);
    return reader.names;
}

juce::String hostParameterIdFor (const juce::String& parameterId)
{
    // Clearing the top bit keeps the value within 31 bits: a hash of 0x80000005 becomes 5, giving
    // "5".
    const auto hash = static_cast<juce::uint32> (parameterId.hashCode()) & 0x7fffffffu;
    return juce::String (hash);
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& key)
{
    const auto& parameters = instance.getParameters();
    const auto hashedId = hostParameterIdFor (key);

    // Returns the first parameter, in the instance's order, that satisfies `matches`.
    auto findBy = [&parameters] (auto&& matches) -> juce::AudioProcessorParameter*
    {
        for (auto* parameter : parameters)
            if (matches (*parameter))
                return parameter;

        return nullptr;
    };

    auto idOf = [] (juce::AudioProcessorParameter& parameter)
    {
        // A parameter of any other type has an empty ID and can be found only by name.
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
            return withId->getParameterID();

        return juce::String();
    };

    // The hashed form is tried first, so a plug-in ID string wins over a host ID number that
    // happens to equal the key.
    if (auto* byHash = findBy ([&] (auto& p) { return idOf (p) == hashedId; }))
        return byHash;

    if (auto* byNumber = findBy ([&] (auto& p) { return idOf (p) == key; }))
        return byNumber;

    return findBy ([&] (auto& p) { return p.getName (1024).equalsIgnoreCase (key); });
}

std::optional<float> readPlainValue (juce::AudioProcessorParameter& parameter, const juce::String& plainValue)
{
    // The plug-in answers a text that names no value with the value the parameter holds, so the
    // text is read with the parameter at each end of its range: only a text that names a value
    // reads the same at both.
    const auto text = plainValue.trim();
    const auto held = parameter.getValue();

    // setValue is used here so the host is not notified of the probe values; the held value is put
    // back afterwards.
    parameter.setValue (0.0f);
    const auto atLowest = parameter.getValueForText (text);
    parameter.setValue (1.0f);
    const auto atHighest = parameter.getValueForText (text);
    parameter.setValue (held);

    // For example, if "abc" reads as 0 at one end and 1 at the other, it names nothing and yields
    // no value.
    if (atLowest != atHighest)
        return std::nullopt;

    return atLowest;
}

void setPlainValue (juce::AudioProcessorParameter& parameter, const juce::String& plainValue)
{
    // Unlike readPlainValue, this cannot tell unreadable text apart: the plug-in's answer is
    // applied whatever it is.
    parameter.setValueNotifyingHost (parameter.getValueForText (plainValue.trim()));
}
} // namespace taliq::host
