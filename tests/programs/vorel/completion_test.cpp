// What Tab completes at the prompt: names outside strings, file names inside them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <temporary_folder.h>
#include "completion.h"

namespace {

using vorel::complete;

const std::vector<std::string> names = {"utf8tolatin", "latintoutf8", "readlines", "x", "xs"};

TEST(PromptCompletion, NamesCompleteToWhatAllFitsShare) {
  // insert is what gets added after the typed text, and candidates are listed only when several
  // names fit and share nothing more. "ut" fits one name and gains its rest; "x" fits x and xs, so
  // nothing is added and both are listed. A name already complete, or an empty word, gives
  // neither.
  const struct {
    const char *before;
    const char *insert;
    std::vector<std::string> candidates;
  } cases[] = {
      {"ut", "f8tolatin", {}},
      {"y = ut", "f8tolatin", {}},
      {"disp(lat", "intoutf8", {}},
      {"x", "", {"x", "xs"}},
      {"", "", {}},
      {"zz", "", {}},
      {"12", "", {}},  // a number, not a name
      {"utf8tolatin", "", {}},
  };
  for (const auto &c : cases) {
    const vorel::Completion got = complete(c.before, names);
    EXPECT_EQ(got.insert, c.insert) << c.before;
    EXPECT_EQ(got.candidates, c.candidates) << c.before;
  }
}

class FileCompletion : public TemporaryFolder {};

TEST_F(FileCompletion, FileNamesCompleteInsideAString) {
  write("notes.txt", "");
  write("novel.txt", "");
  std::filesystem::create_directory(path("nested"));
  write("nested/inner.txt", "");
  write(".hidden", "");
  const std::string folder = dir_ + "/";
  // A completed file name also gets the closing quote, while a folder gets a slash and leaves the
  // string open for the next part. "no" is all that notes.txt and novel.txt share, so both are
  // listed without the folder's path.
  const struct {
    std::string before;
    const char *insert;
    std::vector<std::string> candidates;
  } cases[] = {
      {"readlines(\"" + folder + "nest", "ed/", {}},
      {"readlines(\"" + folder + "nested/", "inner.txt\"", {}},
      {"readlines(\"" + folder + "not", "es.txt\"", {}},
      {"readlines(\"" + folder + "no", "", {"notes.txt", "novel.txt"}},
      {"readlines(\"" + folder + "n", "", {"nested/", "notes.txt", "novel.txt"}},
      {"readlines(\"" + folder + ".h", "idden\"", {}},
      {"readlines(\"" + folder + "zz", "", {}},
      // After a closed string the word is a name again; a doubled quote leaves it open.
      {"readlines(\"" + folder + "notes.txt\"); ut", "x", {}},
      {"x = \"\"\"\"; ut", "x", {}},
  };
  for (const auto &c : cases) {
    // With utx as the only name, an inserted "x" shows that the word was taken as a name. In the
    // last case the four quotes are an opening one, a doubled one inside and a closing one, so ut
    // stands outside the string.
    const vorel::Completion got = complete(c.before, {"utx"});
    EXPECT_EQ(got.insert, c.insert) << c.before;
    EXPECT_EQ(got.candidates, c.candidates) << c.before;
  }
}

}  // namespace
