#pragma once

// The plug-in, loaded as the host loads it, and its functions called through the host's
// interpreter records and variable stack.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "interpreter.h"
#include "value.h"

namespace vorel {

// A result's strings where the host holds them, with their lengths.
struct HeldStrings {
  std::vector<const char *> elements;
  std::vector<int> lengths;
  std::size_t bytes = 0;  // of every element and its NUL
  // Each element starts just past the NUL of the one before.
  bool one_after_another = false;
};

class Plugin {
 public:
  // Loads the library (RTLD_NOW | RTLD_LOCAL) and finds its entry. Throws Error with dlerror's
  // text when either fails.
  explicit Plugin(const std::string &path);
  ~Plugin();
  Plugin(const Plugin &) = delete;
  Plugin &operator=(const Plugin &) = delete;

  // Calls function index (1-based, in the plug-in's table) as name with the arguments at
  // positions 1 to n. Returns max(outputs, 1) values. Throws Error; one that the host already
  // printed (the plug-in's own report) is marked so.
  std::vector<Value> call(int index, const std::string &name, const std::vector<Value> &arguments,
                          int outputs);
  // Calls function index with one argument, the elements as a column, and hands its one output,
  // which must be as many strings, to take while the host still holds it. fits tells that each
  // element is short enough for the host's int lengths.
  void convert_strings(int index, const std::string &name,
                       const std::vector<const char *> &elements, bool fits,
                       const std::function<void(const HeldStrings &)> &take);

  // Gives back what calls left with the host: the variables on its stack, and the API context
  // that the plug-in made on its first call (the host's to release). Call before a leak report.
  void release_host_state();

 private:
  // Puts the arguments, calls the entry and checks that the wanted outputs were published; the
  // caller reads them, then empties the stack.
  void run(int index, const std::string &name, int count,
           const std::function<void()> &put_arguments, int wanted);

  void *library_ = nullptr;
  int (*entry_)() = nullptr;
  bool context_was_set_ = false;  // the API context existed before the plug-in's first call
  bool called_ = false;
};

// VOREL_DEFAULT_PLUGIN (../lib/libmarletbridge.so.1, the file that the plug-in's SONAME names)
// relative to the program's own folder. Throws Error when the program's own path cannot be read.
std::string default_plugin_path();

// A conversion of one string matrix of more than this many elements goes to the plug-in in
// pieces of this many, so that Ctrl-C stops it between two.
inline constexpr std::size_t conversion_piece = 8192;

// plugin.call, with a large string matrix in pieces as above. A matrix that the arguments alone
// hold (a temporary's) has its result written over its text.
std::vector<Value> call_in_pieces(Plugin &plugin, int index, const std::string &name,
                                  std::vector<Value> arguments, int outputs);

// Makes "utf8tolatin" (index 1) and "latintoutf8" (index 2) callable.
void define_plugin_functions(Interpreter &interpreter, Plugin &plugin);

}  // namespace vorel
