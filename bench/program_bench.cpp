// Whole files through a program: marletconv, and vorel's pipeline of readlines, a command and
// writelines, each beside iconv(1) doing the same job, run as a child process on the same file in
// the same run. One run per iteration, start-up included, so the 4 KiB rows are what a shell loop
// over small files pays per file.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench_common.h"
#include "temporary_directory.h"

extern char **environ;

namespace marlet_bench {
namespace {

// The text as one line: its line feeds made spaces, which every converter keeps as they are.
std::string one_line(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// The corpus in a file of its own (without its terminating zero; as one line when asked),
// removed at exit.
class CorpusFile {
 public:
  CorpusFile(const Corpus &c, bool as_one_line) {
    std::string name = marlet_test::temporary_pattern("marlet-bench-");
    const int fd = mkstemp(name.data());
    if (fd < 0) return;
    path_ = name;
    const std::string text = as_one_line ? one_line(c.text) : c.text;
    const bool whole = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (close(fd) != 0 || !whole) path_.clear();
  }
  CorpusFile(const CorpusFile &) = delete;
  CorpusFile &operator=(const CorpusFile &) = delete;
  ~CorpusFile() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  const std::string &path() const { return path_; }

 private:
  std::string path_;
};

const std::string &file_of(const Corpus &c, bool as_one_line) {
  static std::map<std::pair<const Corpus *, bool>, CorpusFile> files;
  return files.try_emplace({&c, as_one_line}, c, as_one_line).first->second.path();
}

// Runs argv with standard input from in and standard output to out; its exit status, or -1.
int run_child(const std::vector<std::string> &arguments, const std::string &in,
              const std::string &out) {
  std::vector<char *> argv;
  for (const std::string &argument : arguments)
    argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The program's path, or empty when it is not installed.
std::string find_in_path(const std::string &name) {
  const char *path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// In a program's arguments, the input file and the output file, for a program that names its
// files rather than reading standard input and writing standard output.
constexpr std::string_view input_mark = "{in}";
constexpr std::string_view output_mark = "{out}";

struct ProgramJob {
  // Without the input, which comes on standard input, unless an argument holds input_mark.
  std::vector<std::string> arguments;
  const std::string Corpus::*expected;
  int status_ok_up_to;    // iconv exits 1 when //IGNORE skipped a character
  bool one_line = false;  // the corpus as one long line rather than lines of prose
};

bool names_output_file(const ProgramJob &job) {
  return std::any_of(job.arguments.begin(), job.arguments.end(), [](const std::string &argument) {
    return argument.find(output_mark) != std::string::npos;
  });
}

// The arguments with the marks replaced by the paths.
std::vector<std::string> with_paths(std::vector<std::string> arguments, const std::string &in,
                                    const std::string &out) {
  for (std::string &argument : arguments) {
    for (const auto &[mark, path] : {std::pair{input_mark, &in}, std::pair{output_mark, &out}}) {
      for (std::size_t at = argument.find(mark); at != std::string::npos;
           at = argument.find(mark, at + path->size()))
        argument.replace(at, mark.size(), *path);
    }
  }
  return arguments;
}

const std::string dev_null = "/dev/null";

void run(benchmark::State &state, const Corpus &c, const ProgramJob &job) {
  if (job.arguments.front().empty()) {
    state.SkipWithError("not installed");  // a missing peer is no failure of ours
    return;
  }
  const std::string &input = file_of(c, job.one_line);
  if (input.empty()) {
    fail(state, "cannot write the corpus file");
    return;
  }
  // The paths go into vorel's code as strings: a quote would end one.
  if (input.find('"') != std::string::npos) {
    fail(state, "the temporary folder's name holds a quote");
    return;
  }
  // One run into a file, checked, before the timed ones into /dev/null, or into that file again
  // for a program that names its output (written as a file is, the same for it and its peer).
  const std::string check = input + ".out";
  const bool own_output = names_output_file(job);
  const std::vector<std::string> arguments = with_paths(job.arguments, input, check);
  const std::string &timed_output = own_output ? check : dev_null;
  const int status = run_child(arguments, input, own_output ? dev_null : check);
  std::string output;
  {
    std::ifstream produced(check, std::ios::binary);
    output.assign(std::istreambuf_iterator<char>(produced), std::istreambuf_iterator<char>());
  }
  if (!own_output) unlink(check.c_str());
  if (status < 0 || status > job.status_ok_up_to) {
    unlink(check.c_str());
    fail(state, "exit status " + std::to_string(status));
    return;
  }
  if (!output_matches(state, output, job.one_line ? one_line(c.*job.expected) : c.*job.expected)) {
    unlink(check.c_str());
    return;
  }
  output.clear();
  output.shrink_to_fit();
  for (auto _ : state) {
    if (run_child(arguments, input, timed_output) > job.status_ok_up_to) {
      fail(state, "a timed run failed");
      break;
    }
  }
  unlink(check.c_str());
  set_bytes_per_iteration(state, c.text.size());
}

void add(const char *converter, CorpusKind kind, ProgramJob job) {
  for (const TextSize &size : all_sizes) {
    if (size.bytes != 4 << 10 && size.bytes != 64 << 20) continue;
    const std::string name = std::string(converter) + "/" + corpus_name(kind) +
                             (job.one_line ? "_one_line/" : "/") + size.label;
    benchmark::RegisterBenchmark(name.c_str(),
                                 [job, kind, bytes = size.bytes](benchmark::State &state) {
                                   run(state, get_corpus(kind, bytes), job);
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

void register_program_benchmarks() {
  const std::string marletconv = MARLET_BENCH_MARLETCONV;
  const std::string vorel = MARLET_BENCH_VOREL;
  const std::string iconv = find_in_path("iconv");
  for (const bool one_line : {false, true}) {
    // The same jobs: UTF-8 to ISO-8859-1 skipping what it lacks, and Windows-1252 to UTF-8.
    add("marletconv_utf8_to_latin1", CorpusKind::french,
        {{marletconv, "-f", "UTF-8", "-t", "ISO-8859-1", "-c"},
         &Corpus::latin1_strict,
         0,
         one_line});
    add("iconv1_utf8_to_latin1", CorpusKind::french,
        {{iconv, "-f", "UTF-8", "-t", "ISO-8859-1//IGNORE"}, &Corpus::latin1_strict, 1, one_line});
    add("marletconv_cp1252_to_utf8", CorpusKind::french_cp1252,
        {{marletconv, "-f", "CP1252", "-t", "UTF-8"}, &Corpus::utf8, 0, one_line});
    add("iconv1_cp1252_to_utf8", CorpusKind::french_cp1252,
        {{iconv, "-f", "CP1252", "-t", "UTF-8"}, &Corpus::utf8, 0, one_line});

    // Text dense with accents, every character of it in both encodings: each mode converts all
    // of it, exactly, as iconv does, and exits 0.
    add("marletconv_to_iso8859_1", CorpusKind::dense_french,
        {{marletconv, "-f", "UTF-8", "-t", "ISO-8859-1"}, &Corpus::latin1_strict, 0, one_line});
    add("iconv1_to_iso8859_1", CorpusKind::dense_french,
        {{iconv, "-f", "UTF-8", "-t", "ISO-8859-1"}, &Corpus::latin1_strict, 0, one_line});
    add("marletconv_to_cp1252", CorpusKind::dense_french,
        {{marletconv, "-f", "UTF-8", "-t", "CP1252"}, &Corpus::latin1_strict, 0, one_line});
    add("iconv1_to_cp1252", CorpusKind::dense_french,
        {{iconv, "-f", "UTF-8", "-t", "CP1252"}, &Corpus::latin1_strict, 0, one_line});
    add("marletconv_cp1252_to_utf8", CorpusKind::dense_french_cp1252,
        {{marletconv, "-f", "CP1252", "-t", "UTF-8"}, &Corpus::utf8, 0, one_line});
    add("iconv1_cp1252_to_utf8", CorpusKind::dense_french_cp1252,
        {{iconv, "-f", "CP1252", "-t", "UTF-8"}, &Corpus::utf8, 0, one_line});
    // The module's rules give iconv's bytes on this text: iconv's rows above are their peers.
    add("marletconv_to_latin", CorpusKind::dense_french,
        {{marletconv, "--to-latin"}, &Corpus::latin, 0, one_line});
    add("marletconv_to_utf8", CorpusKind::dense_french_cp1252,
        {{marletconv, "--to-utf8", "--codepage", "1252"}, &Corpus::utf8, 0, one_line});
  }
  // vorel's pipeline on the file's lines, written to a file as writelines does (into a new file
  // put in place once on the disk), beside iconv writing the same bytes with -o.
  add("vorel_utf8tolatin_lines", CorpusKind::dense_french,
      {{vorel, "-e", "writelines(utf8tolatin(readlines(\"{in}\")), \"{out}\")"},
       &Corpus::latin,
       0});
  add("iconv1_file_to_iso8859_1", CorpusKind::dense_french,
      {{iconv, "-f", "UTF-8", "-t", "ISO-8859-1", "-o", "{out}", "{in}"},
       &Corpus::latin1_strict,
       0});
  // marletconv replacing its output file as iconv -o writes it, beside the same row of iconv.
  add("marletconv_file_to_iso8859_1", CorpusKind::dense_french,
      {{marletconv, "-f", "UTF-8", "-t", "ISO-8859-1", "-o", "{out}", "{in}"},
       &Corpus::latin1_strict,
       0});

  // The module's own rules, as the host converts.
  // A character beyond Latin-1 is a loss, status 1, as in every mode.
  add("marletconv_to_latin", CorpusKind::french, {{marletconv, "--to-latin"}, &Corpus::latin, 1});
  add("marletconv_to_utf8", CorpusKind::french_cp1252,
      {{marletconv, "--to-utf8"}, &Corpus::utf8, 0});

  // The share of the dense text's bytes in characters of two bytes, for the report.
  char share[32];
  std::snprintf(share, sizeof share, "%.4f",
                get_corpus(CorpusKind::dense_french, 1 << 20).multibyte_share);
  benchmark::AddCustomContext("corpus_multibyte_share_dense_french", share);
}

}  // namespace marlet_bench
