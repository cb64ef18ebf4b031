// Factory voices of ROM 1A (rows 0-31): plain values, normalized at compile time by the table's own rule.
#include "factory_voice_data.h"

namespace ostra {
namespace {

using factory::VoicePlain;

// global:   alg fb ks  pitch rates   pitch levels   speed dly pmd amd pms wave sync transpose
// operator: r1  r2  r3  r4  l1  l2  l3  l4  bp  ld  rd lc rc rs ams kvs out mode crs fine det

// brass section: a swelling pair on op1, and op6's feedback saw under three carriers
constexpr VoicePlain kBrass1 = {
    {22, 7, 1, 75, 99, 99, 60, 50, 50, 50, 48, 35, 40,  4,  0, 3, 4, 0, 24},
    {
        {62, 50, 40, 55, 99, 97, 95,  0, 39,  0,  0, 0, 0, 2, 0, 1, 98, 0,  1,  0,  2},
        {50, 60, 45, 55, 99, 94, 92,  0, 60,  0, 20, 0, 1, 2, 0, 3, 80, 0,  1,  0,  2},
        {60, 50, 40, 55, 99, 97, 95,  0, 39,  0,  0, 0, 0, 2, 0, 1, 82, 0,  1,  0,  0},
        {60, 50, 40, 55, 99, 97, 95,  0, 39,  0,  0, 0, 0, 2, 0, 1, 76, 0,  1,  0,  0},
        {60, 50, 40, 55, 99, 97, 95,  0, 39,  0,  0, 0, 0, 2, 0, 1, 74, 0,  2,  0,  0},
        {52, 60, 45, 55, 99, 94, 92,  0, 60,  0, 20, 0, 1, 2, 0, 2, 62, 0,  1,  0,  0},
    }};

// solo horn: one carrier with a feedback saw modulator and a slow chain for the swell
constexpr VoicePlain kBrass2 = {
    {18, 6, 1, 70, 99, 99, 55, 50, 50, 50, 46, 33, 45,  9,  0, 3, 4, 0, 24},
    {
        {65, 40, 30, 55, 99, 94, 90,  0, 39,  0,  0, 0, 0, 2, 0, 1, 87, 0,  1,  0,  0},
        {58, 42, 30, 50, 88, 97, 92,  0, 39,  0,  0, 0, 0, 1, 0, 3, 84, 0,  1,  0,  0},
        {60, 42, 30, 52, 88, 97, 92,  0, 39,  0,  0, 0, 0, 1, 0, 2, 76, 0,  1,  0,  0},
        {50, 42, 30, 50, 88, 97, 92,  0, 39,  0,  0, 0, 0, 1, 0, 0, 68, 0,  1,  0,  0},
        {52, 35, 30, 50, 99, 94, 91,  0, 39,  0,  0, 0, 0, 2, 0, 0, 64, 0,  1,  0,  0},
        {48, 35, 30, 50, 99, 94, 91,  0, 39,  0,  0, 0, 0, 2, 0, 0, 61, 0,  3,  0,  0},
    }};

// soft horn section: two three-operator stacks, detuned apart
constexpr VoicePlain kBrass3 = {
    { 3, 5, 1, 99, 99, 99, 99, 50, 50, 50, 50, 30, 50,  7,  0, 3, 0, 0, 24},
    {
        {55, 38, 30, 48, 99, 95, 92,  0, 39,  0,  0, 0, 0, 1, 0, 1, 96, 0,  1,  0, -1},
        {48, 35, 28, 45, 99, 94, 91,  0, 39,  0,  0, 0, 0, 1, 0, 2, 76, 0,  1,  0, -1},
        {45, 32, 28, 45, 99, 94, 91,  0, 39,  0,  0, 0, 0, 1, 0, 0, 61, 0,  2,  0, -1},
        {55, 38, 30, 48, 99, 95, 92,  0, 39,  0,  0, 0, 0, 1, 0, 1, 84, 0,  1,  0,  1},
        {48, 35, 28, 45, 99, 94, 91,  0, 39,  0,  0, 0, 0, 1, 0, 2, 74, 0,  1,  0,  1},
        {45, 32, 28, 45, 99, 94, 91,  0, 39,  0,  0, 0, 0, 1, 0, 0, 66, 0,  1,  0,  1},
    }};

// string section: a feedback saw on op1 and a slow three-deep stack on op3, delayed vibrato
constexpr VoicePlain kStrings1 = {
    { 2, 6, 1, 99, 99, 99, 99, 50, 50, 50, 50, 30, 40,  8,  0, 3, 0, 0, 24},
    {
        {42, 30, 25, 42, 99, 95, 92,  0, 39,  0,  0, 0, 0, 1, 0, 0, 97, 0,  1,  0, -2},
        {40, 28, 25, 40, 99, 94, 91,  0, 55,  0, 25, 0, 1, 1, 0, 0, 80, 0,  1,  0, -2},
        {42, 30, 25, 42, 99, 95, 92,  0, 39,  0,  0, 0, 0, 1, 0, 0, 95, 0,  1,  0,  2},
        {38, 28, 25, 40, 99, 94, 91,  0, 39,  0,  0, 0, 0, 1, 0, 0, 76, 0,  1,  0,  2},
        {36, 28, 25, 40, 99, 94, 91,  0, 39,  0,  0, 0, 0, 1, 0, 0, 58, 0,  3,  0,  2},
        {36, 28, 25, 40, 99, 94, 91,  0, 39,  0,  0, 0, 0, 1, 0, 0, 64, 0,  1,  0,  2},
    }};

// ensemble strings: slow attacks, ratio-1 stacks with spread detune
constexpr VoicePlain kStrings2 = {
    { 1, 7, 1, 99, 99, 99, 99, 50, 50, 50, 50, 28, 30,  6,  0, 3, 0, 0, 24},
    {
        {38, 26, 22, 38, 99, 96, 95,  0, 39,  0,  0, 0, 0, 1, 0, 0, 96, 0,  1,  0, -2},
        {35, 25, 22, 36, 99, 94, 93,  0, 58,  0, 30, 0, 1, 1, 0, 0, 74, 0,  1,  0, -2},
        {38, 26, 22, 38, 99, 96, 95,  0, 39,  0,  0, 0, 0, 1, 0, 0, 90, 0,  1,  0,  2},
        {35, 25, 22, 36, 99, 94, 93,  0, 39,  0,  0, 0, 0, 1, 0, 0, 72, 0,  1,  0,  2},
        {34, 25, 22, 36, 99, 94, 93,  0, 39,  0,  0, 0, 0, 1, 0, 0, 61, 0,  1,  0,  2},
        {34, 25, 22, 36, 99, 94, 93,  0, 39,  0,  0, 0, 0, 1, 0, 0, 56, 0,  1,  0,  2},
    }};

// low strings: darker, slower bow with an octave-up modulator
constexpr VoicePlain kStrings3 = {
    {14, 5, 1, 99, 99, 99, 99, 50, 50, 50, 50, 26, 45,  7,  0, 3, 0, 0, 12},
    {
        {35, 25, 20, 35, 99, 95, 92,  0, 39,  0,  0, 0, 0, 1, 0, 0, 96, 0,  1,  0, -2},
        {32, 24, 20, 34, 99, 94, 91,  0, 39,  0,  0, 0, 0, 1, 0, 0, 72, 0,  1,  0, -2},
        {35, 25, 20, 35, 99, 95, 92,  0, 39,  0,  0, 0, 0, 1, 0, 0, 86, 0,  1,  0,  1},
        {32, 24, 20, 34, 99, 94, 91,  0, 39,  0,  0, 0, 0, 1, 0, 0, 74, 0,  1,  0,  1},
        {30, 24, 20, 34, 99, 94, 91,  0, 39,  0,  0, 0, 0, 1, 0, 0, 58, 0,  2,  0,  1},
        {30, 24, 20, 34, 99, 94, 91,  0, 39,  0,  0, 0, 0, 1, 0, 0, 62, 0,  1,  0,  1},
    }};

// tutti: flute and octave sines, a brass pair and a string pair
constexpr VoicePlain kOrchestra = {
    {29, 6, 1, 99, 99, 99, 99, 50, 50, 50, 50, 30, 40,  6,  0, 3, 0, 0, 24},
    {
        {50, 35, 28, 42, 99, 95, 90,  0, 39,  0,  0, 0, 0, 1, 0, 0, 92, 0,  1,  0,  0},
        {45, 33, 28, 40, 99, 92, 88,  0, 39,  0,  0, 0, 0, 1, 0, 0, 80, 0,  2,  0,  0},
        {60, 40, 30, 45, 99, 92, 88,  0, 39,  0,  0, 0, 0, 2, 0, 1, 96, 0,  1,  0, -2},
        {52, 36, 28, 42, 99, 94, 91,  0, 39,  0,  0, 0, 0, 2, 0, 2, 80, 0,  1,  0, -2},
        {40, 28, 24, 38, 99, 95, 92,  0, 39,  0,  0, 0, 0, 1, 0, 0, 92, 0,  1,  0,  1},
        {38, 28, 24, 38, 99, 94, 91,  0, 39,  0,  0, 0, 0, 1, 0, 0, 76, 0,  1,  0,  1},
    }};

// acoustic piano: two struck stacks, velocity on the hammer, brightness falling up the keys
constexpr VoicePlain kPiano1 = {
    { 3, 6, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {96, 40, 24, 50, 99, 82,  0,  0, 60,  0, 10, 0, 0, 3, 0, 2, 99, 0,  1,  0,  0},
        {96, 40, 30, 50, 99, 84,  0,  0, 48,  0, 35, 0, 1, 3, 0, 4, 84, 0,  1,  0,  0},
        {98, 40, 40, 55, 99, 84,  0,  0, 48,  0, 40, 0, 1, 4, 0, 5, 65, 0,  3,  0,  0},
        {96, 42, 26, 50, 99, 80,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 96, 0,  1,  0,  3},
        {96, 40, 30, 50, 99, 84,  0,  0, 48,  0, 35, 0, 1, 3, 0, 4, 80, 0,  1,  0,  3},
        {98, 40, 35, 50, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 62, 0,  1,  0,  3},
    }};

// electric grand: a bright stack with a decaying fifth-partial hammer and an octave shimmer
constexpr VoicePlain kPiano2 = {
    {19, 3, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {97, 45, 26, 52, 99, 80,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 99, 0,  1,  0,  0},
        {97, 40, 32, 52, 99, 84,  0,  0, 50,  0, 30, 0, 1, 3, 0, 4, 82, 0,  1,  0,  0},
        {99, 40, 45, 55, 99, 84,  0,  0, 39,  0,  0, 0, 0, 4, 0, 6, 60, 0,  5,  0,  0},
        {97, 45, 28, 52, 99, 80,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 90, 0,  1,  0,  4},
        {97, 48, 30, 52, 99, 75,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 80, 0,  2,  0,  4},
        {97, 40, 32, 52, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 78, 0,  1,  0,  4},
    }};

// upright piano: bright hard hammers, a shorter ring and a faint second string
constexpr VoicePlain kPiano3 = {
    { 1, 4, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 45, 29, 52, 99, 78,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 99, 0,  1,  0,  0},
        {99, 45, 38, 52, 99, 76,  0,  0, 50,  0, 30, 0, 1, 3, 0, 4, 88, 0,  1,  0,  0},
        {99, 45, 29, 52, 99, 76,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 86, 0,  1,  0,  1},
        {99, 50, 36, 52, 99, 70,  0,  0, 50,  0, 30, 0, 1, 3, 0, 4, 86, 0,  1,  0,  1},
        {99, 65, 45, 52, 99, 40,  0,  0, 39,  0,  0, 0, 0, 3, 0, 5, 66, 0,  3,  0,  1},
        {99, 60, 40, 52, 99, 50,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 45, 0,  1,  0,  1},
    }};

// tine piano: a body with a third-partial bark, a 14:1 tine, and an odd-partial feedback pair
constexpr VoicePlain kEPiano1 = {
    { 5, 6, 0, 99, 99, 99, 99, 50, 50, 50, 50, 34,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 34, 24, 50, 99, 86,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 99, 0,  1,  0,  0},
        {99, 50, 30, 50, 99, 70,  0,  0, 50,  0, 30, 0, 1, 3, 0, 5, 78, 0,  3,  0,  0},
        {99, 36, 24, 50, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 86, 0,  1,  0,  2},
        {99, 55, 40, 50, 99, 55,  0,  0, 48,  0, 30, 0, 1, 4, 0, 6, 86, 0, 14,  0,  2},
        {99, 34, 24, 50, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 84, 0,  1,  0, -2},
        {99, 45, 30, 50, 99, 70,  0,  0, 39,  0,  0, 0, 0, 3, 0, 6, 62, 0,  2,  0, -2},
    }};

// plucked guitar: a third-partial pluck pair and a feedback-bright string
constexpr VoicePlain kGuitar1 = {
    { 8, 4, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {98, 45, 28, 55, 99, 75,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 99, 0,  1,  0,  0},
        {98, 50, 38, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 80, 0,  3,  0,  0},
        {98, 45, 28, 55, 99, 75,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 90, 0,  1,  0,  2},
        {98, 50, 35, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 85, 0,  1,  0,  2},
        {98, 50, 40, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 70, 0,  3,  0,  2},
        {98, 50, 40, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 65, 0,  1,  0,  2},
    }};

// twelve-string: a fundamental pair and an octave string, chorused
constexpr VoicePlain kGuitar2 = {
    { 7, 5, 1, 99, 99, 99, 99, 50, 50, 50, 50, 30,  0,  3,  0, 3, 0, 0, 24},
    {
        {98, 42, 26, 55, 99, 78,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 99, 0,  1,  0, -2},
        {98, 50, 36, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 82, 0,  1,  0, -2},
        {98, 45, 28, 55, 99, 74,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 95, 0,  2,  0,  3},
        {98, 50, 38, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 80, 0,  2,  0,  3},
        {98, 50, 40, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 65, 0,  4,  0,  3},
        {98, 50, 40, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 70, 0,  1,  0,  3},
    }};

// lead: three modulator branches, one a full-feedback octave that hollows the tone, delayed vibrato
constexpr VoicePlain kSynLead1 = {
    {16, 7, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35, 45, 12,  0, 3, 4, 0, 24},
    {
        {95, 60, 45, 70, 99, 95, 92,  0, 39,  0,  0, 0, 0, 0, 0, 1, 92, 0,  1,  0,  0},
        {95, 55, 40, 70, 99, 94, 91,  0, 39,  0,  0, 0, 0, 0, 0, 2, 86, 0,  1,  0,  0},
        {95, 55, 40, 70, 99, 94, 91,  0, 39,  0,  0, 0, 0, 0, 0, 0, 76, 0,  2,  0,  0},
        {95, 55, 40, 70, 99, 94, 91,  0, 39,  0,  0, 0, 0, 0, 0, 0, 68, 0,  1,  0,  0},
        {95, 55, 40, 70, 99, 94, 91,  0, 39,  0,  0, 0, 0, 0, 0, 0, 78, 0,  2,  0,  0},
        {95, 55, 40, 70, 99, 94, 91,  0, 39,  0,  0, 0, 0, 0, 0, 0, 70, 0,  2,  0,  0},
    }};

// electric bass: sub-octave stacks, the modulators fading to a round tail
constexpr VoicePlain kBass1 = {
    {11, 6, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 50, 35, 70, 99, 82, 60,  0, 39,  0,  0, 0, 0, 2, 0, 2, 99, 0,  0,  0,  0},
        {99, 58, 40, 70, 99, 70, 40,  0, 39,  0,  0, 0, 0, 2, 0, 4, 94, 0,  0,  0,  0},
        {99, 50, 45, 70, 99, 85,  0,  0, 39,  0,  0, 0, 0, 2, 0, 4, 65, 0,  1,  0,  0},
        {99, 50, 35, 70, 99, 82, 60,  0, 39,  0,  0, 0, 0, 2, 0, 2, 90, 0,  0,  0,  2},
        {99, 50, 40, 70, 99, 85, 40,  0, 39,  0,  0, 0, 0, 2, 0, 3, 75, 0,  1,  0,  2},
        {99, 50, 40, 70, 99, 85, 45,  0, 39,  0,  0, 0, 0, 2, 0, 3, 70, 0,  0,  0,  2},
    }};

// slap bass: sub-octave feedback body with a fast high pop on top
constexpr VoicePlain kBass2 = {
    {17, 5, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 55, 38, 72, 99, 80, 55,  0, 39,  0,  0, 0, 0, 2, 0, 3, 99, 0,  0,  0,  0},
        {99, 50, 40, 72, 99, 85, 45,  0, 39,  0,  0, 0, 0, 2, 0, 4, 80, 0,  0,  0,  0},
        {99, 50, 50, 72, 99, 85,  0,  0, 39,  0,  0, 0, 0, 2, 0, 6, 68, 0,  3,  0,  0},
        {99, 50, 55, 72, 99, 85,  0,  0, 39,  0,  0, 0, 0, 2, 0, 6, 60, 0,  7,  0,  0},
        {99, 50, 40, 72, 99, 85, 40,  0, 39,  0,  0, 0, 0, 2, 0, 3, 70, 0,  1,  0,  0},
        {99, 50, 45, 72, 99, 85, 30,  0, 39,  0,  0, 0, 0, 2, 0, 3, 62, 0,  2,  0,  0},
    }};

// drawbar organ: six sine footages from 16' to 1'
constexpr VoicePlain kEOrgan1 = {
    {32, 3, 1, 99, 99, 99, 99, 50, 50, 50, 50, 50,  0,  4,  0, 2, 4, 0, 24},
    {
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 92, 0,  0,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 99, 0,  1,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 90, 0,  2,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 84, 0,  3,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 86, 0,  4,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 78, 0,  8,  0,  0},
    }};

// church organ: principal ranks and a reed pair, slow speech and a long hall release
constexpr VoicePlain kPipes1 = {
    {31, 5, 1, 99, 99, 99, 99, 50, 50, 50, 50, 25,  0,  0,  0, 0, 4, 0, 24},
    {
        {70, 60, 50, 40, 99, 97, 96,  0, 39,  0,  0, 0, 0, 0, 0, 0, 97, 0,  1,  0,  0},
        {68, 60, 50, 40, 99, 97, 96,  0, 39,  0,  0, 0, 0, 0, 0, 0, 90, 0,  2,  0,  0},
        {66, 60, 50, 40, 99, 97, 96,  0, 39,  0,  0, 0, 0, 0, 0, 0, 82, 0,  4,  0,  0},
        {70, 60, 50, 40, 99, 97, 96,  0, 39,  0,  0, 0, 0, 0, 0, 0, 90, 0,  0,  0,  0},
        {66, 55, 50, 40, 99, 95, 94,  0, 39,  0,  0, 0, 0, 0, 0, 0, 84, 0,  1,  0,  2},
        {62, 55, 50, 40, 99, 92, 90,  0, 39,  0,  0, 0, 0, 0, 0, 0, 66, 0,  1,  0,  2},
    }};

// harpsichord: an 8' pluck with a 5:1 quill, and a 4' register
constexpr VoicePlain kHarpsich1 = {
    {13, 6, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 42, 30, 60, 99, 72,  0,  0, 39,  0,  0, 0, 0, 3, 0, 1, 99, 0,  1,  0,  0},
        {99, 50, 40, 60, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 1, 82, 0,  5,  0,  0},
        {99, 42, 30, 60, 99, 72,  0,  0, 39,  0,  0, 0, 0, 3, 0, 1, 86, 0,  2,  0,  2},
        {99, 50, 38, 60, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 1, 75, 0,  3,  0,  2},
        {99, 50, 45, 60, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 0, 65, 0,  7,  0,  2},
        {99, 50, 35, 60, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 0, 70, 0,  1,  0,  2},
    }};

// clavinet: a nasal feedback pluck on 1:3 and a bright octave stack, decaying while held
constexpr VoicePlain kClav1 = {
    { 9, 6, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 50, 30, 72, 99, 86,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 99, 0,  1,  0,  0},
        {99, 55, 35, 72, 99, 78,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 80, 0,  3,  0,  0},
        {99, 50, 30, 72, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 92, 0,  2,  0,  0},
        {99, 55, 35, 72, 99, 75,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 74, 0,  5,  0,  0},
        {99, 55, 35, 72, 99, 75,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 72, 0,  1,  0,  0},
        {99, 60, 40, 72, 99, 60,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 60, 0,  1,  0,  0},
    }};

// vibraphone: a pure bar, the fourth partial and a mallet tick, with motor tremolo
constexpr VoicePlain kVibe1 = {
    {23, 2, 1, 99, 99, 99, 99, 50, 50, 50, 50, 40,  0,  0, 45, 3, 0, 0, 24},
    {
        {99, 30, 22, 40, 99, 78,  0,  0, 39,  0,  0, 0, 0, 2, 2, 2, 99, 0,  1,  0,  0},
        {99, 36, 24, 40, 99, 70,  0,  0, 39,  0,  0, 0, 0, 2, 2, 2, 82, 0,  1,  0,  0},
        {99, 80, 55, 50, 99, 30,  0,  0, 39,  0,  0, 0, 0, 3, 0, 5, 61, 0,  4,  0,  0},
        {99, 45, 30, 40, 99, 60,  0,  0, 39,  0,  0, 0, 0, 3, 2, 3, 70, 0,  4,  0,  0},
        {99, 32, 22, 40, 99, 76,  0,  0, 39,  0,  0, 0, 0, 2, 2, 2, 88, 0,  1,  0,  0},
        {99, 70, 50, 50, 99, 40,  0,  0, 39,  0,  0, 0, 0, 2, 0, 4, 51, 0,  1,  0,  0},
    }};

// marimba: a round wooden bar with its fourth and tenth partials and a hard mallet knock
constexpr VoicePlain kMarimba = {
    {25, 0, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 36, 26, 50, 99, 70,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 99, 0,  1,  0,  0},
        {99, 52, 40, 55, 99, 40,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 84, 0,  4,  0,  0},
        {99, 72, 55, 60, 99, 20,  0,  0, 39,  0,  0, 0, 0, 2, 0, 4, 72, 0, 10,  0,  0},
        {99, 38, 26, 50, 99, 68,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 99, 0,  1,  0,  0},
        {99, 40, 28, 50, 99, 66,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 96, 0,  1,  0,  0},
        {99, 70, 55, 60, 99, 25,  0,  0, 39,  0,  0, 0, 0, 2, 0, 4, 72, 0,  4,  0,  0},
    }};

// koto: a feedback pluck and a twanging octave stack with a bright snap
constexpr VoicePlain kKoto = {
    { 2, 5, 1, 99, 60, 99, 99, 52, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 45, 28, 58, 99, 72,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 99, 0,  1,  0,  0},
        {99, 50, 38, 58, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 85, 0,  1,  0,  0},
        {99, 48, 30, 58, 99, 68,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 85, 0,  2,  0,  0},
        {99, 50, 42, 58, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 75, 0,  5,  0,  0},
        {99, 50, 45, 58, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 60, 0,  1,  0,  0},
        {99, 50, 60, 60, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 52, 0,  9,  0,  0},
    }};

// flute: a sine with a breathy feedback edge and a little overblown octave
constexpr VoicePlain kFlute1 = {
    {20, 7, 1, 99, 99, 99, 99, 50, 50, 50, 50, 30, 50,  6,  0, 4, 0, 0, 24},
    {
        {60, 40, 30, 60, 99, 96, 92,  0, 39,  0,  0, 0, 0, 0, 0, 1, 99, 0,  1,  0,  0},
        {58, 40, 30, 60, 99, 90, 85,  0, 39,  0,  0, 0, 0, 0, 0, 1, 70, 0,  2,  0,  0},
        {62, 45, 30, 60, 92, 94, 91,  0, 39,  0,  0, 0, 0, 0, 0, 2, 58, 0,  1,  0,  0},
        {60, 40, 30, 60, 95, 88, 82,  0, 39,  0,  0, 0, 0, 0, 0, 0, 55, 0,  3,  0,  0},
        {60, 45, 30, 60, 90, 94, 91,  0, 39,  0,  0, 0, 0, 0, 0, 0, 51, 0,  1,  0,  0},
        {62, 45, 30, 60, 90, 94, 91,  0, 39,  0,  0, 0, 0, 0, 0, 0, 51, 0, 13,  0,  0},
    }};

// orchestral chime: inharmonic bell partials struck over a soft string swell
constexpr VoicePlain kOrchChime = {
    {24, 4, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 30, 22, 32, 99, 78,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 99, 0,  1,  0,  0},
        {99, 32, 26, 34, 99, 70,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 96, 0,  2, 76,  0},
        {99, 32, 24, 32, 99, 74,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 94, 0,  1,  0,  0},
        {99, 34, 28, 34, 99, 64,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 90, 0,  5, 40,  0},
        {45, 28, 22, 32, 99, 90, 80,  0, 39,  0,  0, 0, 0, 1, 0, 0, 76, 0,  2,  0,  0},
        {99, 36, 26, 32, 99, 66,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 80, 0,  2, 75,  0},
    }};

// tubular bells: pairs with inharmonic 3.5:1 modulators and a long ring
constexpr VoicePlain kTubBells = {
    { 5, 3, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 24, 18, 28, 99, 70,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 99, 0,  1,  0,  0},
        {99, 30, 22, 30, 99, 60,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 76, 0,  2, 75,  0},
        {99, 26, 20, 28, 99, 66,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 90, 0,  1,  0,  5},
        {99, 34, 24, 30, 99, 55,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 72, 0,  2, 75,  5},
        {99, 30, 22, 28, 99, 60,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 80, 0,  2,  0,  0},
        {99, 45, 30, 30, 99, 45,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 64, 0,  7,  0,  0},
    }};

// steel pan: a feedback body, a 3.6:1 ping stack and a quick decay
constexpr VoicePlain kSteelDrum = {
    {15, 5, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 40, 28, 55, 99, 62,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 99, 0,  1,  0,  0},
        {99, 60, 40, 55, 99, 50,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 71, 0,  1,  0,  0},
        {99, 42, 28, 55, 99, 58,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 86, 0,  2,  0,  0},
        {99, 65, 45, 55, 99, 40,  0,  0, 39,  0,  0, 0, 0, 2, 0, 4, 76, 0,  3, 20,  0},
        {99, 60, 40, 55, 99, 45,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 56, 0,  1,  0,  0},
        {99, 75, 50, 55, 99, 30,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 51, 0,  5,  0,  0},
    }};

// timpani: a low drum with inharmonic membrane partials, a mallet thud and a small pitch drop
constexpr VoicePlain kTimpani = {
    {16, 6, 1, 99, 72, 99, 99, 55, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 40, 28, 45, 99, 65,  0,  0, 39,  0,  0, 0, 0, 1, 0, 3, 90, 0,  1,  0,  0},
        {99, 60, 40, 45, 99, 45,  0,  0, 39,  0,  0, 0, 0, 1, 0, 4, 66, 0,  1,  0,  0},
        {99, 50, 35, 45, 99, 50,  0,  0, 39,  0,  0, 0, 0, 1, 0, 3, 61, 0,  1, 41,  0},
        {99, 70, 45, 45, 99, 35,  0,  0, 39,  0,  0, 0, 0, 1, 0, 3, 56, 0,  3, 10,  0},
        {99, 65, 42, 45, 99, 40,  0,  0, 39,  0,  0, 0, 0, 1, 0, 3, 54, 0,  2, 38,  0},
        {99, 88, 60, 55, 99, 15,  0,  0, 39,  0,  0, 0, 0, 1, 0, 5, 58, 0,  5,  0,  0},
    }};

// referee whistle: fixed 2.5 kHz sines with a fast trill and a breath of noise
constexpr VoicePlain kRefsWhisl = {
    {31, 7, 1, 99, 99, 99, 99, 50, 50, 50, 50, 82,  0, 20, 40, 6, 0, 1, 24},
    {
        {85, 50, 40, 80, 99, 95, 92,  0, 39,  0,  0, 0, 0, 0, 2, 0, 99, 1,  3, 17,  0},
        {85, 50, 40, 80, 99, 95, 92,  0, 39,  0,  0, 0, 0, 0, 2, 0, 80, 1,  3, 17,  6},
        {85, 50, 40, 80, 99, 90, 86,  0, 39,  0,  0, 0, 0, 0, 0, 0, 55, 1,  3, 44,  0},
        {85, 50, 40, 80, 99, 90, 86,  0, 39,  0,  0, 0, 0, 0, 0, 0, 40, 1,  3,  5,  0},
        {85, 60, 40, 80, 99, 70, 60,  0, 39,  0,  0, 0, 0, 0, 0, 0, 50, 1,  3, 17,  0},
        {85, 60, 40, 80, 99, 70, 60,  0, 39,  0,  0, 0, 0, 0, 0, 0, 70, 1,  3, 90,  0},
    }};

// choir: carriers on the fundamental and two formant partials, slow breath and vibrato
constexpr VoicePlain kVoice1 = {
    {24, 4, 1, 99, 99, 99, 99, 50, 50, 50, 50, 33, 40,  6,  0, 3, 4, 0, 24},
    {
        {45, 30, 25, 40, 99, 95, 92,  0, 39,  0,  0, 0, 0, 1, 0, 0, 92, 0,  1,  0,  0},
        {42, 30, 25, 40, 99, 90, 86,  0, 50,  0, 20, 0, 1, 1, 0, 0, 80, 0,  3,  0,  0},
        {42, 30, 25, 40, 99, 88, 84,  0, 50,  0, 30, 0, 1, 1, 0, 0, 72, 0,  5,  0,  0},
        {45, 30, 25, 40, 99, 95, 92,  0, 39,  0,  0, 0, 0, 1, 0, 0, 88, 0,  1,  0,  0},
        {45, 30, 25, 40, 99, 92, 88,  0, 39,  0,  0, 0, 0, 1, 0, 0, 76, 0,  2,  0,  0},
        {40, 30, 25, 40, 95, 94, 91,  0, 39,  0,  0, 0, 0, 1, 0, 0, 51, 0,  1,  0,  0},
    }};

// steam train: noise from a fixed feedback operator, chugging through a square LFO
constexpr VoicePlain kTrain = {
    {12, 7, 1, 12, 20, 99, 20, 58, 60, 60, 45, 18,  0,  0, 90, 0, 3, 1, 24},
    {
        {70, 40, 30, 40, 99, 92, 90,  0, 39,  0,  0, 0, 0, 0, 3, 0, 99, 1,  2, 45,  0},
        {70, 40, 30, 40, 99, 95, 92,  0, 39,  0,  0, 0, 0, 0, 0, 0, 90, 1,  3, 99,  0},
        {70, 40, 30, 40, 99, 92, 90,  0, 39,  0,  0, 0, 0, 0, 3, 0, 90, 1,  2,  6,  0},
        {70, 40, 30, 40, 99, 90, 88,  0, 39,  0,  0, 0, 0, 0, 0, 0, 75, 1,  3, 40,  0},
        {70, 40, 30, 40, 99, 90, 88,  0, 39,  0,  0, 0, 0, 0, 0, 0, 70, 1,  2, 70,  0},
        {70, 40, 30, 40, 99, 88, 86,  0, 39,  0,  0, 0, 0, 0, 0, 0, 72, 1,  3, 10,  0},
    }};

// jet take-off: dense high-ratio modulation on a pitch sweep that climbs for seconds
constexpr VoicePlain kTakeOff = {
    {10, 0, 1, 10, 15, 99, 25, 85, 90, 90, 40, 10,  0, 20,  0, 4, 2, 1,  0},
    {
        {45, 25, 20, 25, 90, 88, 86,  0, 39,  0,  0, 0, 0, 0, 0, 0, 99, 0,  4,  0,  0},
        {40, 25, 20, 25, 99, 95, 92,  0, 39,  0,  0, 0, 0, 0, 0, 0, 90, 0, 10,  0,  0},
        {40, 25, 20, 25, 99, 95, 92,  0, 39,  0,  0, 0, 0, 0, 0, 0, 85, 0,  2,  0,  0},
        {45, 25, 20, 25, 99, 97, 96,  0, 39,  0,  0, 0, 0, 0, 0, 0, 84, 0,  4,  0,  7},
        {40, 25, 20, 25, 99, 95, 92,  0, 39,  0,  0, 0, 0, 0, 0, 0, 85, 0,  6,  0,  7},
        {40, 25, 20, 25, 99, 95, 92,  0, 39,  0,  0, 0, 0, 0, 0, 0, 80, 0, 14,  0,  7},
    }};

} // namespace

// constinit makes the build fail if a voice cannot be computed at compile time, so no start-up
// code runs and readers never see a half-filled array. External linkage comes from the extern
// declaration in the included header; without it the const array would be private to this file.
// The number in the name ties it to entry 0 of the preset table, so swapping two voices compiles
// but changes what a saved id sounds like.
constinit const factory::NormalizedVoice ostra_factory_preset_0_normalized_values =
    factory::normalizeVoice(kBrass1);
// The fourth pitch level is 46 against 50 for the other three, a deeper scoop than the 48 of the
// first brass voice. Operators 2 to 4 go from level 88 up to 97 at rate 42, so the tone keeps
// brightening after the first stage ends.
constinit const factory::NormalizedVoice ostra_factory_preset_1_normalized_values =
    factory::normalizeVoice(kBrass2);
// Operators 4 to 6 repeat the envelopes of 1 to 3 line for line, so an envelope edit belongs in
// both halves. The stacks differ in detune, -1 against 1, in output levels, and in operator 3
// running at coarse 2 where operator 6 uses 1.
constinit const factory::NormalizedVoice ostra_factory_preset_2_normalized_values =
    factory::normalizeVoice(kBrass3);
// Detune splits the voice into -2 for operators 1 and 2 and 2 for the rest, which gives the slow
// beating of a section. Only operator 2 has key scaling: above breakpoint 55 a right depth of 25
// lowers its level, so high notes do not turn harsh.
constinit const factory::NormalizedVoice ostra_factory_preset_3_normalized_values =
    factory::normalizeVoice(kStrings1);
// With coarse at 1 and fine at 0 on all six operators, the movement between the stacks comes from
// detune alone, -2 on the first pair and 2 on the other four. The third levels stay at 95 and 93,
// so a held note hardly fades.
constinit const factory::NormalizedVoice ostra_factory_preset_4_normalized_values =
    factory::normalizeVoice(kStrings2);
// Transpose is 12 where the other string voices have 24, which puts this one an octave lower on
// the same keys. First rates of 30 to 35 are below those of the first two string voices apart from
// a near match with the second, and operator 5 at coarse 2 is the octave-up modulator.
constinit const factory::NormalizedVoice ostra_factory_preset_5_normalized_values =
    factory::normalizeVoice(kStrings3);
// First rates stagger the layers: the brass pair on operators 3 and 4 enters at 60 and 52, the
// sines at 50 and 45, the strings at 40 and 38. Velocity sensitivity is nonzero only on the brass
// pair, 1 and 2, so playing harder brings out the brass and leaves the rest steady.
constinit const factory::NormalizedVoice ostra_factory_preset_6_normalized_values =
    factory::normalizeVoice(kOrchestra);
// Third levels are 0 throughout, so a held note dies away as a struck string does. Operators 2, 3
// and 5 lose level above breakpoint 48 with right depths of 35, 40 and 35, which is the darkening
// up the keys. Operators 4 to 6 are detuned by 3 against the first three, like a second string.
constinit const factory::NormalizedVoice ostra_factory_preset_7_normalized_values =
    factory::normalizeVoice(kPiano1);
// The hammer is operator 3: coarse 5, velocity sensitivity 6 and a third rate of 45 against 26 on
// operator 1, so it is strongest on hard strikes and gone well before the body. Operator 5 at
// coarse 2 adds the octave, and a detune of 4 on operators 4 to 6 sets the two halves beating.
constinit const factory::NormalizedVoice ostra_factory_preset_8_normalized_values =
    factory::normalizeVoice(kPiano2);
// Operator 1 falls to 78 at rate 45 and then on at rate 29, where the first piano has 82, 40 and
// 24, hence the shorter ring. Operator 5 at coarse 3 drops to level 40 at rate 65, so its edge
// lasts only for the attack. The other string is just 1 step of detune away.
constinit const factory::NormalizedVoice ostra_factory_preset_9_normalized_values =
    factory::normalizeVoice(kPiano3);
// The only voice here whose third global value, ks, is 0 and not 1. Operator 4 makes the tine at
// coarse 14, falling to level 55 at rate 55, with velocity sensitivity 6 so soft notes stay round.
// Operator 6 at coarse 2 under operator 5 at 1 puts sidebands at 1, 3, 5 and so on, which is why
// that pair has odd partials.
constinit const factory::NormalizedVoice ostra_factory_preset_10_normalized_values =
    factory::normalizeVoice(kEPiano1);
// Modulators die faster than the notes they colour: operators 2, 4, 5 and 6 have third rates of
// 38, 35, 40 and 40, while 1 and 3 have 28. The string therefore dulls as it rings. Making those
// rates equal would keep the pluck bright to the end.
constinit const factory::NormalizedVoice ostra_factory_preset_11_normalized_values =
    factory::normalizeVoice(kGuitar1);
// Operators 3 and 4 both sit at coarse 2, so their pair sounds as the octave string beside the
// fundamental pair at 1. The chorus has two sources: detune of -2 against 3, and an LFO pitch
// depth of 3 that starts without delay.
constinit const factory::NormalizedVoice ostra_factory_preset_12_normalized_values =
    factory::normalizeVoice(kGuitar2);
// An LFO delay of 45 holds back a pitch depth of 12, so short notes stay straight and long ones
// gain vibrato. Third levels of 92 and 91 keep the tone sustained, unlike the plucked voices
// around it. Operators 3, 5 and 6 run at coarse 2 against the carrier's 1.
constinit const factory::NormalizedVoice ostra_factory_preset_13_normalized_values =
    factory::normalizeVoice(kSynLead1);
// Coarse 0 stands for a ratio of one half, which puts operators 1, 2, 4 and 6 an octave below the
// played note. Operators 1 and 4 settle at third level 60 while the others drop to 40, 0, 40 and
// 45, so a held note loses its edge but keeps its weight.
constinit const factory::NormalizedVoice ostra_factory_preset_14_normalized_values =
    factory::normalizeVoice(kBass1);
// The pop comes from operators 3 and 4, at coarse 3 and 7. Their third levels are 0, reached at
// rates 50 and 55, and velocity sensitivity is 6, so a hard strike snaps and a soft one mostly
// leaves the body. Operators 1 and 2 hold 55 and 45 beneath it.
constinit const factory::NormalizedVoice ostra_factory_preset_15_normalized_values =
    factory::normalizeVoice(kBass2);
// Footage follows from the coarse value as 8 divided by it: 1 is 8', 2 is 4', 3 is 2 2/3', 4 is 2'
// and 8 is 1', while 0 counts as one half and gives 16'. The output levels act as the drawbar
// settings. Envelopes stay at 99 until release and velocity sensitivity is 0, so notes switch on
// and off like an organ's.
constinit const factory::NormalizedVoice ostra_factory_preset_16_normalized_values =
    factory::normalizeVoice(kEOrgan1);
// LFO pitch depth and sensitivity are both 0, so the ranks stand still. Attack rates fall from 70
// on operators 1 and 4 to 62 on operator 6, letting the reed colour arrive last, and a fourth rate
// of 40 on every operator gives the long release. Coarse values 0, 1, 2 and 4 spread the ranks
// over octaves.
constinit const factory::NormalizedVoice ostra_factory_preset_17_normalized_values =
    factory::normalizeVoice(kPipes1);
// Velocity sensitivity is only 1 on operators 1 to 4 and 0 on 5 and 6, since a quill plucks about
// equally hard however the key is struck. The 4' register is operator 3 at coarse 2, detuned by 2
// with its modulators so it stays distinct from the 8' pair.
constinit const factory::NormalizedVoice ostra_factory_preset_18_normalized_values =
    factory::normalizeVoice(kHarpsich1);
// Third levels of 0 make the sound fade under a held key, and a fourth rate of 72 cuts it short on
// release. All detunes are 0, so the width comes from the two carriers an octave apart, coarse 1
// and 2, and not from beating. Velocity sensitivities of 3 and 4 tie brightness to touch.
constinit const factory::NormalizedVoice ostra_factory_preset_19_normalized_values =
    factory::normalizeVoice(kClav1);
// The tremolo needs two settings together: a global LFO amplitude depth of 45, and amplitude
// sensitivity 2 on operators 1, 2, 4 and 5. Operators 3 and 6 keep sensitivity 0, so the mallet
// tick does not pulse. Pitch depth is 0, which makes the motor move loudness and not pitch.
constinit const factory::NormalizedVoice ostra_factory_preset_20_normalized_values =
    factory::normalizeVoice(kVibe1);
// Feedback is 0, so no operator adds a saw edge to the bar. The higher the partial, the sooner it
// goes: coarse 10 falls to level 20 at rate 72 and coarse 4 on operator 6 to 25 at rate 70, while
// operators 1, 4 and 5 ease to 70, 68 and 66 at rates of 36 to 40.
constinit const factory::NormalizedVoice ostra_factory_preset_21_normalized_values =
    factory::normalizeVoice(kMarimba);
// The first pitch level is 52 and the next is 50, approached at rate 60, so each note starts
// slightly sharp and relaxes as a hard-pulled string does. The snap is operator 6 at coarse 9,
// whose third rate of 60 is the quickest of the six.
constinit const factory::NormalizedVoice ostra_factory_preset_22_normalized_values =
    factory::normalizeVoice(kKoto);
// Operators 5 and 6 start at level 90 and rise to 94, and operator 3 goes from 92 to 94, so the
// breath edge grows just after the note begins. Operator 6 sits at coarse 13 with an output of
// only 51, enough for air without a separate pitch. The vibrato waits on an LFO delay of 50.
constinit const factory::NormalizedVoice ostra_factory_preset_23_normalized_values =
    factory::normalizeVoice(kFlute1);
constinit const factory::NormalizedVoice ostra_factory_preset_24_normalized_values =
    factory::normalizeVoice(kOrchChime);
// Coarse 2 with fine 75 gives 2 * 1.75 = 3.5 on operators 2 and 4. The third pair reaches the same
// ratio another way, with operator 6 at 7 over operator 5 at 2, so changing one of those two alone
// breaks the match. Fourth rates of 28 and 30 let the bells ring on after release.
constinit const factory::NormalizedVoice ostra_factory_preset_25_normalized_values =
    factory::normalizeVoice(kTubBells);
// Operator 4 is the ping: coarse 3 with fine 20 gives 3 * 1.20 = 3.6, and velocity sensitivity 4
// makes it answer most to a hard strike. Operator 6 at coarse 5 falls to level 30 at rate 75, so
// the metallic edge is over first, while operators 1 and 3 fade at rates 40 and 42.
constinit const factory::NormalizedVoice ostra_factory_preset_26_normalized_values =
    factory::normalizeVoice(kSteelDrum);
// The pitch drop is the step from first pitch level 55 to 50 at rate 72. The membrane partials
// come from fine tuning: 1 * 1.41 = 1.41, 3 * 1.10 = 3.30 and 2 * 1.38 = 2.76 on operators 3, 4
// and 5. Operator 6 is the mallet, dropping to level 15 at rate 88.
constinit const factory::NormalizedVoice ostra_factory_preset_27_normalized_values =
    factory::normalizeVoice(kTimpani);
// Mode is 1 on all six operators, so frequency is fixed and the played key does not set it. The
// trill uses LFO speed 82 with pitch depth 20 and amplitude depth 40; amplitude sensitivity is 2
// on operators 1 and 2 only. Those two share one tuning but differ by 6 in detune, which makes
// them beat.
constinit const factory::NormalizedVoice ostra_factory_preset_28_normalized_values =
    factory::normalizeVoice(kRefsWhisl);
// Operators 2 and 3 supply the formant colour at coarse 3 and 5. Above breakpoint 50 their right
// depths of 20 and 30 pull them down, since partials tied to the key would otherwise climb with it
// and turn high notes shrill. Velocity sensitivity is 0 throughout, so touch does not change the
// choir.
constinit const factory::NormalizedVoice ostra_factory_preset_29_normalized_values =
    factory::normalizeVoice(kVoice1);
// The chug is amplitude only: LFO depth 90 at speed 18, with sensitivity 3 on operators 1 and 3
// and 0 on the others, while pitch depth is 0. Wave 3 is the square shape, which switches between
// loud and soft without a glide. All operators use fixed mode, so different keys give the same
// engine.
constinit const factory::NormalizedVoice ostra_factory_preset_30_normalized_values =
    factory::normalizeVoice(kTrain);
// The climb is the pitch envelope: from a fourth level of 40 to 85 at rate 10, on to 90 at rate
// 15, then back to 40 at rate 25 on release. Raising those first two rates would shorten the
// take-off. Transpose is 0 where most voices here use 24, so the sweep starts two octaves lower,
// and a detune of 7 on operators 4 to 6 roughens it.
constinit const factory::NormalizedVoice ostra_factory_preset_31_normalized_values =
    factory::normalizeVoice(kTakeOff);

} // namespace ostra
