// The vorel language on any bytes, with the real plug-in loaded: as a script and at the prompt.
// No crash, no host block left live after a run, no run over a second. The first byte chooses
// the mode, whether the prompt is shown and the code page; the rest is the program.
//
// Each run starts in an empty folder of its own, and readlines and writelines only take a plain
// file name there: no run reads or writes a file outside it. Memory requests over a limit fail
// (std::bad_alloc, which the language reports as out of memory), so that a short program cannot
// build values large enough to take seconds. A program that nests deeply runs a second time on
// a thread with a small stack.

#include <pthread.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <new>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <vorel/api_vorel.h>
#include <vorel/heap.h>
#include <vorel/heap_diagnostics.h>
#include <vorel/variable_stack.h>
#include <wincompat/codepage.h>

#include "builtins.h"
#include "code_page_model.h"
#include "error.h"
#include "fuzz_support.h"
#include "interpreter.h"
#include "parser.h"
#include "plugin.h"
#include "session.h"
#include "temporary_directory.h"

namespace {

// Longer programs are left out: every statement is then short to run.
constexpr size_t max_program_bytes = 512;
// The largest single memory request while a program runs.
constexpr size_t max_request_bytes = 128 * 1024;
bool limit_requests = false;

void *request(std::size_t size, std::size_t alignment) {
  if (limit_requests && size > max_request_bytes) return nullptr;
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  void *block = nullptr;
  return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}

void *request_or_throw(std::size_t size, std::size_t alignment) {
  void *block = request(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

void *operator new(std::size_t size) {
  return request_or_throw(size, 0);
}
void *operator new[](std::size_t size) {
  return request_or_throw(size, 0);
}
void *operator new(std::size_t size, std::align_val_t alignment) {
  return request_or_throw(size, static_cast<std::size_t>(alignment));
}
void *operator new[](std::size_t size, std::align_val_t alignment) {
  return request_or_throw(size, static_cast<std::size_t>(alignment));
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  return request(size, 0);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  return request(size, 0);
}
void *operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
  return request(size, static_cast<std::size_t>(alignment));
}
void *operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t &) noexcept {
  return request(size, static_cast<std::size_t>(alignment));
}
void operator delete(void *block) noexcept {
  std::free(block);
}
void operator delete[](void *block) noexcept {
  std::free(block);
}
void operator delete(void *block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void *block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void *block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void *block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void *block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void *block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void *block, const std::nothrow_t &) noexcept {
  std::free(block);
}
void operator delete[](void *block, const std::nothrow_t &) noexcept {
  std::free(block);
}
void operator delete(void *block, std::align_val_t, const std::nothrow_t &) noexcept {
  std::free(block);
}
void operator delete[](void *block, std::align_val_t, const std::nothrow_t &) noexcept {
  std::free(block);
}

namespace {

// Output that is thrown away: what a program shows is not checked here, only that it runs.
class DiscardingBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char *, std::streamsize count) override { return count; }
};

// The folder every run works in, empty at its start; removed at exit.
std::filesystem::path &run_folder() {
  static std::filesystem::path folder;
  return folder;
}
void remove_run_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(run_folder(), ignored);
}
void empty_run_folder() {
  for (const auto &entry : std::filesystem::directory_iterator(run_folder())) {
    std::filesystem::remove_all(entry.path());
  }
}

// The plug-in, loaded once and never closed (the allocator keeps pointers to its file names),
// with the API context made before any tracking.
vorel::Plugin &plugin() {
  static vorel::Plugin *const loaded = [] {
    std::string pattern = marlet_test::temporary_pattern("vorel-fuzz-");
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("cannot make the run folder");
      std::abort();
    }
    run_folder() = pattern;
    std::atexit(remove_run_folder);
    if (pvApiCtx == nullptr)
      pvApiCtx = static_cast<api_context *>(VOREL_ALLOC(sizeof(api_context)));
    return new vorel::Plugin(std::string(MARLET_LIB_DIR) + "/libmarletbridge.so");
  }();
  return *loaded;
}

// Runs the real builtin name in an interpreter of its own, unless an argument at path_argument
// names a path that leaves the run folder.
vorel::Function in_run_folder(const std::string &name, std::size_t path_argument) {
  return [name, path_argument](const std::vector<vorel::Value> &arguments, int outputs) {
    if (path_argument < arguments.size() && arguments[path_argument].is_strings()) {
      for (const std::string_view path : arguments[path_argument].StringElements()) {
        if (path.find('/') != std::string_view::npos || path == "..") {
          throw vorel::Error(name + ": fuzzing keeps to its own folder.");
        }
      }
    }
    DiscardingBuffer discard;
    std::ostream out(&discard);
    vorel::Interpreter files(out);
    vorel::define_builtins(files, out);
    std::string call = name + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      std::string argument = std::to_string(i);
      argument.insert(argument.begin(), 'a');
      files.set_variable(argument, arguments[i]);
      if (i != 0) call += ',';
      call += argument;
    }
    call += ")";
    if (outputs > 0) {
      std::string targets = "[";
      for (int k = 0; k < outputs; ++k) {
        if (k != 0) targets += ',';
        targets += 'r';
        targets += std::to_string(k);
      }
      call = targets + "] = " + call;
    }
    for (const vorel::Statement &statement : vorel::parse_program(call + ";")) {
      files.execute(statement);
    }
    std::vector<vorel::Value> results;
    if (outputs == 0) {
      if (const vorel::Value *shown = files.variable("ans")) results.push_back(*shown);
    }
    for (int k = 0; k < outputs; ++k) {
      std::string target = std::to_string(k);
      target.insert(target.begin(), 'r');
      results.push_back(*files.variable(target));
    }
    return results;
  };
}

// Runs program once, as choice says, and checks what the run left.
void run(uint8_t choice, const std::string &program, vorel::Plugin &loaded) {
  wincompat_set_active_code_page(
      fuzz_support::code_pages[(choice >> 2) % fuzz_support::code_pages.size()]);

  const std::filesystem::path caller_folder = std::filesystem::current_path();
  std::filesystem::current_path(run_folder());
  vorel_set_error_sink([](const char *, void *) {}, nullptr);
  const auto start = std::chrono::steady_clock::now();
  vorel_heap_set_tracking(1);
  {
    DiscardingBuffer discard;
    std::ostream out(&discard);
    vorel::Interpreter interpreter(out);
    vorel::define_builtins(interpreter, out);
    vorel::define_plugin_functions(interpreter, loaded);
    interpreter.define_function("readlines", in_run_folder("readlines", 0));
    interpreter.define_function("writelines", in_run_folder("writelines", 1));
    limit_requests = true;
    if (choice & 1) {
      std::istringstream in(program);
      vorel::run_prompt(interpreter, in, out, out, (choice & 2) != 0);
    } else {
      vorel::run_script(interpreter, program, out, out, "-e");
    }
    limit_requests = false;
  }
  vorel_stack_reset();
  if (vorel_heap_live_blocks() != 0) {
    vorel_heap_report_leaks(stderr);
    fuzz_support::disagreement("host blocks left live", program);
  }
  vorel_heap_set_tracking(0);
  const auto took = std::chrono::steady_clock::now() - start;
  if (took > std::chrono::seconds(1)) {
    std::fprintf(stderr, "the run took %lld ms\n",
                 static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    fuzz_support::disagreement("a run over a second", program);
  }
  empty_run_folder();
  vorel_set_error_sink(nullptr, nullptr);
  std::filesystem::current_path(caller_folder);
}

// A program that nests this deep runs again on a thread whose stack is too small for the deepest
// nesting the language allows, so that the stack, not the count, is what stops it.
constexpr int deep_nesting = 48;
constexpr std::size_t small_stack_bytes = 144 * 1024;

bool nests_deeply(const std::string &program) {
  int openers = 0;
  for (const char c : program) openers += c == '(' || c == '[' || c == '-' || c == '+';
  return openers >= deep_nesting;
}

void run_on_small_stack(uint8_t choice, const std::string &program, vorel::Plugin &loaded) {
  struct Run {
    uint8_t choice;
    const std::string *program;
    vorel::Plugin *loaded;
  } one{choice, &program, &loaded};
  const auto start = [](void *argument) -> void * {
    const Run &run_it = *static_cast<const Run *>(argument);
    run(run_it.choice, *run_it.program, *run_it.loaded);
    return nullptr;
  };
  pthread_attr_t attributes;
  pthread_t thread;
  if (pthread_attr_init(&attributes) != 0 ||
      pthread_attr_setstacksize(&attributes, small_stack_bytes) != 0 ||
      pthread_create(&thread, &attributes, start, &one) != 0 ||
      pthread_join(thread, nullptr) != 0) {
    std::perror("cannot run on a small stack");
    std::abort();
  }
  pthread_attr_destroy(&attributes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0 || size - 1 > max_program_bytes) return 0;
  vorel::Plugin &loaded = plugin();
  const uint8_t choice = data[0];
  const std::string program(reinterpret_cast<const char *>(data + 1), size - 1);
  run(choice, program, loaded);
  if (nests_deeply(program)) run_on_small_stack(choice, program, loaded);
  return 0;
}
