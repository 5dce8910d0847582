// The vorel program: a small interpreter that loads the plug-in as the host does.

#include <fcntl.h>
#include <libintl.h>
#include <signal.h>
#include <unistd.h>

#include <clocale>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <encoding_names.h>
#include <environment_language.h>
#include <exit_status.h>
#include <file_io.h>
#include <standard_descriptors.h>
#include <vorel/heap_diagnostics.h>
#include <wincompat/codepage.h>

#include "allocator_tuning.h"
#include "builtins.h"
#include "error.h"
#include "interpreter.h"
#include "line_editor.h"
#include "messages.h"
#include "options.h"
#include "plugin.h"
#include "session.h"

namespace {

using program_support::status_failed;
using program_support::status_usage;

// Standard input is the program when no FILE is named, or when FILE is "-".
bool reads_standard_input(const vorel::Options &options) {
  return options.input != vorel::Options::Input::File || options.file == "-";
}

// Reads the program text from its file, or from standard input; false, after a message, when it
// cannot.
bool read_program(const vorel::Options &options, std::string &source) {
  const bool standard = reads_standard_input(options);
  const std::string what = standard ? _("standard input") : "\"" + options.file + "\"";
  const int fd = standard ? STDIN_FILENO
                          : program_support::open_file(options.file.c_str(), O_RDONLY | O_CLOEXEC);
  int error_number = 0;
  const char *fault = nullptr;
  if (fd < 0) {
    error_number = errno;
  } else {
    try {
      if (!program_support::read_to_end(fd, source)) error_number = errno;
    } catch (const std::bad_alloc &) {
      fault = _("Out of memory");
    } catch (const std::length_error &) {
      fault = _("Out of memory");
    }
    if (!standard) program_support::close_file(fd);
  }
  if (fault == nullptr && error_number == 0) return true;
  std::string().swap(source);  // what was read is of no use, and the message needs memory
  std::cerr << vorel::format(_("vorel: cannot read %s: %s\n"), what.c_str(),
                             fault != nullptr ? fault : std::strerror(error_number));
  return false;
}

// Statements typed at a terminal: line editing, history, and Ctrl-C abandoning the line or the
// statement rather than the session.
vorel::Outcome run_at_terminal(vorel::Interpreter &interpreter) {
  vorel::LineEditor editor;
  editor.complete_names_from([&interpreter] {
    std::vector<std::string> names = interpreter.function_names();
    const std::vector<std::string> variables = interpreter.variable_names();
    names.insert(names.end(), variables.begin(), variables.end());
    return names;
  });
  const vorel::InterruptHandler interrupts;
  const vorel::LineSource source = [&editor](std::string &line, const char *prompt) {
    return editor.read(line, prompt);
  };
  std::cout << vorel::banner_text();
  return vorel::run_prompt(interpreter, source, std::cout, std::cerr, true);
}

int run(const vorel::Options &options, vorel::Interpreter &interpreter) {
  using vorel::Outcome;
  Outcome outcome;
  if (options.input == vorel::Options::Input::Code) {
    outcome = vorel::run_script(interpreter, options.code, std::cout, std::cerr, "-e");
  } else if (options.input == vorel::Options::Input::Standard && isatty(STDIN_FILENO)) {
    outcome = run_at_terminal(interpreter);
  } else {
    std::string source;
    if (!read_program(options, source)) return status_failed;
    outcome = vorel::run_script(interpreter, source, std::cout, std::cerr,
                                reads_standard_input(options) ? "-" : options.file);
  }
  return outcome == Outcome::Failed ? status_failed : 0;
}

void out_of_memory() {
  std::cout.flush();
  std::cerr << _("vorel: out of memory\n");
}

// Everything shown must have reached standard output; false, after a message, when a write
// failed that no statement has reported yet.
bool output_written() {
  const bool reported = vorel::write_failure_reported(std::cout);
  errno = 0;
  std::cout.flush();
  const bool failed = std::cout.fail() || std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (!failed) return true;
  if (reported) return false;
  const int reason = errno;
  if (reason == 0)
    std::cerr << _("vorel: cannot write to standard output\n");
  else
    std::cerr << vorel::format(_("vorel: cannot write to standard output: %s\n"),
                               std::strerror(reason));
  return false;
}

// Lists the host blocks still live; true when there are none.
bool report_leaks() {
  const std::size_t blocks = vorel_heap_report_leaks(stderr);
  if (blocks == 0) {
    std::cerr << _("vorel: no host blocks left allocated\n");
    return true;
  }
  std::cerr << vorel::format(
      ngettext("vorel: %zu host block left allocated, %zu bytes\n",
               "vorel: %zu host blocks left allocated, %zu bytes in all\n", blocks),
      blocks, vorel_heap_live_bytes());
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  program_support::keep_standard_descriptors_open();
  vorel::keep_released_memory();
  program_support::use_the_environments_language();
  vorel::Options options;
  try {
    options = vorel::parse_options(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const vorel::UsageError &error) {
    std::cerr << vorel::format(_("vorel: %s\n"), error.what()) << _("Try 'vorel --help'.\n");
    return status_usage;
  }
  if (options.help || options.version) {
    std::cout << (options.help ? vorel::usage_text() : vorel::version_text());
    return output_written() ? 0 : status_failed;
  }
  // Past a file-size limit a write fails as on a full disk, and is reported as such, rather
  // than the signal ending the program half way through.
  signal(SIGXFSZ, SIG_IGN);
  if (options.leak_report) vorel_heap_set_tracking(1);
  if (!wincompat_set_active_code_page(options.code_page)) {
    std::cerr << vorel::format(_("vorel: unknown code page %u (known: %s)\n"), options.code_page,
                               program_support::known_code_pages().c_str());
    return status_usage;
  }

  int status = 0;
  {
    std::unique_ptr<vorel::Plugin> plugin;
    try {
      plugin = std::make_unique<vorel::Plugin>(options.plugin.empty() ? vorel::default_plugin_path()
                                                                      : options.plugin);
    } catch (const vorel::Error &error) {
      std::cerr << vorel::format(_("vorel: %s\n"), error.what());
      return status_failed;
    } catch (const std::bad_alloc &) {
      out_of_memory();
      return status_failed;
    }
    // Statements that run out of memory fail one by one; this catches what is left, such as
    // the report of such a failure finding no memory either.
    try {
      vorel::Interpreter interpreter(std::cout);
      vorel::define_builtins(interpreter, std::cout);
      vorel::define_plugin_functions(interpreter, *plugin);
      status = run(options, interpreter);
    } catch (const std::bad_alloc &) {
      out_of_memory();
      status = status_failed;
    } catch (const std::length_error &) {
      out_of_memory();
      status = status_failed;
    } catch (const std::runtime_error &error) {
      std::cerr << vorel::format(_("vorel: %s\n"), error.what());
      status = status_failed;
    }
    if (!output_written()) status = status_failed;
    plugin->release_host_state();
    // While the plug-in is still loaded: a record of its blocks names a file by a pointer into it.
    if (options.leak_report && !report_leaks()) status = status_failed;
  }
  std::cerr.flush();
  if (!program_support::messages_reached_standard_error()) status = status_failed;
  return status;
}
