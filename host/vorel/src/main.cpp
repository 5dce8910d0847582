// The vorel program: a small interpreter that loads the plug-in as the host does.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <vorel/heap_diagnostics.h>
#include <wincompat/codepage.h>

#include "allocator_tuning.h"
#include "builtins.h"
#include "error.h"
#include "interpreter.h"
#include "options.h"
#include "plugin.h"
#include "session.h"

namespace {

// Status 1 stands for a failed load, program or leak check, and status 2 for a command line that
// cannot be used.
constexpr int status_failed = 1;
constexpr int status_usage = 2;

// The whole file; false with errno set when it cannot be read (a folder included).
bool read_file(const std::string &path, std::string &content) {
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
  // fread returns 0 both at the end and on an error, so only ferror tells them apart. A folder can
  // open without complaint and fail at the first read.
  const bool failed = std::ferror(file) != 0;
  // fclose may change errno, which run still needs for its message.
  const int error_number = errno;
  std::fclose(file);
  errno = error_number;
  return !failed;
}

// Quit and Finished both give 0. run_prompt never returns Failed, so a mistake typed at the prompt
// does not affect the exit status.
int run(const vorel::Options &options, vorel::Interpreter &interpreter) {
  using vorel::Outcome;
  Outcome outcome;
  switch (options.input) {
    case vorel::Options::Input::Code:
      outcome = vorel::run_script(interpreter, options.code, std::cout, std::cerr);
      break;
    case vorel::Options::Input::File: {
      std::string source;
      if (!read_file(options.file, source)) {
        std::cerr << "vorel: cannot read \"" << options.file << "\": " << std::strerror(errno)
                  << "\n";
        return status_failed;
      }
      outcome = vorel::run_script(interpreter, source, std::cout, std::cerr);
      break;
    }
    case vorel::Options::Input::Standard:
    default:
      // A terminal gets a prompt that carries on after an error. Piped input is read to its end
      // and run as one script, so a syntax error on its last line keeps even the first statement
      // from running.
      if (isatty(STDIN_FILENO)) {
        outcome = vorel::run_prompt(interpreter, std::cin, std::cout, std::cerr, true);
      } else {
        const std::string source{std::istreambuf_iterator<char>(std::cin),
                                 std::istreambuf_iterator<char>()};
        outcome = vorel::run_script(interpreter, source, std::cout, std::cerr);
      }
      break;
  }
  return outcome == Outcome::Failed ? status_failed : 0;
}

// Lists the host blocks still live; true when there are none.
bool report_leaks() {
  const std::size_t blocks = vorel_heap_report_leaks(stderr);
  if (blocks == 0) {
    std::cerr << "vorel: no host blocks left allocated\n";
    return true;
  }
  std::cerr << "vorel: " << blocks << " host block(s), " << vorel_heap_live_bytes()
            << " bytes, left allocated\n";
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  vorel::keep_released_memory();
  vorel::Options options;
  try {
    options = vorel::parse_options(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const vorel::UsageError &error) {
    std::cerr << "vorel: " << error.what() << "\nTry 'vorel --help'.\n";
    return status_usage;
  }
  // Answered before the plug-in is loaded, so help works where loading would fail.
  if (options.help) {
    std::cout << vorel::usage_text();
    return 0;
  }
  // Tracking starts before the plug-in is loaded, so that blocks from the very beginning are
  // counted.
  if (options.leak_report) vorel_heap_set_tracking(1);
  // parse_options accepts any number that fits an unsigned, so whether the page is known is
  // decided here.
  if (!wincompat_set_active_code_page(options.code_page)) {
    std::cerr << "vorel: unknown code page " << options.code_page
              << " (known: 874, 1250 to 1258)\n";
    return status_usage;
  }

  int status = 0;
  {
    // Declared before the interpreter and so destroyed after it: the functions defined from the
    // plug-in never outlive it.
    std::unique_ptr<vorel::Plugin> plugin;
    try {
      plugin = std::make_unique<vorel::Plugin>(options.plugin.empty() ? vorel::default_plugin_path()
                                                                      : options.plugin);
    } catch (const vorel::Error &error) {
      std::cerr << "vorel: " << error.what() << "\n";
      return status_failed;
    }
    vorel::Interpreter interpreter(std::cout);
    vorel::define_builtins(interpreter, std::cout);
    vorel::define_plugin_functions(interpreter, *plugin);
    status = run(options, interpreter);
    // Puts the program's output ahead of the leak report, which goes to stderr.
    std::cout.flush();
    // Comes before the report so that what it frees is not counted as leaked.
    plugin->release_host_state();
    // While the plug-in is still loaded: a record of its blocks names a file by a pointer into it.
    if (options.leak_report && !report_leaks()) status = status_failed;
  }
  // quit ends up here too, since it only ends the run, so the leak report is not skipped. A leak
  // turns a status of 0 into 1.
  return status;
}
