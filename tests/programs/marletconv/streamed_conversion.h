/*
 * Runs a converter from one in-memory file to another and gathers the bytes written, the report
 * text and a success flag. A descriptor has one offset for reading and writing, so each file is
 * rewound between being filled and being read.
 */
#pragma once

// An exact conversion as the program runs it on one input: read as a stream block_bytes at a
// time, written output_bytes at a time, its losses reported (at most report_limit of them).

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "buffered_output.h"
#include "exact_conversion.h"
#include "exact_stream.h"
#include "loss_report.h"

struct StreamedConversion {
  std::string out;
  std::string reports;
  bool ok = false;
};

inline StreamedConversion streamed_conversion(marletconv::ExactConverter &converter,
                                              const std::string &input, std::size_t block_bytes,
                                              std::size_t output_bytes = 1 << 18,
                                              unsigned long long report_limit = 1000) {
  StreamedConversion result;
  const int in = memfd_create("in", 0), out = memfd_create("out", 0);
  EXPECT_TRUE(in >= 0 && out >= 0);
  EXPECT_EQ(write(in, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  lseek(in, 0, SEEK_SET);
  char *reports = nullptr;
  std::size_t reports_size = 0;
  std::FILE *errors = open_memstream(&reports, &reports_size);
  {
    // The inner block ends losses and bytes before the stream and the descriptor they were given
    // are closed.
    marletconv::LossReport losses(errors, false, report_limit);
    marletconv::BufferedOutput bytes(out, output_bytes);
    const std::string name = "out";
    // The flush is tried only after a conversion that succeeded, and ok needs both.
    result.ok = marletconv::convert_stream_exactly(converter, in, "in", {bytes, name}, losses,
                                                   errors, block_bytes) &&
                bytes.flush();
  }
  // open_memstream settles the pointer and the size only on a flush or close, so closing comes
  // before the copy; the buffer is then the caller's to free.
  std::fclose(errors);
  result.reports.assign(reports, reports_size);
  std::free(reports);
  lseek(out, 0, SEEK_SET);
  char buffer[65536];
  ssize_t got;
  while ((got = read(out, buffer, sizeof buffer)) > 0)
    result.out.append(buffer, static_cast<std::size_t>(got));
  close(in);
  close(out);
  return result;
}
