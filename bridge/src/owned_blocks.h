#pragma once

// The blocks that a command holds, each released on every way out of it: a command reads as its
// steps, and an early return releases exactly what it holds by then.

#include <vorel/string_array.h>

namespace marletbridge {

// The block of element lengths, released by the command's own heap call.
class owned_lengths {
 public:
  owned_lengths(int *block, void (*release_block)(void *))
      : block_(block), release_(release_block) {}
  owned_lengths(const owned_lengths &) = delete;
  owned_lengths &operator=(const owned_lengths &) = delete;
  ~owned_lengths() { release(); }

  int *get() const { return block_; }
  void release() {
    if (block_ != nullptr) release_(block_);
    block_ = nullptr;
  }

 private:
  int *block_;
  void (*release_)(void *);
};

// An array of string blocks, of which the first made() entries are blocks of its own: released
// together with freeArrayOfString.
class owned_string_array {
 public:
  owned_string_array() = default;
  owned_string_array(const owned_string_array &) = delete;
  owned_string_array &operator=(const owned_string_array &) = delete;
  ~owned_string_array() { release(); }

  void own(char **array) {
    release();
    array_ = array;
    made_ = 0;
  }
  char **get() const { return array_; }
  // Entries [0, count) now hold blocks.
  void made(int count) { made_ = count; }
  void release() {
    if (array_ != nullptr) freeArrayOfString(array_, made_);
    array_ = nullptr;
  }

 private:
  char **array_ = nullptr;
  int made_ = 0;
};

}  // namespace marletbridge
