// Factory voices of ROM 1B (rows 32-63): plain values, normalized at compile time by the table's own rule.
#include "factory_voice_data.h"

namespace ostra {
namespace {

using factory::VoicePlain;

// global:   alg fb ks  pitch rates   pitch levels   speed dly pmd amd pms wave sync transpose
// operator: r1  r2  r3  r4  l1  l2  l3  l4  bp  ld  rd lc rc rs ams kvs out mode crs fine det

// mellow piano: gentle ratio-1 hammers, felt-like and warm
constexpr VoicePlain kPiano4 = {
    {14, 4, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {78, 38, 22, 48, 99, 80,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 99, 0,  1,  0,  0},
        {72, 40, 30, 48, 99, 84,  0,  0, 48,  0, 35, 0, 1, 3, 0, 4, 72, 0,  1,  0,  0},
        {78, 40, 22, 48, 99, 78,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 90, 0,  1,  0,  2},
        {72, 40, 30, 48, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 70, 0,  1,  0,  2},
        {72, 40, 38, 50, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 60, 0,  3,  0,  2},
        {72, 40, 34, 50, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 65, 0,  1,  0,  2},
    }};

// rock piano: hard hammers with a feedback clang and a bright second stack
constexpr VoicePlain kPiano5 = {
    { 8, 5, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {98, 45, 26, 52, 99, 80,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 99, 0,  1,  0,  0},
        {98, 40, 32, 52, 99, 84,  0,  0, 52,  0, 25, 0, 1, 3, 0, 5, 90, 0,  1,  0,  0},
        {98, 45, 26, 52, 99, 80,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 94, 0,  1,  0, -2},
        {99, 40, 40, 55, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 5, 72, 0,  2,  0, -2},
        {98, 40, 35, 52, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 76, 0,  1,  0, -2},
        {99, 40, 45, 55, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 5, 62, 0,  4,  0, -2},
    }};

// bright electric piano: a tine stack over a pure body carrier
constexpr VoicePlain kEPiano2 = {
    {28, 5, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {97, 32, 26, 46, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 95, 0,  1,  0,  0},
        {97, 40, 28, 46, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 5, 72, 0,  1,  0,  0},
        {97, 36, 28, 46, 99, 80,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 92, 0,  1,  0,  3},
        {99, 40, 48, 50, 99, 84,  0,  0, 39,  0,  0, 0, 0, 4, 0, 6, 82, 0, 14,  0,  3},
        {98, 40, 32, 48, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 5, 68, 0,  1,  0,  3},
        {97, 30, 24, 46, 99, 86,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 90, 0,  1,  0, -3},
    }};

// reed electric piano: a barking ratio-1 pair, a soft third-partial reed and tremolo
constexpr VoicePlain kEPiano3 = {
    { 7, 3, 1, 99, 99, 99, 99, 50, 50, 50, 50, 38,  0,  0, 45, 3, 4, 0, 24},
    {
        {99, 36, 25, 52, 99, 90,  0,  0, 39,  0,  0, 0, 0, 2, 2, 2, 99, 0,  1,  0,  0},
        {99, 55, 35, 52, 99, 72,  0,  0, 50,  0, 25, 0, 1, 2, 0, 6, 82, 0,  1,  0,  0},
        {99, 38, 26, 52, 99, 88,  0,  0, 39,  0,  0, 0, 0, 2, 2, 2, 88, 0,  1,  0,  1},
        {99, 50, 32, 52, 99, 70,  0,  0, 39,  0,  0, 0, 0, 2, 0, 5, 70, 0,  3,  0,  1},
        {99, 45, 30, 52, 99, 75,  0,  0, 39,  0,  0, 0, 0, 2, 0, 4, 62, 0,  2,  0,  1},
        {99, 45, 30, 52, 99, 75,  0,  0, 39,  0,  0, 0, 0, 2, 0, 4, 58, 0,  2,  0,  1},
    }};

// bell electric piano: a 7:1 shimmer and a feedback edge over two bodies
constexpr VoicePlain kEPiano4 = {
    {12, 5, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {97, 32, 22, 46, 99, 82,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 99, 0,  1,  0,  0},
        {97, 40, 28, 46, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 5, 76, 0,  1,  0,  0},
        {97, 34, 23, 46, 99, 80,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 90, 0,  1,  0, -3},
        {99, 40, 40, 50, 99, 84,  0,  0, 39,  0,  0, 0, 0, 4, 0, 5, 76, 0,  7,  0, -3},
        {97, 40, 30, 46, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 68, 0,  1,  0, -3},
        {98, 40, 34, 48, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 65, 0,  3,  0, -3},
    }};

// piano in fifths: struck pairs on the root, the fifth and the octave
constexpr VoicePlain kPiano5Ths = {
    { 5, 4, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {96, 40, 25, 50, 99, 80,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 99, 0,  1,  0,  0},
        {96, 40, 30, 50, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 82, 0,  1,  0,  0},
        {96, 40, 25, 50, 99, 80,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 88, 0,  1, 50,  0},
        {96, 40, 30, 50, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 78, 0,  1, 50,  0},
        {96, 42, 26, 50, 99, 78,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 80, 0,  2,  0,  0},
        {96, 40, 32, 50, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 70, 0,  2,  0,  0},
    }};

// celesta: small bright bars with a 7:1 glint over the octave
constexpr VoicePlain kCeleste = {
    {25, 2, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 36},
    {
        {99, 38, 28, 46, 99, 72,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 99, 0,  1,  0,  0},
        {99, 50, 36, 48, 99, 55,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 82, 0,  4,  0,  0},
        {99, 40, 30, 46, 99, 66,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 92, 0,  2,  0,  0},
        {99, 40, 30, 46, 99, 68,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 94, 0,  1,  0,  0},
        {99, 44, 32, 46, 99, 62,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 84, 0,  3,  0,  0},
        {99, 62, 45, 50, 99, 40,  0,  0, 39,  0,  0, 0, 0, 2, 0, 4, 70, 0,  7,  0,  0},
    }};

// toy piano: struck metal rods, a clanky 4.4 partial and a short ring
constexpr VoicePlain kToyPiano = {
    { 9, 5, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 36},
    {
        {99, 44, 34, 56, 99, 74,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 99, 0,  1,  0,  0},
        {99, 55, 40, 56, 99, 50,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 72, 0,  1,  0,  0},
        {99, 50, 38, 56, 99, 62,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 92, 0,  4, 10,  0},
        {99, 62, 45, 56, 99, 40,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 70, 0,  9,  0,  0},
        {99, 58, 42, 56, 99, 45,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 62, 0,  5, 30,  0},
        {99, 62, 45, 56, 99, 40,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 55, 0,  1,  0,  0},
    }};

// buzzy harpsichord: a full-feedback quill pair and a four-deep register stack
constexpr VoicePlain kHarpsich2 = {
    { 2, 7, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 45, 30, 62, 99, 70,  0,  0, 39,  0,  0, 0, 0, 2, 0, 1, 99, 0,  1,  0,  0},
        {99, 50, 34, 62, 99, 85,  0,  0, 39,  0,  0, 0, 0, 2, 0, 1, 82, 0,  1,  0,  0},
        {99, 45, 30, 62, 99, 68,  0,  0, 39,  0,  0, 0, 0, 2, 0, 1, 84, 0,  2,  0, -2},
        {99, 50, 38, 62, 99, 85,  0,  0, 39,  0,  0, 0, 0, 2, 0, 1, 72, 0,  6,  0, -2},
        {99, 50, 38, 62, 99, 85,  0,  0, 39,  0,  0, 0, 0, 2, 0, 0, 65, 0,  1,  0, -2},
        {99, 50, 43, 62, 99, 85,  0,  0, 39,  0,  0, 0, 0, 2, 0, 0, 58, 0,  3,  0, -2},
    }};

// lute-stop harpsichord: darker quills with a soft feedback edge
constexpr VoicePlain kHarpsich3 = {
    {11, 4, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 40, 28, 60, 99, 68,  0,  0, 39,  0,  0, 0, 0, 2, 0, 0, 99, 0,  1,  0,  0},
        {99, 50, 34, 60, 99, 85,  0,  0, 39,  0,  0, 0, 0, 2, 0, 0, 75, 0,  3,  0,  0},
        {99, 50, 40, 60, 99, 85,  0,  0, 39,  0,  0, 0, 0, 2, 0, 0, 60, 0,  1,  0,  0},
        {99, 42, 28, 60, 99, 66,  0,  0, 39,  0,  0, 0, 0, 2, 0, 0, 88, 0,  1,  0,  3},
        {99, 50, 36, 60, 99, 85,  0,  0, 39,  0,  0, 0, 0, 2, 0, 0, 70, 0,  2,  0,  3},
        {99, 50, 38, 60, 99, 85,  0,  0, 39,  0,  0, 0, 0, 2, 0, 0, 65, 0,  1,  0,  3},
    }};

// funky clavinet: two carriers on a 3:1 feedback saw and a snapping 4:6 stack, short and biting
constexpr VoicePlain kClav2 = {
    {20, 6, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 55, 34, 75, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 99, 0,  1,  0,  0},
        {99, 55, 34, 75, 99, 82,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 96, 0,  2,  0,  0},
        {99, 60, 38, 75, 99, 72,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 88, 0,  3,  0,  0},
        {99, 55, 34, 75, 99, 84,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 99, 0,  1,  0,  0},
        {99, 65, 42, 75, 99, 62,  0,  0, 39,  0,  0, 0, 0, 3, 0, 5, 76, 0,  4,  0,  0},
        {99, 72, 50, 75, 99, 45,  0,  0, 39,  0,  0, 0, 0, 3, 0, 5, 70, 0,  6,  0,  0},
    }};

// muted clavinet: a thumpy, darker pluck with a 1:2 feedback quack that dies quickly
constexpr VoicePlain kClav3 = {
    {13, 7, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 48, 32, 80, 99, 82,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 99, 0,  1,  0,  0},
        {99, 62, 40, 80, 99, 60,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 78, 0,  1,  0,  0},
        {99, 50, 32, 80, 99, 80,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 96, 0,  1,  0,  0},
        {99, 60, 40, 80, 99, 62,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 72, 0,  1,  0,  0},
        {99, 70, 45, 80, 99, 45,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 66, 0,  3,  0,  0},
        {99, 66, 42, 80, 99, 50,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 68, 0,  2,  0,  0},
    }};

// percussive organ: footages with a decaying third-harmonic click
constexpr VoicePlain kEOrgan2 = {
    {25, 2, 1, 99, 99, 99, 99, 50, 50, 50, 50, 55,  0,  5,  0, 2, 4, 0, 24},
    {
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 90, 0,  0,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 99, 0,  1,  0,  0},
        {99, 60, 40, 82, 99, 45,  0,  0, 39,  0,  0, 0, 0, 0, 0, 0, 88, 0,  3,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 86, 0,  2,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 80, 0,  4,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 55, 0,  1,  0,  0},
    }};

// overdriven organ: a full-feedback operator grinding under three footages
constexpr VoicePlain kEOrgan3 = {
    {24, 7, 1, 99, 99, 99, 99, 50, 50, 50, 50, 62,  0,  6, 10, 2, 4, 0, 24},
    {
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 96, 0,  1,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 88, 0,  2,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 80, 0,  5,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 92, 0,  1,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 86, 0,  3,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 62, 0,  2,  0,  0},
    }};

// combo organ: a reedy feedback pair over bright sines, fast vibrato
constexpr VoicePlain kEOrgan4 = {
    {31, 6, 1, 99, 99, 99, 99, 50, 50, 50, 50, 60,  0, 10,  0, 3, 0, 0, 24},
    {
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 86, 0,  1,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 80, 0,  2,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 70, 0,  4,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 82, 0,  0,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 96, 0,  1,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 78, 0,  1,  0,  0},
    }};

// jazz organ: sine footages with a soft key click and a rotating-speaker shimmer
constexpr VoicePlain kEOrgan5 = {
    {29, 3, 1, 99, 99, 99, 99, 50, 50, 50, 50, 66,  0,  5, 18, 2, 4, 0, 24},
    {
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 99, 0,  1,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 82, 0,  3,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 86, 0,  2,  0,  0},
        {99, 85, 60, 82, 99, 30,  0,  0, 39,  0,  0, 0, 0, 0, 0, 0, 58, 0,  1,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 90, 0,  0,  0,  0},
        {99, 99, 99, 82, 99, 99, 99,  0, 39,  0,  0, 0, 0, 0, 0, 0, 52, 0,  1,  0,  0},
    }};

// full organ: plenum from 16' to 1' with slow speech and hall release
constexpr VoicePlain kPipes2 = {
    {32, 0, 1, 99, 99, 99, 99, 50, 50, 50, 50, 20,  0,  0,  0, 0, 4, 0, 24},
    {
        {65, 60, 50, 38, 99, 97, 96,  0, 39,  0,  0, 0, 0, 0, 0, 0, 90, 0,  0,  0,  0},
        {65, 60, 50, 38, 99, 97, 96,  0, 39,  0,  0, 0, 0, 0, 0, 0, 99, 0,  1,  0,  0},
        {64, 60, 50, 38, 99, 97, 96,  0, 39,  0,  0, 0, 0, 0, 0, 0, 90, 0,  2,  0,  0},
        {63, 60, 50, 38, 99, 97, 96,  0, 39,  0,  0, 0, 0, 0, 0, 0, 82, 0,  3,  0,  0},
        {62, 60, 50, 38, 99, 97, 96,  0, 39,  0,  0, 0, 0, 0, 0, 0, 84, 0,  4,  0,  0},
        {60, 60, 50, 38, 99, 97, 96,  0, 39,  0,  0, 0, 0, 0, 0, 0, 76, 0,  8,  0,  0},
    }};

// flute pipes: soft stopped ranks with a breathy chiff at each onset
constexpr VoicePlain kPipes3 = {
    {23, 4, 1, 99, 99, 99, 99, 50, 50, 50, 50, 22,  0,  0,  0, 0, 4, 0, 24},
    {
        {62, 55, 45, 40, 99, 96, 94,  0, 39,  0,  0, 0, 0, 0, 0, 0, 99, 0,  1,  0,  0},
        {62, 55, 45, 40, 99, 95, 92,  0, 39,  0,  0, 0, 0, 0, 0, 0, 78, 0,  2,  0,  0},
        {99, 70, 50, 40, 99, 40, 30,  0, 39,  0,  0, 0, 0, 0, 0, 0, 50, 0,  5,  0,  0},
        {62, 55, 45, 40, 99, 95, 92,  0, 39,  0,  0, 0, 0, 0, 0, 0, 66, 0,  4,  0,  0},
        {62, 55, 45, 40, 99, 96, 94,  0, 39,  0,  0, 0, 0, 0, 0, 0, 88, 0,  1,  0,  0},
        {99, 72, 50, 40, 99, 35, 25,  0, 39,  0,  0, 0, 0, 0, 0, 0, 45, 0,  3,  0,  0},
    }};

// reed pipes: trumpet-stop ranks, a feedback reed on two carriers
constexpr VoicePlain kPipes4 = {
    {21, 6, 1, 99, 99, 99, 99, 50, 50, 50, 50, 24,  0,  0,  0, 0, 4, 0, 24},
    {
        {66, 58, 48, 40, 99, 96, 94,  0, 39,  0,  0, 0, 0, 0, 0, 0, 99, 0,  1,  0,  0},
        {66, 58, 48, 40, 99, 95, 92,  0, 39,  0,  0, 0, 0, 0, 0, 0, 84, 0,  2,  0,  0},
        {64, 56, 48, 40, 99, 92, 90,  0, 39,  0,  0, 0, 0, 0, 0, 0, 72, 0,  1,  0,  0},
        {66, 58, 48, 40, 99, 96, 94,  0, 39,  0,  0, 0, 0, 0, 0, 0, 90, 0,  1,  0,  3},
        {66, 58, 48, 40, 99, 95, 92,  0, 39,  0,  0, 0, 0, 0, 0, 0, 84, 0,  0,  0,  3},
        {64, 56, 48, 40, 99, 92, 90,  0, 39,  0,  0, 0, 0, 0, 0, 0, 70, 0,  1,  0,  3},
    }};

// steam calliope: whistle sines with steam noise and a wide, quick vibrato
constexpr VoicePlain kCaliope = {
    {26, 7, 1, 99, 99, 99, 99, 50, 50, 50, 50, 55,  0, 14,  0, 4, 4, 0, 24},
    {
        {80, 60, 45, 70, 99, 95, 92,  0, 39,  0,  0, 0, 0, 0, 0, 0, 99, 0,  1,  0,  0},
        {80, 60, 45, 70, 99, 92, 88,  0, 39,  0,  0, 0, 0, 0, 0, 0, 82, 0,  2,  0,  0},
        {85, 60, 45, 70, 99, 94, 91,  0, 39,  0,  0, 0, 0, 0, 0, 0, 56, 0,  1,  0,  0},
        {80, 60, 45, 70, 99, 94, 90,  0, 39,  0,  0, 0, 0, 0, 0, 0, 86, 0,  1,  0,  4},
        {85, 60, 45, 70, 99, 94, 91,  0, 39,  0,  0, 0, 0, 0, 0, 0, 48, 0,  3,  0,  4},
        {80, 60, 45, 70, 99, 94, 91,  0, 39,  0,  0, 0, 0, 0, 0, 0, 51, 0, 13,  0,  4},
    }};

// musette accordion: two reeds tuned apart, each with a feedback bite
constexpr VoicePlain kAccordion = {
    { 9, 6, 1, 99, 99, 99, 99, 50, 50, 50, 50, 45,  0,  0, 12, 0, 4, 0, 24},
    {
        {80, 60, 45, 70, 99, 96, 94,  0, 39,  0,  0, 0, 0, 0, 0, 0, 95, 0,  1,  0,  0},
        {80, 60, 45, 70, 99, 94, 91,  0, 39,  0,  0, 0, 0, 0, 0, 0, 76, 0,  1,  0,  0},
        {80, 60, 45, 70, 99, 96, 94,  0, 39,  0,  0, 0, 0, 0, 0, 0, 86, 0,  1,  0,  5},
        {80, 60, 45, 70, 99, 94, 91,  0, 39,  0,  0, 0, 0, 0, 0, 0, 76, 0,  1,  0,  5},
        {80, 60, 45, 70, 99, 94, 91,  0, 39,  0,  0, 0, 0, 0, 0, 0, 58, 0,  3,  0,  5},
        {80, 60, 45, 70, 99, 94, 91,  0, 39,  0,  0, 0, 0, 0, 0, 0, 54, 0,  1,  0,  5},
    }};

// sitar: a buzzing feedback bridge, a drone octave and a slow sympathetic decay
constexpr VoicePlain kSitar = {
    {10, 7, 1, 99, 45, 99, 99, 53, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 35, 24, 45, 99, 75,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 99, 0,  1,  0,  0},
        {99, 40, 28, 45, 99, 84,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 90, 0,  3,  0,  0},
        {99, 40, 26, 45, 99, 84,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 80, 0,  1,  0,  0},
        {99, 32, 22, 45, 99, 78,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 86, 0,  2,  0,  3},
        {99, 40, 30, 45, 99, 84,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 70, 0,  7,  0,  3},
        {99, 40, 32, 45, 99, 84,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 55, 0, 11,  0,  3},
    }};

// nylon guitar: soft ratio-1 plucks with a gentle third-partial edge
constexpr VoicePlain kGuitar3 = {
    { 3, 3, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {78, 42, 28, 55, 99, 74,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 99, 0,  1,  0,  0},
        {72, 50, 35, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 64, 0,  1,  0,  0},
        {72, 50, 40, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 58, 0,  3,  0,  0},
        {78, 44, 28, 55, 99, 72,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 88, 0,  1,  0,  2},
        {72, 50, 36, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 62, 0,  1,  0,  2},
        {72, 50, 38, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 60, 0,  1,  0,  2},
    }};

// steel-string guitar: a bright third-partial pluck and a ringing five-partial stack
constexpr VoicePlain kGuitar4 = {
    { 1, 5, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 40, 21, 55, 99, 76,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 99, 0,  1,  0,  0},
        {99, 50, 30, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 86, 0,  3,  0,  0},
        {99, 42, 22, 55, 99, 74,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 90, 0,  1,  0, -2},
        {99, 50, 30, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 84, 0,  1,  0, -2},
        {99, 50, 42, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 70, 0,  5,  0, -2},
        {99, 50, 38, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 62, 0,  1,  0, -2},
    }};

// clean electric guitar: a sustaining stack, an octave carrier and a feedback edge
constexpr VoicePlain kGuitar5 = {
    {19, 5, 1, 99, 99, 99, 99, 50, 50, 50, 50, 36, 60,  6,  0, 3, 4, 0, 24},
    {
        {99, 38, 24, 60, 99, 80, 40,  0, 39,  0,  0, 0, 0, 2, 0, 2, 99, 0,  1,  0,  0},
        {99, 40, 30, 60, 99, 84, 30,  0, 39,  0,  0, 0, 0, 2, 0, 3, 80, 0,  1,  0,  0},
        {99, 40, 40, 60, 99, 84,  0,  0, 39,  0,  0, 0, 0, 2, 0, 4, 62, 0,  3,  0,  0},
        {99, 40, 25, 60, 99, 78, 38,  0, 39,  0,  0, 0, 0, 2, 0, 2, 88, 0,  1,  0,  2},
        {99, 42, 26, 60, 99, 74, 35,  0, 39,  0,  0, 0, 0, 2, 0, 2, 76, 0,  2,  0,  2},
        {99, 40, 32, 60, 99, 84, 25,  0, 39,  0,  0, 0, 0, 2, 0, 3, 74, 0,  1,  0,  2},
    }};

// distorted lead guitar: hot feedback on a 3:1 edge and a full stack, a long slow decay with vibrato
constexpr VoicePlain kGuitar6 = {
    {18, 7, 1, 99, 99, 99, 99, 50, 50, 50, 50, 36, 55, 10,  0, 3, 4, 0, 24},
    {
        {99, 45, 22, 62, 99, 90,  0,  0, 39,  0,  0, 0, 0, 2, 0, 1, 90, 0,  1,  0,  0},
        {99, 45, 26, 62, 99, 88,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 88, 0,  1,  0,  0},
        {99, 45, 26, 62, 99, 88,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 80, 0,  3,  0,  0},
        {99, 48, 28, 62, 99, 86,  0,  0, 39,  0,  0, 0, 0, 2, 0, 0, 78, 0,  2,  0,  0},
        {99, 48, 28, 62, 99, 86,  0,  0, 39,  0,  0, 0, 0, 2, 0, 0, 72, 0,  1,  0,  0},
        {99, 50, 30, 62, 99, 86,  0,  0, 39,  0,  0, 0, 0, 2, 0, 0, 68, 0,  3,  0,  0},
    }};

// lute: a soft sine pluck, a feedback octave and a quick fifth-partial edge
constexpr VoicePlain kLute = {
    {27, 4, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {98, 45, 28, 55, 99, 68,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 99, 0,  1,  0,  0},
        {98, 48, 30, 55, 99, 64,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 84, 0,  2,  0,  0},
        {98, 50, 34, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 75, 0,  1,  0,  0},
        {98, 46, 28, 55, 99, 66,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 86, 0,  1,  0,  3},
        {98, 50, 36, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 68, 0,  2,  0,  3},
        {99, 50, 43, 55, 99, 85,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 58, 0,  5,  0,  3},
    }};

// banjo: a bright nasal twang on a 3:1 feedback edge, with 7:1 and 3:1 partials on the head
constexpr VoicePlain kBanjo = {
    {12, 6, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 45, 32, 62, 99, 74,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 99, 0,  1,  0,  0},
        {99, 55, 40, 62, 99, 62,  0,  0, 39,  0,  0, 0, 0, 2, 0, 4, 80, 0,  3,  0,  0},
        {99, 46, 33, 62, 99, 70,  0,  0, 39,  0,  0, 0, 0, 2, 0, 2, 95, 0,  2,  0,  0},
        {99, 62, 45, 62, 99, 45,  0,  0, 39,  0,  0, 0, 0, 2, 0, 4, 70, 0,  7,  0,  0},
        {99, 58, 42, 62, 99, 55,  0,  0, 39,  0,  0, 0, 0, 2, 0, 4, 72, 0,  3,  0,  0},
        {99, 55, 40, 62, 99, 60,  0,  0, 39,  0,  0, 0, 0, 2, 0, 3, 68, 0,  1,  0,  0},
    }};

// concert harp: round plucks in three pairs, long and soft
constexpr VoicePlain kHarp1 = {
    { 5, 2, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 32, 22, 40, 99, 72,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 99, 0,  1,  0,  0},
        {99, 45, 28, 40, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 65, 0,  1,  0,  0},
        {99, 34, 23, 40, 99, 70,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 82, 0,  2,  0,  0},
        {99, 50, 34, 42, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 60, 0,  4,  0,  0},
        {99, 33, 22, 40, 99, 70,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 86, 0,  1,  0,  3},
        {99, 50, 30, 40, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 55, 0,  3,  0,  3},
    }};

// bright harp: plucked carriers on 1, 2 and 4 with a feedback-edged stack
constexpr VoicePlain kHarp2 = {
    {30, 3, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 35, 24, 42, 99, 70,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 99, 0,  1,  0,  0},
        {99, 38, 25, 42, 99, 66,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 84, 0,  2,  0,  2},
        {99, 36, 24, 42, 99, 68,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 88, 0,  1,  0, -2},
        {99, 50, 34, 44, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 4, 74, 0,  3,  0, -2},
        {99, 50, 32, 44, 99, 85,  0,  0, 39,  0,  0, 0, 0, 3, 0, 3, 65, 0,  1,  0, -2},
        {99, 45, 30, 44, 99, 55,  0,  0, 39,  0,  0, 0, 0, 3, 0, 2, 70, 0,  4,  0,  0},
    }};

// fretless bass: a round sub-octave pair and a soft upper stack
constexpr VoicePlain kBass3 = {
    { 2, 4, 1, 99, 99, 99, 99, 50, 50, 50, 50, 30, 55,  5,  0, 3, 4, 0, 24},
    {
        {75, 45, 32, 65, 99, 90, 75,  0, 39,  0,  0, 0, 0, 2, 0, 2, 99, 0,  0,  0,  0},
        {70, 50, 35, 65, 99, 90, 50,  0, 39,  0,  0, 0, 0, 2, 0, 3, 82, 0,  0,  0,  0},
        {75, 45, 32, 65, 99, 90, 75,  0, 39,  0,  0, 0, 0, 2, 0, 2, 84, 0,  0,  0,  2},
        {70, 50, 36, 65, 99, 90, 45,  0, 39,  0,  0, 0, 0, 2, 0, 3, 74, 0,  1,  0,  2},
        {70, 50, 40, 65, 99, 90, 35,  0, 39,  0,  0, 0, 0, 2, 0, 3, 58, 0,  2,  0,  2},
        {70, 50, 40, 65, 99, 90, 35,  0, 39,  0,  0, 0, 0, 2, 0, 3, 55, 0,  1,  0,  2},
    }};

// synth bass: a sub sine, a modulator sweep that closes like a filter, and a feedback growl
constexpr VoicePlain kBass4 = {
    {26, 7, 1, 99, 99, 99, 99, 50, 50, 50, 50, 35,  0,  0,  0, 3, 4, 0, 24},
    {
        {99, 60, 40, 75, 99, 90, 85,  0, 39,  0,  0, 0, 0, 0, 0, 0, 96, 0,  0,  0,  0},
        {99, 55, 40, 75, 99, 88, 82,  0, 39,  0,  0, 0, 0, 0, 0, 2, 99, 0,  0,  0,  0},
        {99, 50, 35, 75, 99, 85, 45,  0, 39,  0,  0, 0, 0, 0, 0, 4, 92, 0,  0,  0,  0},
        {99, 55, 40, 75, 99, 88, 82,  0, 39,  0,  0, 0, 0, 0, 0, 2, 90, 0,  1,  0,  3},
        {99, 50, 40, 75, 99, 85, 35,  0, 39,  0,  0, 0, 0, 0, 0, 4, 85, 0,  1,  0,  3},
        {99, 50, 40, 75, 99, 85, 50,  0, 39,  0,  0, 0, 0, 0, 0, 3, 80, 0,  1,  0,  3},
    }};

} // namespace

// constinit makes the build fail if normalizeVoice stops being a constant expression, so the
// voices need no run-time setup and do not depend on start-up order between source files. A const
// at namespace scope has internal linkage unless an earlier declaration says extern, so other
// files reach these objects by name only if the included header declares them so. The number in
// the name is the row. All the tables share one type, so passing the wrong one still compiles.
constinit const factory::NormalizedVoice ostra_factory_preset_32_normalized_values =
    factory::normalizeVoice(kPiano4);
// Detune is signed around 0: operators 3 to 6 sit at -2 against 0 for 1 and 2, so the two ratio-1
// carriers beat slowly. Modulators 2, 4 and 6 take velocity 5 and the carriers 2, so a harder
// strike gains more brightness than loudness.
constinit const factory::NormalizedVoice ostra_factory_preset_33_normalized_values =
    factory::normalizeVoice(kPiano5);
// Algorithm 28 sounds operators 1, 3 and 6, and 6 has no modulator. The coarse-14 modulator on 4
// has r3 at 48 against 28 on carrier 3, so the metallic strike fades well before the note. Raising
// its level or slowing that rate turns the strike into a steady whine.
constinit const factory::NormalizedVoice ostra_factory_preset_34_normalized_values =
    factory::normalizeVoice(kEPiano2);
// Tremolo needs both amd in the global row and ams on an operator. Here amd is 45 and ams is 2 on
// operators 1 and 3, the carriers of algorithm 7. The modulators keep ams 0, so the loudness
// pulses while the brightness does not.
constinit const factory::NormalizedVoice ostra_factory_preset_35_normalized_values =
    factory::normalizeVoice(kEPiano3);
// In algorithm 12, operators 4, 5 and 6 all modulate carrier 3 side by side, and the feedback sits
// on operator 2 under carrier 1. Operators 3 to 6 share detune -3, which keeps their mutual ratios
// whole and lets only the first pair beat against them.
constinit const factory::NormalizedVoice ostra_factory_preset_36_normalized_values =
    factory::normalizeVoice(kEPiano4);
// A ratio is coarse times (1 + fine / 100), so coarse 1 with fine 50 gives 1.5. With a root of 220
// Hz the three pairs sound at 220, 330 and 440 Hz. Operators 3 and 4 must carry the same fine
// value, or the middle pair stops being 1:1 and turns inharmonic.
constinit const factory::NormalizedVoice ostra_factory_preset_37_normalized_values =
    factory::normalizeVoice(kPiano5Ths);
// Transpose 36 is twelve semitones above the 24 used by most of the bank, so the ratios in this
// table are relative to a note one octave higher. Operator 6 modulates both 4 and 5, and it drops
// fastest, to level 40 at rate 62, which confines the glint to the strike.
constinit const factory::NormalizedVoice ostra_factory_preset_38_normalized_values =
    factory::normalizeVoice(kCeleste);
// Fine multiplies coarse instead of adding decimals to it: 4 with fine 10 is 4.4, but 5 with fine
// 30 is 5 x 1.3 = 6.5, not 5.3. These uneven ratios around carrier 3 make the clank. Transpose is
// 36 here too, an octave above the usual 24.
constinit const factory::NormalizedVoice ostra_factory_preset_39_normalized_values =
    factory::normalizeVoice(kToyPiano);
// Algorithm 2 puts the feedback on operator 2, and 7 is the top of its range. Velocity is 1 on
// operators 1 to 4 and 0 on 5 and 6, so the touch hardly changes the sound, as on a plucked
// keyboard. Operators 3 to 6 form one chain, so a level change on 6 alters everything above it.
constinit const factory::NormalizedVoice ostra_factory_preset_40_normalized_values =
    factory::normalizeVoice(kHarpsich2);
// Velocity sensitivity is 0 on all six operators, so each key strike sounds alike. Algorithm 11
// gives two groups, 3 into 2 into 1, and 5 and 6 both into 4, with the feedback on 6. The second
// group shares detune 3, so the groups beat while each stays in tune within itself.
constinit const factory::NormalizedVoice ostra_factory_preset_41_normalized_values =
    factory::normalizeVoice(kHarpsich3);
// The brighter the modulator, the further and faster it falls: operator 6 drops to 45 at rate 72
// and operator 5 to 62 at rate 65, while carrier 4 drops to 84 at rate 55. The bite therefore goes
// first. Detune is 0 throughout, so nothing beats, and r4 at 75 cuts the note soon after release.
constinit const factory::NormalizedVoice ostra_factory_preset_42_normalized_values =
    factory::normalizeVoice(kClav2);
// The carriers fall to about 80 in the second stage but the modulators to between 45 and 62, so
// the tone darkens long before it gets quiet. Both carriers are ratio 1 with no detune and simply
// reinforce each other. Detuning one would add a beat that a short pluck barely has time to show.
constinit const factory::NormalizedVoice ostra_factory_preset_43_normalized_values =
    factory::normalizeVoice(kClav3);
// Five operators hold level 99 for as long as the key is down. Operator 3 instead falls to 45 at
// rate 60 and then to 0 at rate 40, so its harmonic is heard at each strike and vanishes under a
// held chord. Coarse 0 means ratio 0.5, which puts operator 1 an octave below operator 2.
constinit const factory::NormalizedVoice ostra_factory_preset_44_normalized_values =
    factory::normalizeVoice(kEOrgan2);
// In algorithm 24, operator 6 modulates 3, 4 and 5 together while 1 and 2 stay plain sines, so its
// output of 62 sets the grit of three footages at once. Levels 1 to 3 are all 99, giving a flat
// tone until release, when r4 at 82 ends it quickly.
constinit const factory::NormalizedVoice ostra_factory_preset_45_normalized_values =
    factory::normalizeVoice(kEOrgan3);
// This is the one voice in the bank whose LFO wave is 0 instead of 4. With dly 0 the vibrato
// starts together with the note. Operators 5 and 6 are both ratio 1, so the feedback pair adds
// harmonics of the same pitch, and operators 1 to 4 sound as plain sines beside it.
constinit const factory::NormalizedVoice ostra_factory_preset_46_normalized_values =
    factory::normalizeVoice(kEOrgan4);
// The click is in operator 4, which modulates carrier 3. It drops to 30 at rate 85 and on to 0 at
// rate 60, after which carrier 3 is a bare sine. Operator 6 stays at 99 throughout but with output
// 52, so it leaves only a light, steady colour on the ratio-0.5 carrier 5.
constinit const factory::NormalizedVoice ostra_factory_preset_47_normalized_values =
    factory::normalizeVoice(kEOrgan5);
// Algorithm 32 has no modulation between operators, and with feedback 0 operator 6 is a sine as
// well. Pipe length is 8 feet divided by the ratio: coarse 0 is 0.5 and gives 16', coarse 8 gives
// 1'. Attack rates fall from 65 to 60 towards the top, so the smallest pipes speak slightly later.
constinit const factory::NormalizedVoice ostra_factory_preset_48_normalized_values =
    factory::normalizeVoice(kPipes2);
// Modulators 3 and 6 attack at rate 99 while the carriers rise at 62, so the brightness is already
// at its peak as the tone begins. They then fall to 40 and 35 and rest at 30 and 25, leaving
// nearly pure pipes. Matching the attack rates would lose the chiff.
constinit const factory::NormalizedVoice ostra_factory_preset_49_normalized_values =
    factory::normalizeVoice(kPipes3);
// Algorithm 21 lets operator 3 drive carriers 1 and 2, and operator 6 drive carriers 4 and 5. The
// modulators attack at 64 against 66 for the carriers, so the reed edge opens just behind the
// tone. Carrier 5 has coarse 0 and adds a rank an octave lower. With pms 0 the LFO does not move
// the pitch.
constinit const factory::NormalizedVoice ostra_factory_preset_50_normalized_values =
    factory::normalizeVoice(kPipes4);
// Vibrato comes from pmd 14 with pms 4, both the highest values in the bank, and dly 0 starts it
// at once. Operator 6 runs at ratio 13 with feedback 7, which is strong enough to turn its sine
// rough and noisy. Its output of 51 sets how much of that reaches carrier 4.
constinit const factory::NormalizedVoice ostra_factory_preset_51_normalized_values =
    factory::normalizeVoice(kCaliope);
// Operators 3 to 6 all carry detune 5, the largest offset in the bank. The modulators have to move
// with carrier 3: detuning the carrier alone would spoil its whole-number ratios and make its
// timbre drift, instead of beating cleanly against carrier 1. With pms 0, the LFO adds no vibrato
// on top.
constinit const factory::NormalizedVoice ostra_factory_preset_52_normalized_values =
    factory::normalizeVoice(kAccordion);
// This is the one voice in the bank with a moving pitch envelope. Level 1 is 53 where 50 is the
// written pitch, so a note jumps slightly sharp at rate 99 and slides back at rate 45. Levels 2 to
// 4 must stay at 50, or the held or released note would end up out of tune.
constinit const factory::NormalizedVoice ostra_factory_preset_53_normalized_values =
    factory::normalizeVoice(kSitar);
// Attack rates of 78 on the carriers and 72 on the modulators, instead of the 99 of the brighter
// plucks, round off the onset. The modulators also decay faster in stage three, 35 to 40 against
// 28, so the tone becomes plainer as it fades. The second chain sits at detune 2 for a slow beat.
constinit const factory::NormalizedVoice ostra_factory_preset_54_normalized_values =
    factory::normalizeVoice(kGuitar3);
// In algorithm 1, operators 6, 5 and 4 feed one another into carrier 3. Operator 5, at ratio 5,
// has r3 at 42 against 22 on the carrier, so the upper partials leave first and the long ring is
// close to a sine. The second stack is detuned by -2 against the first pair.
constinit const factory::NormalizedVoice ostra_factory_preset_55_normalized_values =
    factory::normalizeVoice(kGuitar4);
// Carriers 1, 4 and 5 settle at 40, 38 and 35 instead of 0, so a held note drops to a quiet level
// and stays there. Operator 3 does go to 0, which takes the ratio-3 edge away. LFO delay 60 holds
// the vibrato back, so short notes stay steady.
constinit const factory::NormalizedVoice ostra_factory_preset_56_normalized_values =
    factory::normalizeVoice(kGuitar5);
// Algorithm 18 has a single carrier, operator 1, with 2, 3 and the chain 6 into 5 into 4 all
// modulating it. Its output of 90 therefore sets the loudness, and every other output sets only
// the tone. Level 3 is 0, so even a held note dies away in the end, slowly, at r3 22.
constinit const factory::NormalizedVoice ostra_factory_preset_57_normalized_values =
    factory::normalizeVoice(kGuitar6);
// The feedback in algorithm 27 is on operator 3, which colours the octave carrier 2. Operator 6
// supplies the ratio-5 edge on carrier 4, and its r3 of 43 against 28 there removes that edge
// early. Operators 4 to 6 share detune 3, so carriers 1 and 4 beat while carrier 4 keeps its
// ratios.
constinit const factory::NormalizedVoice ostra_factory_preset_58_normalized_values =
    factory::normalizeVoice(kLute);
// Carrier 3 runs at ratio 2 and takes modulators at 7, 3 and 1. Modulation adds sums and
// differences: 2 with 7 gives 9 and 5, 2 with 3 gives 5 and 1. They are all whole numbers, so the
// twang is bright but still in tune. A fine offset on one of them would make it clang.
constinit const factory::NormalizedVoice ostra_factory_preset_59_normalized_values =
    factory::normalizeVoice(kBanjo);
// Release rate 40 to 42 lets the strings ring on after the key is let go, and carrier r3 values of
// 22 to 23 give the long decay. Rate scaling 3 speeds the envelopes up towards the top keys, so
// high strings die sooner than low ones. Raising r4 would damp the harp.
constinit const factory::NormalizedVoice ostra_factory_preset_60_normalized_values =
    factory::normalizeVoice(kHarp1);
// Carriers 1 and 3 are both ratio 1, with detune 0 and -2, so their beat gives the sound its
// movement. Modulators 4 and 5 share the -2 to stay in ratio with carrier 3. Carrier 6, at ratio
// 4, falls to 55 at rate 45, further and faster than the others, and brightens only the pluck.
constinit const factory::NormalizedVoice ostra_factory_preset_61_normalized_values =
    factory::normalizeVoice(kHarp2);
// Coarse 0 is ratio 0.5, not silence. Operators 1 and 2 both use it and so form a 1:1 pair an
// octave down, while operator 4 at ratio 1 is 2:1 against carrier 3. Held carriers rest at 75 and
// their modulators at 35 to 50, so a long note darkens without disappearing.
constinit const factory::NormalizedVoice ostra_factory_preset_62_normalized_values =
    factory::normalizeVoice(kBass3);
// The sweep is operator 3, which modulates carrier 2: it falls to 85, then on to 45 at rate 35,
// and stays there while the key is held. Its velocity of 4 makes hard notes open wider, while
// operator 1 at velocity 0 keeps the sub level constant. Rate scaling 0 gives the sweep the same
// speed on all keys.
constinit const factory::NormalizedVoice ostra_factory_preset_63_normalized_values =
    factory::normalizeVoice(kBass4);

} // namespace ostra
