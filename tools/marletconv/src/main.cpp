// marletconv: converts files between UTF-8 and Latin line by line with libmarlet, telling the
// user of every line that lost text.

#include <fcntl.h>
#include <libintl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <encoding_names.h>
#include <environment_language.h>
#include <exit_status.h>
#include <file_io.h>
#include <replaced_file.h>
#include <standard_descriptors.h>
#include <wincompat/codepage.h>

#include "buffered_output.h"
#include "conversion_run.h"
#include "loss_report.h"
#include "options.h"

namespace {

using program_support::status_failed;
using program_support::status_success;
using program_support::status_usage;

// Text for standard output (help, version); false when it could not be written.
bool print(const std::string &text) {
  marletconv::BufferedOutput out(STDOUT_FILENO);
  return out.put(text.data(), text.size()) && out.flush();
}

// Converts every input in turn into out. An input that cannot be opened or read is told of and
// the others are still converted, as iconv does; a failed write ends the run. False when
// anything failed.
bool convert_all(const marletconv::Options &options, marletconv::Output out,
                 marletconv::LossReport &losses) {
  marletconv::LineConversion conversion{options.direction,
                                        options.from.value_or(marletconv::Encoding{}),
                                        options.to.value_or(marletconv::Encoding{}),
                                        options.transliterate,
                                        {}};
  std::vector<std::string> inputs = options.inputs;
  if (inputs.empty()) inputs.push_back("-");
  bool ok = true;
  for (const std::string &input : inputs) {
    const bool standard = input == "-";
    const std::string name = standard ? "<stdin>" : input;
    const int fd =
        standard ? STDIN_FILENO : program_support::open_file(input.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      std::fprintf(stderr, gettext("marletconv: cannot open %s: %s\n"), name.c_str(),
                   std::strerror(errno));
      ok = false;
      continue;
    }
    const bool done = marletconv::convert_input(conversion, fd, name, out, losses, stderr);
    if (!standard) program_support::close_file(fd);
    if (!done) ok = false;
    if (out.bytes.failed()) return false;
  }
  return ok;
}

int run(const marletconv::Options &options) {
  // -c leaves out what cannot be converted without a word; -s only keeps quiet about it.
  marletconv::LossReport losses(stderr, options.silent || options.omit_invalid);
  std::optional<program_support::ReplacedFile> file;
  const std::string out_name = options.output ? *options.output : gettext("standard output");
  if (options.output) {
    // Written as iconv -o writes, without waiting for the disk, yet never left half-written.
    file.emplace(".marletconv-", program_support::ReplacedFile::Sync::none);
    if (!file->open(*options.output)) {
      std::fprintf(stderr, gettext("marletconv: cannot open %s: %s\n"), out_name.c_str(),
                   std::strerror(errno));
      return status_failed;
    }
  }
  const int fd = file ? file->fd() : STDOUT_FILENO;
  marletconv::BufferedOutput bytes(fd);
  bool ok = convert_all(options, {bytes, out_name}, losses);
  // What was converted before a failure still goes out: on standard output it is what the
  // user would expect of a filter, and a temporary file is removed anyway.
  const bool flushed = bytes.flush();
  if (ok && !flushed) {
    marletconv::report_cannot_write(stderr, out_name);
    ok = false;
  }
  losses.finish();
  // Under --strict a loss is a failure like any other: the old OUT stands.
  if (ok && options.strict && losses.lines() > 0) return status_failed;
  // An input that could not be read: OUT is not whole, and stays as it was.
  if (!ok) return status_failed;
  if (file ? file->commit() != program_support::ReplacedFile::Failure::none
           : !program_support::close_file(STDOUT_FILENO)) {
    marletconv::report_cannot_write(stderr, out_name);
    if (file && !file->kept_copy().empty())
      std::fprintf(stderr, gettext("marletconv: the old content of %s is kept in %s\n"),
                   out_name.c_str(), file->kept_copy().c_str());
    return status_failed;
  }
  // A hangup, interrupt or termination that came while OUT was being replaced waited for it:
  // OUT is whole, so the run ends as one that finished.
  // In every mode, as iconv: a conversion that had to leave text out fails, unless -c asked
  // for that.
  return !options.omit_invalid && losses.lines() > 0 ? status_failed : status_success;
}

}  // namespace

int main(int argc, char **argv) {
  program_support::keep_standard_descriptors_open();
  program_support::use_the_environments_language();

  marletconv::Options options;
  try {
    options = marletconv::parse_options(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const marletconv::UsageError &error) {
    std::fprintf(stderr, gettext("marletconv: %s\nTry 'marletconv --help'.\n"), error.what());
    return status_usage;
  }
  if (options.help || options.usage || options.version || options.list) {
    const std::string text = options.help      ? marletconv::usage_text()
                             : options.usage   ? marletconv::brief_usage_text()
                             : options.version ? marletconv::version_text()
                                               : program_support::encoding_list();
    return print(text) ? status_success : status_failed;
  }
  if (options.direction == marletconv::Direction::to_utf8 &&
      wincompat_set_active_code_page(options.code_page) == 0) {
    std::fprintf(stderr,
                 gettext("marletconv: unknown code page %u (known: %s)\n"
                         "Try 'marletconv --help'.\n"),
                 options.code_page, program_support::known_code_pages().c_str());
    return status_usage;
  }
  // Past a file-size limit a write fails as on a full disk and is reported as such, rather than
  // the signal ending the program half way through.
  signal(SIGXFSZ, SIG_IGN);
  const int status = run(options);
  return program_support::messages_reached_standard_error() ? status : status_failed;
}
