// taliq-render's built-in phrases, and the reading of standard MIDI files.

#include "RenderPerformances.h"
#include "RenderHandOn.h"
#include "RenderMidiFile.h"
#include "RenderNames.h"
#include "performance/PassKeys.h"
#include "performance/SoundingKeys.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace taliq::render
{
Performance makeDemoPerformance()
{
    Performance demo;
    constexpr int channel = 1;
    constexpr juce::uint8 velocity = 100;

    auto addNote = [&demo] (int note, double start, double length)
    {
        demo.events.addEvent (juce::MidiMessage::noteOn (channel, note, velocity), start);
        demo.events.addEvent (juce::MidiMessage::noteOff (channel, note), start + length);
    };

    const int singleNotes[] = { 52, 55, 57, 59, 62, 64, 67, 69 };
    double time = 0.1;

    for (auto note : singleNotes)
    {
        addNote (note, time, 0.35);
        time += 0.4;
    }

    // A5 power chord: root, fifth and octave.
    time += 0.2;

    for (auto note : { 45, 52, 57 })
        addNote (note, time, 1.6);

    demo.events.updateMatchedPairs();
    return demo;
}

Performance makeChordDemoPerformance()
{
    Performance demo;
    constexpr int channel = 1;
    auto& e = demo.events;

    auto press = [&e] (int key, int velocity, double start, double length)
    {
        e.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) velocity), start);
        e.addEvent (juce::MidiMessage::noteOff (channel, key), start + length);
    };

    press (19, 40, 0.0, 0.05);
    e.addEvent (juce::MidiMessage::controllerEvent (channel, 1, 30), 0.0);

    const std::vector<std::vector<int>> chords = {
        { 36, 40, 43 },       // C
        { 45, 48, 52 },       // A minor
        { 41, 45, 48 },       // F
        { 47, 50, 53, 55 },   // G7 over B, played as G over B
    };

    double time = 0.2;

    for (const auto& keys : chords)
    {
        for (auto key : keys)
            press (key, 90, time, 1.9);

        press (72, 100, time + 0.25, 0.3);
        press (73, 80, time + 0.75, 0.3);
        press (72, 100, time + 1.25, 0.3);
        time += 2.0;
    }

    press (64, 100, time + 0.5, 0.1);
    demo.events.updateMatchedPairs();
    return demo;
}

Performance makeSoloStrumPerformance()
{
    Performance strum;
    constexpr int channel = 1;
    constexpr double held = 10.0;

    strum.events.addEvent (juce::MidiMessage::noteOn (channel, 43, (juce::uint8) 100), 0.0);
    strum.events.addEvent (juce::MidiMessage::noteOff (channel, 43), 0.001);

    const int keys[] { 47, 52, 57, 62, 67, 71, 76 };

    for (int k = 0; k < 7; ++k)
    {
        const double start = 0.002 + 0.01 * k;
        strum.events.addEvent (juce::MidiMessage::noteOn (channel, keys[k], (juce::uint8) 100), start);
        strum.events.addEvent (juce::MidiMessage::noteOff (channel, keys[k]), start + held);
    }

    strum.events.updateMatchedPairs();
    return strum;
}

void playOnChannel (Performance& performance, int channel)
{
    for (auto* event : performance.events)
        if (event->message.getChannel() > 0)
            event->message.setChannel (channel);
}

int ChannelNotes::silent() const
{
    int count = silentInChordMode;

    for (const auto inMode : silentInMode)
        count += inMode;

    return count;
}

namespace
{
// The play mode and chord mode of one channel as its keys change them, as the instrument's key
// switches do, and what its notes sound.
class PlayingState
{
public:
    PlayingState (const StartOfPlay& startOfPlay, int startMode)
        : start (startOfPlay), acousticOrClassical (start.guitarType >= 3 && start.guitarType <= 5), chordMode (start.chordMode),
          mode (asPlayed (startMode))
    {
    }

    bool isChordMode() const { return chordMode; }

    // Takes the key struck, and counts it where it is a note.
    void strike (int key, int velocity, ChannelNotes& notes)
    {
        using namespace taliq::performance;

        ++notes.struck;

        if (key == chordModeKey)
            chordMode = velocity < 64;

        if (chordMode)
        {
            if (isKeySoundedInChordMode (key))
                ++notes.sounding;
            else if (key >= lowestRightHandKey)
                ++notes.silentInChordMode;

            return;
        }

        if (key >= 36 && key <= 44)
        {
            if (! start.soloLock || isModeKeyTakenUnderSoLock (key))
                mode = asPlayed (key);

            return;
        }

        if (key < 45)
            return;

        const bool singleNote = playsAsSingleNote (mode, start.autoRelease, start.autoReleasePlus, (float) velocity,
                                                   (float) start.autoReleasePlusVelocity);

        if (isKeySoundedInMode (key, mode, singleNote))
            ++notes.sounding;
        else
            ++notes.silentInMode[(size_t) (mode - 36)];
    }

private:
    int asPlayed (int key) const
    {
        return acousticOrClassical ? taliq::performance::soloModeOnAcoustic (key) : key;
    }

    StartOfPlay start;
    bool acousticOrClassical, chordMode;
    int mode;
};

// A note-on's channel (1 to 16); 0 for any other event.
int noteOnChannel (const juce::MidiMessageMetadata& event)
{
    return event.numBytes == 3 && (event.data[0] & 0xf0) == 0x90 && event.data[2] > 0 ? (event.data[0] & 0x0f) + 1 : 0;
}
} // namespace

std::array<ChannelNotes, 17> notesAsPlayed (const Performance& performance, const StartOfPlay& start, const Options& options)
{
    // The instrument starts in "PC", which gives way to "Solo" at its first block where SoLock is
    // on; under the lock no mode key chooses a power-chord mode again.
    std::vector<PlayingState> states (17, PlayingState (start, start.soloLock ? 43 : 36));
    std::array<ChannelNotes, 17> notes {};

    forEachHandedOnPart (performance, options, [&] (const juce::MidiBuffer& part)
    {
        std::array<bool, 17> struckIn {};

        for (const auto event : part)
            struckIn[(size_t) noteOnChannel (event)] = true;

        for (int channel = 1; channel <= 16; ++channel)
        {
            auto& state = states[(size_t) channel];

            if (struckIn[(size_t) channel])
                taliq::performance::forEachInPlayingOrder (part, channel, [&state] { return state.isChordMode(); },
                                                           [&] (const juce::MidiMessageMetadata& event)
                                                           {
                                                               if (noteOnChannel (event) == channel)
                                                                   state.strike (event.data[1], event.data[2], notes[(size_t) channel]);
                                                           });
        }
    });

    return notes;
}

std::optional<Performance> readMidiFile (const std::string& name, juce::String& error)
{
    const auto shown = shownAbsoluteName (name);

    if (isNamedFromARemovedFolder (name))
    {
        error = "cannot open MIDI file " + shown + ": " + workingFolderGone;
        return std::nullopt;
    }

    // The name goes to the system as it was given: "link/../x" is read from the folder the link
    // leads to, and a folder named "~" is a folder like any other.
    const int fd = ::open (name.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat opened {};

    if (fd < 0 || ::fstat (fd, &opened) != 0)
    {
        error = "cannot open MIDI file " + shown + " (" + juce::String (std::strerror (errno)) + ")";

        if (fd >= 0)
            ::close (fd);

        return std::nullopt;
    }

    // As much as the tool reads of a MIDI file, and one byte more to tell a larger file by, read
    // into a block whose room doubles as it fills: grown by each read, a file near the limit was
    // copied thousands of times over (minutes under the sanitizers).
    constexpr size_t readBytes = 1 << 16;
    juce::MemoryBlock bytes;
    size_t used = 0;
    int readFailure = 0;

    while (used <= mostMidiFileBytes)
    {
        if (bytes.getSize() - used < readBytes)
            bytes.setSize (std::max (2 * bytes.getSize(), used + readBytes));

        const auto got = ::read (fd, static_cast<char*> (bytes.getData()) + used, readBytes);

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
            readFailure = errno;

        if (got <= 0)
            break;

        used += (size_t) got;
    }

    bytes.setSize (used);
    ::close (fd);

    if (readFailure != 0)
    {
        error = "cannot read MIDI file " + shown + " (" + juce::String (std::strerror (readFailure)) + ")";
        return std::nullopt;
    }

    auto performance = readStandardMidiFile (bytes, shown, error);

    if (performance.has_value())
        performance->sourceFile = std::pair { opened.st_dev, opened.st_ino };

    return performance;
}
} // namespace taliq::render
