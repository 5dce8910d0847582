// What the allocator's records say about the blocks of a call: each names a source file of ours by
// its bare name, and a line of that file that holds the request. Read after a call that succeeds
// and, through the failure hook, at every request of the call failed in turn: the blocks live at
// that moment and the request that failed. Each line is looked up in the source itself.

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <vorel/heap_diagnostics.h>
#include <vorel/variable_stack.h>

#include "bridge_fixture.h"
#include "heap_faults.h"

namespace bridge_test {
namespace {

// Where each name that a call's records may hold is found.
const std::map<std::string, std::string> source_names = {
    {"marletbridge", "bridge/src/marletbridge.cpp"},
    {"vorel_utftolatin", "bridge/src/vorel_utftolatin.cpp"},
    {"vorel_latintoutf", "bridge/src/vorel_latintoutf.cpp"},
    {"utftolatin", "library/src/utftolatin.cpp"},
    {"latintoutf", "library/src/latintoutf.cpp"},
    {"strdup_windows", "host/src/text/strdup_windows.cpp"},
};

using Sites = std::map<std::string, std::set<int>>;  // file name -> lines

std::vector<std::string> source_lines(const std::string &relative_path) {
  std::ifstream in(std::string(MARLET_SOURCE_DIR) + "/" + relative_path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines (1-based) of a source that ask the allocator for a block: a command's own requests
// are made where it expands the macro that defines its heap calls.
std::set<int> request_lines(const std::string &relative_path) {
  const std::vector<std::string> lines = source_lines(relative_path);
  std::set<int> found;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string &line = lines[i];
    const size_t code = line.find_first_not_of(' ');
    if (code != std::string::npos && line.compare(code, 2, "//") == 0) continue;
    if (line.find("VOREL_ALLOC(") != std::string::npos ||
        line.find("MyHeapAlloc(") != std::string::npos ||
        line.find("MARLETBRIDGE_STRING_MATRIX_COMMAND(") != std::string::npos) {
      found.insert(static_cast<int>(i + 1));
    }
  }
  return found;
}

// The leak report's "file:line: N bytes" lines, as sites.
Sites live_sites() {
  char *text = nullptr;
  size_t size = 0;
  FILE *out = open_memstream(&text, &size);
  if (out == nullptr) return {};
  vorel_heap_report_leaks(out);
  fclose(out);
  std::istringstream report(std::string(text, size));
  free(text);
  Sites found;
  for (std::string line; std::getline(report, line);) {
    const size_t colon = line.find(':');
    found[line.substr(0, colon)].insert(colon == std::string::npos ? 0 : atoi(&line[colon + 1]));
  }
  return found;
}

struct Observed {
  Sites failed;  // the requests that an injected failure refused
  Sites live;    // the blocks recorded at those moments and after a complete call
};

void merge(Sites &into, const Sites &from) {
  for (const auto &[file, lines] : from) into[file].insert(lines.begin(), lines.end());
}

void on_failure(const char *file, int line, void *user) {
  auto &seen = *static_cast<Observed *>(user);
  seen.failed[file != nullptr ? file : "(null)"].insert(line);
  merge(seen.live, live_sites());
}

struct SitesCase {
  const char *label;
  int index;
  StringMatrix input;
  std::set<std::string> files;  // every file whose requests the call reaches
};

// Elements that convert, that come back as copies, and one that needs no block of its own.
const SitesCase cases_table[] = {
    {"utf8tolatin",
     utf8tolatin_index,
     {2, 3, {"caf\xC3\xA9", "", "\x80x", "\xC3\xBF", "\xE2\x82\xAC", "ab"}},
     {"marletbridge", "vorel_utftolatin", "utftolatin", "strdup_windows"}},
    {"latintoutf8",
     latintoutf8_index,
     {1, 3, {"d\xE9j\xE0", "caf\xC3\xA9", "\x80x"}},
     {"marletbridge", "vorel_latintoutf", "latintoutf", "strdup_windows"}},
};

class AllocationSitesTest : public BridgeTest {
 protected:
  void TearDown() override {
    vorel_heap_on_injected_failure(nullptr, nullptr);
    BridgeTest::TearDown();
  }
};

TEST_F(AllocationSitesTest, EachRecordNamesItsFileAndTheLineOfItsRequest) {
  for (const SitesCase &c : cases_table) {
    SCOPED_TRACE(c.label);
    Observed seen;
    vorel_heap_on_injected_failure(on_failure, &seen);
    Sites after_success;
    for (unsigned long n = 1; n <= 200; ++n) {
      // Without a context the entry's own request is the first of the call.
      drop_api_context();
      new_call();
      put_strings(1, c.input);
      const unsigned long injected = vorel_heap_injected_failures();
      vorel_heap_fail_nth(n, nullptr);
      call(c.index, 1);
      vorel_heap_fail_none();
      if (vorel_heap_injected_failures() == injected) {
        ASSERT_TRUE(vorel_outputs_published()) << "request " << n;
        after_success = live_sites();
        break;
      }
    }
    vorel_heap_on_injected_failure(nullptr, nullptr);

    // After a complete call only the context that the entry made is left, and it stays.
    ASSERT_EQ(after_success.size(), 1u);
    EXPECT_EQ(after_success.begin()->first, "marletbridge");
    EXPECT_EQ(after_success.begin()->second.size(), 1u);
    merge(seen.live, after_success);

    // Every request of the call failed once: together they are every request line of each file.
    std::set<std::string> failed_files;
    for (const auto &[file, lines] : seen.failed) {
      failed_files.insert(file);
      const auto source = source_names.find(file);
      ASSERT_NE(source, source_names.end()) << "a request named \"" << file << "\"";
      EXPECT_EQ(lines, request_lines(source->second)) << file;
    }
    EXPECT_EQ(failed_files, c.files);

    // A block never names a place that no failed request named.
    for (const auto &[file, lines] : seen.live) {
      const auto source = source_names.find(file);
      ASSERT_NE(source, source_names.end()) << "a block recorded as \"" << file << "\"";
      const std::vector<std::string> text = source_lines(source->second);
      for (int line : lines) {
        ASSERT_TRUE(line >= 1 && static_cast<size_t>(line) <= text.size()) << file << ":" << line;
        EXPECT_EQ(request_lines(source->second).count(line), 1u)
            << file << ":" << line << " holds no request: " << text[static_cast<size_t>(line - 1)];
      }
    }
    // The command's own blocks were seen live: the arrays, the copies and the results.
    const std::string command =
        c.index == utf8tolatin_index ? "vorel_utftolatin" : "vorel_latintoutf";
    EXPECT_EQ(seen.live[command], request_lines(source_names.at(command)));
  }
}

}  // namespace
}  // namespace bridge_test
