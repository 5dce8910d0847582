// The vorel command line, and the plug-in entry name taken from a file name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options.h"
#include "plugin_name.h"

namespace {

using vorel::Options;
using vorel::parse_options;

// Checks the command-line parser by the Options it returns or the UsageError it throws, then the
// entry name derived from a plug-in's path. Nothing is loaded or run, and each parse returns a
// fresh Options, so no case depends on the one before.
TEST(VorelOptions, ParsesEachWayOfGivingInput) {
  Options o = parse_options({});
  EXPECT_EQ(o.input, Options::Input::Standard);
  EXPECT_EQ(o.code_page, 1252u);
  EXPECT_EQ(o.plugin, "");
  EXPECT_FALSE(o.leak_report);

  o = parse_options({"-e", "x = 1", "--codepage", "1250", "--plugin=/p/libx.so", "--leak-report"});
  EXPECT_EQ(o.input, Options::Input::Code);
  EXPECT_EQ(o.code, "x = 1");
  EXPECT_EQ(o.code_page, 1250u);
  EXPECT_EQ(o.plugin, "/p/libx.so");
  EXPECT_TRUE(o.leak_report);

  o = parse_options({"--codepage=874", "script.vorel"});
  EXPECT_EQ(o.input, Options::Input::File);
  EXPECT_EQ(o.file, "script.vorel");
  EXPECT_EQ(o.code_page, 874u);

  // After "--" even "-e" is a file name, not an option lacking its value.
  o = parse_options({"--", "-e"});
  EXPECT_EQ(o.input, Options::Input::File);
  EXPECT_EQ(o.file, "-e");
  EXPECT_TRUE(parse_options({"--help"}).help);
  EXPECT_TRUE(parse_options({"--version"}).version);

  // Every -e in order, each on lines of its own, so that line numbers count through them.
  o = parse_options({"-e", "x = 1", "--leak-report", "-e", "y = [1\n2]", "-e", ""});
  EXPECT_EQ(o.input, Options::Input::Code);
  // A newline goes between the pieces, not after each: the last one here separates the second
  // piece from the empty third. A lone -e gets none, as "x = 2" below shows.
  EXPECT_EQ(o.code, "x = 1\ny = [1\n2]\n");

  o = parse_options({"-"});
  // "-" stays a File with that name; Input::Standard is the result when no input is named at all.
  EXPECT_EQ(o.input, Options::Input::File);
  EXPECT_EQ(o.file, "-");

  // As getopt_long takes them: a value stuck to its short option, any unambiguous beginning of
  // a long name, options after the file, and the pages by their names.
  o = parse_options({"-ex = 2", "--code", "CP1250", "--leak"});
  EXPECT_EQ(o.code, "x = 2");
  EXPECT_EQ(o.code_page, 1250u);
  EXPECT_TRUE(o.leak_report);
  o = parse_options({"script.vorel", "--codepage=windows-1257"});
  EXPECT_EQ(o.file, "script.vorel");
  EXPECT_EQ(o.code_page, 1257u);
}

TEST(VorelOptions, RejectsCommandLinesItCannotUse) {
  const struct {
    std::vector<std::string> arguments;
    const char *message;
  } cases[] = {
      {{"--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"-x"}, "unknown option \"-x\""},
      {{"-e"}, "-e needs a value"},
      {{"-e", "1", "file"}, "give either -e CODE or a FILE"},
      {{"a", "b"}, "only one program file can be run"},
      {{"--codepage"}, "--codepage needs a value"},
      {{"--codepage", "12x"}, "unknown code page \"12x\" (known: 874, 1250 to 1258)"},
      {{"--codepage=-1"}, "unknown code page \"-1\" (known: 874, 1250 to 1258)"},
      {{"--codepage", "437"}, "unknown code page \"437\" (known: 874, 1250 to 1258)"},
      {{"--plugin="}, "--plugin needs a path"},
  };
  for (const auto &c : cases) {
    try {
      parse_options(c.arguments);
      // Reached only when parse_options returns instead of throwing. The failure is not fatal, so
      // the remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const vorel::UsageError &error) {
      // The std::string makes this compare text; two char pointers would be compared by address.
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

// The folder, a leading "lib" and everything from ".so" on are dropped, then "_" is added:
// libmarletbridge.so.1.0.0 gives marletbridge_. A dot in a folder's name must not cut the path
// short, so /odd.dir/libname gives name_.
TEST(VorelPluginName, EntryIsTheBaseNameWithoutLibAndExtension) {
  const struct {
    const char *path;
    const char *entry;
  } cases[] = {
      {"/usr/lib/libmarletbridge.so", "marletbridge_"},
      {"libmarletbridge.so.1.0.0", "marletbridge_"},
      {"build/lib/../lib/libother.so", "other_"},
      {"plugin.so", "plugin_"},
      {"/odd.dir/libname", "name_"},
  };
  for (const auto &c : cases) EXPECT_EQ(vorel::plugin_entry_name(c.path), c.entry) << c.path;
}

}  // namespace
