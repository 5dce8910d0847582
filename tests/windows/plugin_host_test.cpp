// A host as a Windows host is: it loads marletbridge.dll with LoadLibrary (which brings
// marlet.dll and the host's libraries by name), finds the entry with GetProcAddress and runs both
// commands through it, with the catalog bound as the host binds it (one libintl-8.dll for all).
// CTest starts it under Wine with a French locale, whose active code page is 1252.

#include <gtest/gtest.h>
#include <libintl.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

#include <vorel/api_vorel.h>
#include <vorel/heap.h>
#include <vorel/heap_diagnostics.h>
#include <vorel/interpreter.h>
#include <vorel/variable_stack.h>

namespace {

using EntryFunction = int (*)();

std::vector<std::string> messages;

void keep_message(const char *message, void *) {
  messages.emplace_back(message);
}

class PluginHost : public ::testing::Test {
 protected:
  void SetUp() override {
    bindtextdomain("marlet", MARLET_LOCALE_DIR);
    textdomain("marlet");
    bridge_ = LoadLibraryA("marletbridge.dll");
    ASSERT_NE(bridge_, nullptr) << "LoadLibrary failed: " << GetLastError();
    entry_ = reinterpret_cast<EntryFunction>(
        reinterpret_cast<void *>(GetProcAddress(bridge_, "marletbridge_")));
    ASSERT_NE(entry_, nullptr);
    vorel_heap_set_tracking(1);
    vorel_set_error_sink(keep_message, nullptr);
    messages.clear();
    vorel_stack_reset();
    // The API context that the entry makes on its first call is the host's to keep.
    kept_blocks_ = vorel_heap_live_blocks() + (pvApiCtx == nullptr ? 1 : 0);
  }
  void TearDown() override {
    vorel_stack_reset();
    vorel_set_error_sink(nullptr, nullptr);
    if (bridge_ != nullptr) FreeLibrary(bridge_);
  }

  // Runs function index (1 or 2) on the strings at position 1; the result, empty when none.
  std::vector<std::string> run(int index, const std::vector<const char *> &row) {
    EXPECT_EQ(vorel_stack_set_strings(1, 1, static_cast<int>(row.size()), row.data()), 1);
    com_.fun = index;
    com_.rhs = 1;
    com_.lhs = 1;
    EXPECT_EQ(entry_(), 0);
    std::vector<std::string> result;
    const int position = intervorel_.lhsvar[0];
    int rows = 0;
    int cols = 0;
    if (!vorel_outputs_published() || vorel_stack_shape(position, &rows, &cols) != 1) return result;
    for (int i = 0; i < rows * cols; ++i) result.emplace_back(vorel_stack_string(position, i));
    return result;
  }

  size_t kept_blocks_ = 0;
  HMODULE bridge_ = nullptr;
  EntryFunction entry_ = nullptr;
};

TEST_F(PluginHost, BothCommandsConvertThroughTheLoadedPlugin) {
  ASSERT_EQ(GetACP(), 1252u);
  EXPECT_EQ(run(1, {"caf\xC3\xA9", "\xE2\x82\xAC", "x"}),
            (std::vector<std::string>{"caf\xE9", "", "x"}));
  vorel_stack_reset();
  EXPECT_EQ(run(2, {"caf\xE9", "\x80", "d\xC3\xA9j\xC3\xA0"}),
            (std::vector<std::string>{"caf\xC3\xA9", "\xE2\x82\xAC", "d\xC3\xA9j\xC3\xA0"}));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(vorel_heap_live_blocks(), kept_blocks_);
}

TEST_F(PluginHost, AWrongArgumentIsError999InFrench) {
  for (int index : {1, 2}) {
    SCOPED_TRACE(index);
    vorel_stack_reset();
    messages.clear();
    const double value = 1;
    ASSERT_EQ(vorel_stack_set_reals(1, 1, 1, &value), 1);
    com_.fun = index;
    com_.rhs = 1;
    com_.lhs = 1;
    EXPECT_EQ(entry_(), 0);
    EXPECT_EQ(vorel_call_error_number(), 999);
    EXPECT_FALSE(vorel_outputs_published());
    const std::string name = index == 1 ? "utf8tolatin" : "latintoutf8";
    EXPECT_EQ(messages, std::vector<std::string>{
                            name + " : Type erroné de l'argument d'entrée n°1 : une chaîne est "
                                   "attendue.\n"});
    EXPECT_EQ(vorel_heap_live_blocks(), kept_blocks_);
  }
}

// marlet.dll alone, as another module of the host loads it.
TEST(ConversionLibrary, LoadsAloneAndConverts) {
  HMODULE library = LoadLibraryA("marlet.dll");
  ASSERT_NE(library, nullptr) << GetLastError();
  using ConversionFunction = char *(*)(const char *);
  auto latintoutf = reinterpret_cast<ConversionFunction>(
      reinterpret_cast<void *>(GetProcAddress(library, "latintoutf")));
  auto utftolatin = reinterpret_cast<ConversionFunction>(
      reinterpret_cast<void *>(GetProcAddress(library, "utftolatin")));
  ASSERT_NE(latintoutf, nullptr);
  ASSERT_NE(utftolatin, nullptr);
  char *utf8 = latintoutf("\x8C");
  ASSERT_NE(utf8, nullptr);
  EXPECT_EQ(std::string(utf8), "\xC5\x92");
  char *latin = utftolatin(utf8);
  ASSERT_NE(latin, nullptr);
  EXPECT_EQ(std::string(latin), "R");
  MyHeapFree(utf8, "plugin_host_test", __LINE__);
  MyHeapFree(latin, "plugin_host_test", __LINE__);
  FreeLibrary(library);
}

}  // namespace
