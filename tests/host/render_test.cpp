/*
 * Covers the note-list parser, the default render length and the WAV writer. The parser turns text
 * into NoteSpec entries, from which the length in frames is derived. The writer takes one sample
 * list per channel, and its file is read back byte by byte.
 */
#include "host/render.h"
#include "host/wav_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace ostra::host;

TEST(ParseNotes, ReadsTheNoteList)
{
    std::vector<NoteSpec> notes;
    std::string error;
    ASSERT_TRUE(parseNotes("60:0:1,64:0.5:0.25:127", notes, error)) << error;
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].pitch, 60);
    // The velocity field is optional and counts as 100 when left out; it is scaled by 127.
    EXPECT_EQ(notes[0].velocity, 100.f / 127.f);
    EXPECT_EQ(notes[1].start, 0.5);
    EXPECT_EQ(notes[1].length, 0.25);
    EXPECT_EQ(notes[1].velocity, 1.f);
    // The last note ends at 1 second and the result is 2 seconds, so a second is left after it.
    EXPECT_EQ(defaultRenderFrames(notes, 48000), 96000);
}

TEST(ParseNotes, RefusesMalformedNotes)
{
    struct Case {
        const char* name;
        const char* text;
    } const kCases[] = {
        {"empty", ""},
        {"two fields", "60:0"},
        {"five fields", "60:0:1:100:3"},
        {"pitch above 127", "128:0:1"},
        {"fractional pitch", "60.5:0:1"},
        {"negative start", "60:-1:1"},
        {"zero length", "60:0:0"},
        {"velocity 0", "60:0:1:0"},
        {"trailing text", "60:0:1x"},
        {"empty item", "60:0:1,"},
        {"not a number", "nan:0:1"},
    };
    for (const auto& c : kCases) {
        std::vector<NoteSpec> notes(1);
        std::string error;
        EXPECT_FALSE(parseNotes(c.text, notes, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(notes.size(), 1u) << c.name; // left as it was
    }
}

TEST(WriteWav, WritesFloatFramesAndRefusesBadInput)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("lyrane-wav-test-" + std::to_string(::getpid()) + ".wav"))
                                 .string();
    std::string error;
    // The outer list holds channels, not frames: the left channel is 0.5, -1 and the right one
    // 0.25, 0.
    ASSERT_TRUE(writeWav(path, 44100, {{0.5f, -1.f}, {0.25f, 0.f}}, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    // A header of 58 bytes, then 2 channels x 2 frames x 4 bytes.
    ASSERT_EQ(bytes.size(), 58u + 16u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 4), "WAVE");
    EXPECT_EQ(bytes[20], 3); // IEEE float
    float second = 0;
    // Sample two in the file is the right channel's first. memcpy is used because offset 62 is not
    // aligned for a float.
    std::memcpy(&second, bytes.data() + 58 + 4, 4);
    EXPECT_EQ(second, 0.25f); // frames are interleaved

    // Channels of unequal length are refused, and so is a list with no channels.
    EXPECT_FALSE(writeWav(path, 44100, {{0.f}, {0.f, 1.f}}, error));
    EXPECT_FALSE(writeWav(path, 44100, {}, error));
    EXPECT_FALSE(writeWav("/nonexistent-dir/x.wav", 44100, {{0.f}}, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}
