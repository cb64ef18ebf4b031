/*
 * Turns one hand-written routing table for 32 six-operator algorithms into flat lookup arrays, all
 * at compile time. The table numbers operators from 1 with 0 as list end, while the arrays hold
 * indices from 0 and need separate counts, since 0 is then a real operator. waves() derives from
 * the same table the order in which operators can be computed, makeWaveTables() packs that order,
 * and a static_assert checks that previous-sample reads still come before the write. To change a
 * routing, edit only the table; the arrays follow.
 */
#include "tables.h"

namespace ostra::kernel {

namespace {

// One row per algorithm, with operators numbered 1-6 as players see them and
// 0 ending a list. A source equal to its operator is self-feedback; a source
// lower than its operator (algorithms 4 and 6 only) reads the previous sample.
struct Routing {
    // Places left out of a row are zero-filled, which ends the list; the row for algorithm 32
    // fills all six and has no ending 0.
    std::int32_t carriers[ALGORITHM_OPERATORS];
    std::int32_t sources[ALGORITHM_OPERATORS][ALGORITHM_MAX_SOURCES];
};

constexpr Routing ROUTINGS[ALGORITHM_COUNT] = {
    //  carriers            op1        op2  op3        op4     op5  op6
    {{1, 3},             {{2},       {},  {4},       {5},    {6}, {6}}},  // 1
    {{1, 3},             {{2},       {2}, {4},       {5},    {6}, {}}},   // 2
    {{1, 4},             {{2},       {3}, {},        {5},    {6}, {6}}},  // 3
    {{1, 4},             {{2},       {3}, {},        {5},    {6}, {4}}},  // 4
    {{1, 3, 5},          {{2},       {},  {4},       {},     {6}, {6}}},  // 5
    {{1, 3, 5},          {{2},       {},  {4},       {},     {6}, {5}}},  // 6
    {{1, 3},             {{2},       {},  {4, 5},    {},     {6}, {6}}},  // 7
    {{1, 3},             {{2},       {},  {4, 5},    {4},    {6}, {}}},   // 8
    {{1, 3},             {{2},       {2}, {4, 5},    {},     {6}, {}}},   // 9
    {{1, 4},             {{2},       {3}, {3},       {5, 6}, {},  {}}},   // 10
    {{1, 4},             {{2},       {3}, {},        {5, 6}, {},  {6}}},  // 11
    {{1, 3},             {{2},       {2}, {4, 5, 6}, {},     {},  {}}},   // 12
    {{1, 3},             {{2},       {},  {4, 5, 6}, {},     {},  {6}}},  // 13
    {{1, 3},             {{2},       {},  {4},       {5, 6}, {},  {6}}},  // 14
    {{1, 3},             {{2},       {2}, {4},       {5, 6}, {},  {}}},   // 15
    {{1},                {{2, 3, 5}, {},  {4},       {},     {6}, {6}}},  // 16
    {{1},                {{2, 3, 5}, {2}, {4},       {},     {6}, {}}},   // 17
    {{1},                {{2, 3, 4}, {},  {3},       {5},    {6}, {}}},   // 18
    {{1, 4, 5},          {{2},       {3}, {},        {6},    {6}, {6}}},  // 19
    {{1, 2, 4},          {{3},       {3}, {3},       {5, 6}, {},  {}}},   // 20
    {{1, 2, 4, 5},       {{3},       {3}, {3},       {6},    {6}, {}}},   // 21
    {{1, 3, 4, 5},       {{2},       {},  {6},       {6},    {6}, {6}}},  // 22
    {{1, 2, 4, 5},       {{},        {3}, {},        {6},    {6}, {6}}},  // 23
    {{1, 2, 3, 4, 5},    {{},        {},  {6},       {6},    {6}, {6}}},  // 24
    {{1, 2, 3, 4, 5},    {{},        {},  {},        {6},    {6}, {6}}},  // 25
    {{1, 2, 4},          {{},        {3}, {},        {5, 6}, {},  {6}}},  // 26
    {{1, 2, 4},          {{},        {3}, {3},       {5, 6}, {},  {}}},   // 27
    {{1, 3, 6},          {{2},       {},  {4},       {5},    {5}, {}}},   // 28
    {{1, 2, 3, 5},       {{},        {},  {4},       {},     {6}, {6}}},  // 29
    {{1, 2, 3, 6},       {{},        {},  {4},       {5},    {5}, {}}},   // 30
    {{1, 2, 3, 4, 5},    {{},        {},  {},        {},     {6}, {6}}},  // 31
    {{1, 2, 3, 4, 5, 6}, {{},        {},  {},        {},     {},  {6}}},  // 32
};

// N comes from the array, so carriers and sources share this. The bound is tested first because a
// full list has no 0: for algorithm 32 the count stops at 6.
template <std::size_t N>
constexpr std::int32_t listLength(const std::int32_t (&list)[N]) {
    std::int32_t length = 0;
    while (static_cast<std::size_t>(length) < N && list[length] != 0) {
        ++length;
    }
    return length;
}

constexpr std::array<std::int32_t, ALGORITHM_OUTPUT_COUNT_LENGTH> makeOutputCount() {
    std::array<std::int32_t, ALGORITHM_OUTPUT_COUNT_LENGTH> counts{};
    for (std::size_t a = 0; a < ALGORITHM_COUNT; ++a) {
        counts[a] = listLength(ROUTINGS[a].carriers);
    }
    return counts;
}

constexpr std::array<std::int32_t, ALGORITHM_OUTPUT_MIX_LENGTH> makeOutputMix() {
    std::array<std::int32_t, ALGORITHM_OUTPUT_MIX_LENGTH> mix{};
    for (std::size_t a = 0; a < ALGORITHM_COUNT; ++a) {
        const auto& carriers = ROUTINGS[a].carriers;
        for (std::size_t k = 0; k < static_cast<std::size_t>(listLength(carriers)); ++k) {
            // Algorithm 5 (a = 4) fills places 24 to 26 with 0, 2, 4. Its other three stay 0,
            // which would read as operator 1, so readers must stop at ALGORITHM_OUTPUT_COUNT.
            mix[a * ALGORITHM_OPERATORS + k] = carriers[k] - 1;
        }
    }
    return mix;
}

constexpr std::array<std::int32_t, ALGORITHM_MODULATION_COUNT_LENGTH> makeModulationCount() {
    std::array<std::int32_t, ALGORITHM_MODULATION_COUNT_LENGTH> counts{};
    for (std::size_t a = 0; a < ALGORITHM_COUNT; ++a) {
        for (std::size_t op = 0; op < ALGORITHM_OPERATORS; ++op) {
            counts[a * ALGORITHM_OPERATORS + op] = listLength(ROUTINGS[a].sources[op]);
        }
    }
    return counts;
}

constexpr std::array<std::int32_t, ALGORITHM_MODULATION_LENGTH> makeModulation() {
    std::array<std::int32_t, ALGORITHM_MODULATION_LENGTH> modulation{};
    for (std::size_t a = 0; a < ALGORITHM_COUNT; ++a) {
        for (std::size_t op = 0; op < ALGORITHM_OPERATORS; ++op) {
            const auto& sources = ROUTINGS[a].sources[op];
            // Operator 3 of algorithm 7 is group 6 * 6 + 2 = 38; its sources {4, 5} are stored as
            // 3, 4 from 38 * ALGORITHM_MAX_SOURCES on, and its count of 2 sits at place 38 of the
            // count array.
            const std::size_t group = (a * ALGORITHM_OPERATORS + op) * ALGORITHM_MAX_SOURCES;
            for (std::size_t k = 0; k < static_cast<std::size_t>(listLength(sources)); ++k) {
                modulation[group + k] = sources[k] - 1;
            }
        }
    }
    return modulation;
}

// An operator's wave: 0 when no higher operator modulates it, else one past
// its highest such source's. The operators of a wave read only outputs of
// earlier waves (or previous samples), so their sines can run together.
constexpr std::array<std::int32_t, ALGORITHM_OPERATORS> waves(std::size_t a) {
    std::array<std::int32_t, ALGORITHM_OPERATORS> wave{};
    // Runs from operator 6 down, so the wave of each higher source is final before a lower
    // operator reads it. In algorithm 18, operators 6, 3 and 2 get wave 0, 5 gets 1, 4 gets 2, and
    // 1 gets 3 from its source 4.
    for (std::size_t op = ALGORITHM_OPERATORS; op-- > 0;) {
        const auto& sources = ROUTINGS[a].sources[op];
        for (std::size_t k = 0; k < static_cast<std::size_t>(listLength(sources)); ++k) {
            const auto src = static_cast<std::size_t>(sources[k] - 1);
            // Self-feedback and lower sources are skipped: they deliver the previous sample and so
            // put no order on this one.
            if (src > op && wave[src] + 1 > wave[op]) wave[op] = wave[src] + 1;
        }
    }
    return wave;
}

// Each algorithm's operators in wave order, and where each wave starts in it
// (one entry more: the end of the last).
struct WaveTables {
    std::array<std::int32_t, ALGORITHM_WAVE_ORDER_LENGTH> order{};
    std::array<std::int32_t, ALGORITHM_WAVE_START_LENGTH> start{};
};

// For algorithm 18 the order is 5, 2, 1, then 4, then 3, then 0, and the starts are 0, 3, 4, 5, 6,
// 6, 6. An empty wave starts where the next one does, so a loop from one start to the next does
// nothing.
constexpr WaveTables makeWaveTables() {
    WaveTables t{};
    for (std::size_t a = 0; a < ALGORITHM_COUNT; ++a) {
        const auto wave = waves(a);
        std::size_t k = 0;
        // Six waves are enough: a wave grows only along a chain of ever higher operators, so it is
        // at most 5. Every operator thus lands in one wave and k ends at 6.
        for (std::size_t w = 0; w < ALGORITHM_OPERATORS; ++w) {
            t.start[a * (ALGORITHM_OPERATORS + 1) + w] = static_cast<std::int32_t>(k);
            for (std::size_t op = ALGORITHM_OPERATORS; op-- > 0;) {
                if (wave[op] == static_cast<std::int32_t>(w))
                    t.order[a * ALGORITHM_OPERATORS + k++] = static_cast<std::int32_t>(op);
            }
        }
        t.start[a * (ALGORITHM_OPERATORS + 1) + ALGORITHM_OPERATORS] = static_cast<std::int32_t>(k);
    }
    return t;
}

constexpr WaveTables WAVE_TABLES = makeWaveTables();

// A source below its operator is read as its previous sample, so it must not
// be written before its reader runs: its wave may not come first.
constexpr bool previousSamplesReadInTime() {
    for (std::size_t a = 0; a < ALGORITHM_COUNT; ++a) {
        const auto wave = waves(a);
        for (std::size_t op = 0; op < ALGORITHM_OPERATORS; ++op) {
            const auto& sources = ROUTINGS[a].sources[op];
            for (std::size_t k = 0; k < static_cast<std::size_t>(listLength(sources)); ++k) {
                const auto src = static_cast<std::size_t>(sources[k] - 1);
                // In algorithm 4 operator 6 has wave 0 and its source 4 has wave 2, so the old
                // value is still there when 6 reads it.
                if (src < op && wave[src] < wave[op]) return false;
            }
        }
    }
    return true;
}
// A routing that breaks the rule stops the build instead of changing the sound.
static_assert(previousSamplesReadInTime());

}  // namespace

constexpr std::array<std::int32_t, ALGORITHM_OUTPUT_COUNT_LENGTH> ALGORITHM_OUTPUT_COUNT =
    makeOutputCount();
constexpr std::array<std::int32_t, ALGORITHM_OUTPUT_MIX_LENGTH> ALGORITHM_OUTPUT_MIX = makeOutputMix();
constexpr std::array<std::int32_t, ALGORITHM_MODULATION_COUNT_LENGTH> ALGORITHM_MODULATION_COUNT =
    makeModulationCount();
constexpr std::array<std::int32_t, ALGORITHM_MODULATION_LENGTH> ALGORITHM_MODULATION = makeModulation();

// Order and starts both come from the one WAVE_TABLES, so they always match.
constexpr std::array<std::int32_t, ALGORITHM_WAVE_ORDER_LENGTH> ALGORITHM_WAVE_ORDER = WAVE_TABLES.order;
constexpr std::array<std::int32_t, ALGORITHM_WAVE_START_LENGTH> ALGORITHM_WAVE_START = WAVE_TABLES.start;

}  // namespace ostra::kernel
