#pragma once

// The module's rules on a whole input two ways: as the program runs them, blocks of lines
// through the kernels with the library's call for the lines they stop in; and every line alone
// through the library's call, its losses told from it. Both give the output and the reports.

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include <marlet/marlet.h>
#include <vorel/heap.h>

#include "buffered_output.h"
#include "conversion_run.h"
#include "line_conversion.h"
#include "loss_report.h"

namespace line_by_line {

struct Run {
  std::string out;
  std::string reports;  // the loss reports and any message, as standard error shows them
  bool ok = false;
};

// What reports go to, kept as a string once finished.
class Reports {
 public:
  Reports() : file_(open_memstream(&text_, &size_)) {}
  Reports(const Reports &) = delete;
  Reports &operator=(const Reports &) = delete;
  ~Reports() {
    if (file_ != nullptr) std::fclose(file_);
    std::free(text_);
  }
  std::FILE *file() const { return file_; }
  std::string finish() {
    std::fclose(file_);
    file_ = nullptr;
    return std::string(text_, size_);
  }

 private:
  char *text_ = nullptr;
  std::size_t size_ = 0;
  std::FILE *file_;
};

inline std::string read_all(int fd) {
  std::string all;
  lseek(fd, 0, SEEK_SET);
  char buffer[65536];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
    all.append(buffer, static_cast<std::size_t>(got));
  return all;
}

// Where the program reads its input from: a file, which a long line is read again from, or a
// pipe, whose long line it keeps, in memory up to memory_bytes and the rest in a temporary file.
struct Source {
  bool pipe = false;
  std::size_t memory_bytes = 1 << 20;
};

// The program's conversion of input, read block_bytes at a time and written output_bytes at a
// time.
inline Run in_blocks(marletconv::Direction direction, const std::string &input,
                     std::size_t block_bytes, std::size_t output_bytes = 1 << 18,
                     Source source = {}) {
  Run run;
  // One pair of files for every run of the process, emptied each time: making them is what
  // a short input would cost most.
  static const int file = memfd_create("in", MFD_CLOEXEC), out = memfd_create("out", MFD_CLOEXEC);
  // A pipe's input is written to it alone: the file would take a file-size limit's room.
  const std::string &in_file = source.pipe ? std::string() : input;
  if (file < 0 || out < 0 || ftruncate(file, 0) != 0 || ftruncate(out, 0) != 0 ||
      pwrite(file, in_file.data(), in_file.size(), 0) != static_cast<ssize_t>(in_file.size())) {
    run.reports = "cannot make the files";
    return run;
  }
  lseek(file, 0, SEEK_SET);
  lseek(out, 0, SEEK_SET);
  int in = file;
  int ends[2] = {-1, -1};
  std::thread writer;
  if (source.pipe) {
    if (pipe2(ends, O_CLOEXEC) != 0) {
      run.reports = "cannot make the pipe";
      return run;
    }
    in = ends[0];
    writer = std::thread([&input, &ends] {
      // What the program leaves unread on a failure is dropped with the pipe.
      signal(SIGPIPE, SIG_IGN);
      for (std::size_t at = 0; at < input.size();) {
        const ssize_t wrote = write(ends[1], input.data() + at, input.size() - at);
        if (wrote <= 0) break;
        at += static_cast<std::size_t>(wrote);
      }
      close(ends[1]);
    });
  }
  Reports reports;
  {
    marletconv::LossReport losses(reports.file());
    marletconv::BufferedOutput bytes(out, output_bytes);
    marletconv::LineConversion conversion{direction, {}, {}, false, {}};
    const std::string name = "out";
    run.ok = marletconv::convert_input(conversion, in, "in", {bytes, name}, losses, reports.file(),
                                       block_bytes, source.memory_bytes) &&
             bytes.flush();
  }
  if (source.pipe) {
    close(ends[0]);
    writer.join();
  }
  run.reports = reports.finish();
  run.out = read_all(out);
  return run;
}

// Each line of input (split as the program splits them) alone: its output from utftolatin or
// latintoutf called on it as a C string, its loss as convert_line tells it.
inline Run each_line_alone(marletconv::Direction direction, const std::string &input) {
  Run run;
  run.ok = true;
  Reports reports;
  {
    marletconv::LossReport losses(reports.file());
    marletconv::ConvertedLine converted;
    unsigned long long number = 0;
    for (std::size_t at = 0; at < input.size();) {
      const std::size_t lf = input.find('\n', at);
      const std::size_t end = lf == std::string::npos ? input.size() : lf;
      std::string line = input.substr(at, end - at);
      const std::size_t length = line.size();
      line.push_back('\0');  // the byte past the content, which the conversion overwrites
      ++number;
      marletconv::Loss loss;
      if (marletconv::convert_line(direction, line.data(), length, converted, loss) !=
          marletconv::Conversion::done) {
        run.ok = false;
        break;
      }
      if (loss.kind != marletconv::LossKind::none) losses.add("in", number, loss);
      char *result = direction == marletconv::Direction::to_latin ? utftolatin(line.c_str())
                                                                  : latintoutf(line.c_str());
      if (result == nullptr) {
        run.ok = false;
        break;
      }
      run.out.append(result);
      VOREL_FREE(result);
      if (lf != std::string::npos) run.out.push_back('\n');
      at = end + 1;
    }
  }
  run.reports = reports.finish();
  return run;
}

}  // namespace line_by_line
