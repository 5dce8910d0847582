// The one-fault sweeps themselves: the setting that picks full or sampled sweeps, what a sample
// must still meet (every place around every vector boundary, with every fault and every pair of
// block kinds), and that each text holds its fault where the placement says.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <one_fault_text.h>

namespace {

using one_fault::BlockKind;
using one_fault::Sweep;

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
    Sweep want;
  } cases[] = {
      {nullptr, Sweep::full}, {"", Sweep::full}, {"full", Sweep::full}, {"sample", Sweep::sample}};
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

size_t pair_index(BlockKind here, BlockKind next) {
  return static_cast<size_t>(here) * kind_count + static_cast<size_t>(next);
}

// What a sweep met: each (alignment, position, fault), and the pairs of kinds each (position,
// fault) met over all alignments, as flat tables (the sweeps of wide blocks hold millions).
struct MetPlaces {
  size_t block, faults;
  std::vector<bool> placements;  // [offset][position][fault]
  std::vector<uint16_t> pairs;   // [position][fault]: a bit for each pair
  std::set<size_t> offsets;

  bool placed(size_t offset, size_t position, size_t fi) const {
    return placements[(offset * 2 * block + position) * faults + fi];
  }
  bool paired(size_t position, size_t fi, size_t pair) const {
    return (pairs[position * faults + fi] >> pair & 1) != 0;
  }
};

MetPlaces sweep_of(size_t faults, size_t step, size_t block, Sweep mode) {
  MetPlaces m{block,
              faults,
              std::vector<bool>(block * 2 * block * faults),
              std::vector<uint16_t>(2 * block * faults),
              {}};
  one_fault::for_each_placement(
      faults,
      [&](size_t offset, size_t position, size_t fi, BlockKind here, BlockKind next) {
        m.placements[(offset * 2 * block + position) * faults + fi] = true;
        m.pairs[position * faults + fi] |= static_cast<uint16_t>(1u << pair_index(here, next));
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

// The alignments of a caller that steps by step nearest to each vector boundary, on both sides.
std::set<size_t> alignments_beside_boundaries(size_t block, size_t step) {
  const size_t vector = block / 2;
  std::set<size_t> near;
  for (size_t boundary = 0; boundary <= block; boundary += vector) {
    const size_t after = (boundary + step - 1) / step * step;
    if (after < block) near.insert(after);
    if (after + step < block) near.insert(after + step);
    if (boundary > 0) near.insert((boundary - 1) / step * step);
  }
  return near;
}

TEST(OneFaultSample, MeetsEveryPlaceAroundEachVectorBoundaryWithEveryFault) {
  for (const size_t step : {1, 3, 7, 16}) {
    for (const size_t block : blocks) {
      const size_t vector = block / 2;
      const MetPlaces m = sweep_of(fault_count, step, block, Sweep::sample);
      for (const size_t offset : m.offsets) {
        EXPECT_EQ(offset % step, 0u) << "block " << block << ", step " << step;
      }
      // Alignments at a vector boundary and just either side of it; in the middle of a vector,
      // where the text's own vector boundaries fall between those in memory.
      std::set<size_t> offsets = alignments_beside_boundaries(block, step);
      size_t between = 0;
      for (const size_t offset : m.offsets) {
        const size_t r = offset % vector;
        if (r > 3 + step && r + 3 + step < vector) offsets.insert(offset), ++between;
      }
      if (8 * step <= vector) {
        EXPECT_GE(between, 3u) << "block " << block << ", step " << step
                               << ": too few alignments inside a vector";
      }
      for (const size_t offset : offsets) {
        for (size_t position = 0; position < 2 * block; ++position) {
          // position counts from a vector boundary in memory; block + position - offset is where
          // the fault sits in the text.
          const bool in_memory = close_to_boundary(position, vector);
          const bool in_text = close_to_boundary(block + position - offset, vector);
          if (!in_memory && !in_text) continue;
          for (size_t fi = 0; fi < fault_count; ++fi) {
            if (!m.placed(offset, position, fi)) {
              ADD_FAILURE() << "block " << block << ", step " << step << ": missed "
                            << one_fault::utf8_faults()[fi].name << " at position " << position
                            << ", alignment " << offset;
              return;
            }
          }
        }
      }
    }
  }
}

// At alignment 0, around each vector boundary in memory.
TEST(OneFaultSample, EveryPairOfKindsMeetsEveryFaultAroundEachBoundary) {
  for (const size_t block : blocks) {
    const MetPlaces m = sweep_of(fault_count, 1, block, Sweep::sample);
    for (size_t position = 0; position < 2 * block; ++position) {
      if (!close_to_boundary(position, block / 2)) continue;
      for (size_t fi = 0; fi < fault_count; ++fi) {
        for (size_t pair = 0; pair < kind_count * kind_count; ++pair) {
          if (!m.paired(position, fi, pair)) {
            ADD_FAILURE() << "block " << block << ": " << one_fault::utf8_faults()[fi].name
                          << " at position " << position << " never met pair " << pair;
            return;
          }
        }
      }
    }
  }
}

TEST(OneFaultSample, SpreadsOverThePlacesAwayFromTheBoundaries) {
  for (const size_t block : blocks) {
    const MetPlaces m = sweep_of(1, 1, block, Sweep::sample);
    // Every eight positions in a row hold one taken at alignment 0, and alignments away from the
    // boundaries are taken in every quarter of the block.
    for (size_t position = 0; position + 8 <= 2 * block; ++position) {
      bool any = false;
      for (size_t k = 0; k < 8; ++k) any |= m.placed(0, position + k, 0);
      EXPECT_TRUE(any) << "block " << block << ": nothing taken from position " << position;
    }
    for (size_t quarter = 0; quarter < 4; ++quarter) {
      bool any = false;
      for (const size_t offset : m.offsets) any |= offset * 4 / block == quarter;
      EXPECT_TRUE(any) << "block " << block << ": no alignment in quarter " << quarter;
    }
  }
}

TEST(OneFaultFullSweep, MeetsEveryPlacementAndEveryPairAtAlignmentZero) {
  for (const size_t step : {1, 7}) {
    const size_t block = 32;
    const MetPlaces m = sweep_of(fault_count, step, block, Sweep::full);
    for (size_t offset = 0; offset < block; offset += step) {
      for (size_t position = 0; position < 2 * block; ++position) {
        for (size_t fi = 0; fi < fault_count; ++fi) {
          ASSERT_TRUE(m.placed(offset, position, fi))
              << "fault " << fi << " at " << position << ", alignment " << offset;
          for (size_t pair = 0; pair < kind_count * kind_count; ++pair) {
            ASSERT_TRUE(m.paired(position, fi, pair));
          }
        }
      }
    }
  }
}

// The texts a sample hands over hold their fault where the placement says, once with valid text
// after it and once ending right after it; nothing else in them is a fault.
TEST(OneFaultSample, EachTextHoldsItsFaultAtItsPlacement) {
  const std::vector<one_fault::Fault> marker = {{"marker", "\xFE\xFE", false}};
  for (const size_t block : {32, 128}) {
    std::set<std::pair<size_t, size_t>> want;
    one_fault::for_each_placement(
        1,
        [&](size_t offset, size_t position, size_t, BlockKind, BlockKind) {
          want.emplace(offset, position);
          return true;
        },
        1, block, Sweep::sample);
    std::set<std::pair<size_t, size_t>> got;
    bool whole = true;
    one_fault::for_each_one_fault_text(
        marker,
        [&](const std::string &text, size_t offset, const one_fault::Fault &) {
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
        1, block, Sweep::sample);
    EXPECT_EQ(got, want) << "block " << block;
  }
}

}  // namespace
