// The one-fault sweeps themselves: the setting that picks full or sampled sweeps, what a sample
// must still meet (every place around every vector boundary, with every fault and every pair of
// block kinds), and that each text holds its fault where the placement says.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <one_fault_text.h>

namespace {

using one_fault::block_kind;
using one_fault::sweep;

// Sets MARLET_ONE_FAULT_SWEEP for one test, or unsets it, and puts back what was there.
class SweepSetting {
 public:
  explicit SweepSetting(const char *value) {
    if (const char *old = std::getenv(name)) saved_ = old, had_ = true;
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }
  ~SweepSetting() {
    if (had_) {
      setenv(name, saved_.c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  static constexpr const char *name = "MARLET_ONE_FAULT_SWEEP";
  std::string saved_;
  bool had_ = false;
};

TEST(OneFaultSweepSetting, UnsetEmptyOrFullSweepsEverythingAndSampleSamples) {
  const struct {
    const char *value;
    sweep want;
  } cases[] = {{nullptr, sweep::full}, {"", sweep::full}, {"full", sweep::full},
               {"sample", sweep::sample}};
  for (const auto &c : cases) {
    SweepSetting setting(c.value);
    EXPECT_EQ(one_fault::sweep_from_environment(), c.want) << (c.value ? c.value : "unset");
  }
}

TEST(OneFaultSweepSettingDeathTest, AnyOtherValueEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char *value : {"Sample", "samples", "1", "none"}) {
    SweepSetting setting(value);
    EXPECT_DEATH(one_fault::sweep_from_environment(), "MARLET_ONE_FAULT_SWEEP") << value;
  }
}

constexpr size_t kind_count = one_fault::all_block_kinds.size();

size_t pair_index(block_kind here, block_kind next) {
  return static_cast<size_t>(here) * kind_count + static_cast<size_t>(next);
}

// What a sweep met: each (alignment, position, fault), and the pairs of kinds each (position,
// fault) met over all alignments.
struct met {
  std::set<std::tuple<size_t, size_t, size_t>> placements;
  std::set<std::tuple<size_t, size_t, size_t>> pairs;  // position, fault, pair
  std::set<size_t> offsets;
};

met sweep_of(size_t faults, size_t step, size_t block, sweep mode) {
  met m;
  one_fault::for_each_placement(
      faults,
      [&](size_t offset, size_t position, size_t fi, block_kind here, block_kind next) {
        m.placements.emplace(offset, position, fi);
        m.pairs.emplace(position, fi, pair_index(here, next));
        m.offsets.insert(offset);
        return true;
      },
      step, block, mode);
  return m;
}

// Within a few bytes of a multiple of vector: from six bytes before it (a six-byte fault that
// ends right on it) to three after. The sample must take at least these.
bool close_to_boundary(size_t x, size_t vector) {
  const size_t r = x % vector;
  return r <= 3 || r + 6 >= vector;
}

// The blocks of the targets the sweeps run at: plain kernels and the default (64), SSE (32),
// AVX2 (64), AVX-512 (128), and wider vectors up to 2048 bits (512); odd steps as the callers
// pass them.
const size_t blocks[] = {32, 64, 128, 256, 512};
const size_t fault_count = one_fault::utf8_faults().size();

TEST(OneFaultSample, MeetsEveryPlaceAroundEachVectorBoundaryWithEveryFault) {
  for (const size_t block : blocks) {
    const size_t vector = block / 2;
    const met m = sweep_of(fault_count, 1, block, sweep::sample);
    // Alignments at a vector boundary and just either side of it; in the middle of a vector, where
    // the text's own vector boundaries fall between those in memory.
    std::vector<size_t> at_boundary = {0, 1, vector - 1, vector, vector + 1, block - 1};
    std::vector<size_t> between;
    for (const size_t offset : m.offsets) {
      const size_t r = offset % vector;
      if (r > 3 && r + 3 < vector) between.push_back(offset);
    }
    ASSERT_GE(between.size(), 3u) << "block " << block << ": too few alignments inside a vector";
    std::vector<size_t> offsets = at_boundary;
    offsets.insert(offsets.end(), between.begin(), between.end());
    for (const size_t offset : offsets) {
      for (size_t position = 0; position < 2 * block; ++position) {
        // position counts from a vector boundary in memory; block + position - offset is where the
        // fault sits in the text.
        const bool in_memory = close_to_boundary(position, vector);
        const bool in_text = close_to_boundary(block + position - offset, vector);
        if (!in_memory && !in_text) continue;
        for (size_t fi = 0; fi < fault_count; ++fi) {
          if (!m.placements.count({offset, position, fi})) {
            ADD_FAILURE() << "block " << block << ": missed " << one_fault::utf8_faults()[fi].name
                          << " at position " << position << ", alignment " << offset;
            return;
          }
        }
      }
    }
  }
}

// Alignment 0 takes every place around a boundary in memory (above) and a spread of the others.
TEST(OneFaultSample, EveryPairOfKindsMeetsEveryFaultAtEachPlaceOfTheFirstAlignment) {
  for (const size_t block : blocks) {
    const met m = sweep_of(fault_count, 1, block, sweep::sample);
    for (const auto &[offset, position, fi] : m.placements) {
      if (offset != 0) continue;
      for (size_t pair = 0; pair < kind_count * kind_count; ++pair) {
        if (!m.pairs.count({position, fi, pair})) {
          ADD_FAILURE() << "block " << block << ": " << one_fault::utf8_faults()[fi].name
                        << " at position " << position << " never met pair " << pair;
          return;
        }
      }
    }
  }
}

TEST(OneFaultSample, SpreadsOverThePlacesAwayFromTheBoundaries) {
  for (const size_t block : blocks) {
    const met m = sweep_of(1, 1, block, sweep::sample);
    // Every five positions in a row hold one taken at alignment 0, and alignments away from the
    // boundaries are taken in every quarter of the block.
    for (size_t position = 0; position + 5 <= 2 * block; ++position) {
      bool any = false;
      for (size_t k = 0; k < 5; ++k) any |= m.placements.count({0, position + k, 0}) != 0;
      EXPECT_TRUE(any) << "block " << block << ": nothing taken from position " << position;
    }
    for (size_t quarter = 0; quarter < 4; ++quarter) {
      bool any = false;
      for (const size_t offset : m.offsets) any |= offset * 4 / block == quarter;
      EXPECT_TRUE(any) << "block " << block << ": no alignment in quarter " << quarter;
    }
  }
}

TEST(OneFaultSample, KeepsTheAlignmentsOfACallerThatSteps) {
  for (const size_t step : {3, 7, 16, 32}) {
    const met m = sweep_of(fault_count, step, 64, sweep::sample);
    std::set<size_t> want;
    for (size_t offset = 0; offset < 64; offset += step) want.insert(offset);
    EXPECT_EQ(m.offsets, want) << "step " << step;
    for (const size_t offset : want) {
      for (const size_t position : {0, 31, 32, 63, 64, 127}) {
        for (size_t fi = 0; fi < fault_count; ++fi) {
          EXPECT_TRUE(m.placements.count({offset, position, fi}))
              << "step " << step << ": missed fault " << fi << " at " << position << ", alignment "
              << offset;
        }
      }
    }
  }
}

TEST(OneFaultFullSweep, MeetsEveryPlacementAndEveryPairAtAlignmentZero) {
  for (const size_t step : {1, 7}) {
    const size_t block = 32;
    const met m = sweep_of(fault_count, step, block, sweep::full);
    for (size_t offset = 0; offset < block; offset += step) {
      for (size_t position = 0; position < 2 * block; ++position) {
        for (size_t fi = 0; fi < fault_count; ++fi) {
          ASSERT_TRUE(m.placements.count({offset, position, fi}))
              << "fault " << fi << " at " << position << ", alignment " << offset;
          for (size_t pair = 0; pair < kind_count * kind_count; ++pair) {
            ASSERT_TRUE(m.pairs.count({position, fi, pair}));
          }
        }
      }
    }
  }
}

// The texts a sample hands over hold their fault where the placement says, once with valid text
// after it and once ending right after it; nothing else in them is a fault.
TEST(OneFaultSample, EachTextHoldsItsFaultAtItsPlacement) {
  const std::vector<one_fault::fault> marker = {{"marker", "\xFE\xFE", false}};
  for (const size_t block : {32, 128}) {
    std::set<std::pair<size_t, size_t>> want;
    one_fault::for_each_placement(
        1,
        [&](size_t offset, size_t position, size_t, block_kind, block_kind) {
          want.emplace(offset, position);
          return true;
        },
        1, block, sweep::sample);
    std::set<std::pair<size_t, size_t>> got;
    bool whole = true;
    one_fault::for_each_one_fault_text(
        marker,
        [&](const std::string &text, size_t offset, const one_fault::fault &) {
          const size_t at = text.find("\xFE");
          if (at == std::string::npos || text.find('\xFE', at + 2) != std::string::npos) {
            ADD_FAILURE() << "block " << block << ": the marker is not in the text once";
            return false;
          }
          const bool ends_after = at + 2 == text.size();
          EXPECT_EQ(ends_after, !whole) << "block " << block << ", alignment " << offset;
          whole = !whole;
          got.emplace(offset, at + offset - block);
          return true;
        },
        1, block, sweep::sample);
    EXPECT_EQ(got, want) << "block " << block;
  }
}

}  // namespace
