#pragma once

// Runs a program with the tests' file-call failures loaded (tests/faults/io_faults.cpp): one call
// of a kind, on a file of work/, fails or raises a signal.

#include <string>

#include "program_files.h"

class InjectedIo : public ProgramFiles {
 protected:
  // The programs read and write these in work/.
  static constexpr const char *old_text = "old text\n";

  void SetUp() override {
    ProgramFiles::SetUp();
    put("in.txt", "caf\xc3\xa9\nna\xc3\xafve\n");
    put("out.txt", old_text);
  }
  static std::string new_text() { return "caf\xe9\nna\xefve\n"; }

  // The three ways the programs write out.txt: writelines of given lines, readlines then
  // writelines, and marletconv -o.
  ProgramRun writer(int way) const {
    switch (way) {
      case 0:
        return vorel("writelines([\"caf\xe9\"; \"na\xefve\"], \"out.txt\")");
      case 1:
        return vorel("writelines(utf8tolatin(readlines(\"in.txt\")), \"out.txt\")");
      default:
        return marletconv({"--to-latin", "-o", "out.txt", "in.txt"});
    }
  }

  // The run with the fault armed; fired tells whether the program made the Nth call at all.
  ProgramEnd run_with_fault(ProgramRun run, const std::string &fault, bool &fired) const {
    const std::string log = base_ + "/injected.log";
    std::remove(log.c_str());
    run.environment.push_back({"LD_PRELOAD", MARLET_IO_FAULTS});
    run.environment.push_back({"MARLET_IO_FAULT", fault});
    run.environment.push_back({"MARLET_IO_FAULT_FOLDER", work_});
    run.environment.push_back({"MARLET_IO_FAULT_LOG", log});
#ifdef MARLET_SANITIZED
    // The sanitizer's runtime need not come first for these runs: the preloaded calls only
    // hand on.
    const char *options = std::getenv("ASAN_OPTIONS");
    run.environment.push_back({"ASAN_OPTIONS", std::string(options != nullptr ? options : "") +
                                                   ":verify_asan_link_order=0:detect_leaks=0"});
#endif
    const ProgramEnd end = run_program(run);
    fired = !read_file(log).empty();
    return end;
  }
};
