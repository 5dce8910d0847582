// The module's three messages in French: the plug-in passes each through gettext, and a host
// that binds the catalog of the build tree (share/locale) under a French locale shows them
// translated. A program of its own, as it changes the locale of the process.

#include <gtest/gtest.h>
#include <libintl.h>
#include <locale.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <vorel/heap_diagnostics.h>

#include "bridge_fixture.h"
#include "french_locale.h"
#include "heap_faults.h"

namespace {

using bridge_test::BridgeTest;
using bridge_test::latintoutf8_index;
using bridge_test::StringMatrix;
using bridge_test::utf8tolatin_index;

class FrenchMessages : public BridgeTest {
 protected:
  static void SetUpTestSuite() {
    const marlet_test::FrenchLocale &french = marlet_test::french_locale();
    if (french.name.empty()) return;
    if (!french.locpath.empty()) setenv("LOCPATH", french.locpath.c_str(), 1);
    unsetenv("LANGUAGE");
    in_french = setlocale(LC_MESSAGES, french.name.c_str()) != nullptr &&
                setlocale(LC_CTYPE, french.name.c_str()) != nullptr;
    bindtextdomain("marlet", MARLET_LOCALE_DIR);
    textdomain("marlet");
  }
  static void TearDownTestSuite() { setlocale(LC_ALL, "C"); }
  void SetUp() override {
    if (!in_french) GTEST_SKIP() << "no French locale, and localedef cannot make one";
    BridgeTest::SetUp();
  }

  static bool in_french;
};
bool FrenchMessages::in_french = false;

TEST_F(FrenchMessages, EachOfTheThreeMessagesIsTranslated) {
  const StringMatrix text{1, 2, {"caf\xC3\xA9", "x"}};
  const struct {
    const char *label;
    int index;
    const char *fail_in;  // the source whose first request fails; null: a real argument
    const char *message;
  } cases[] = {
      {"wrong type", utf8tolatin_index, nullptr,
       "utf8tolatin : Type erroné de l'argument d'entrée n°1 : une chaîne est attendue.\n"},
      {"wrong type", latintoutf8_index, nullptr,
       "latintoutf8 : Type erroné de l'argument d'entrée n°1 : une chaîne est attendue.\n"},
      {"command's block", utf8tolatin_index, "vorel_utftolatin",
       "utf8tolatin : Mémoire épuisée.\n"},
      {"command's block", latintoutf8_index, "vorel_latintoutf",
       "latintoutf8 : Mémoire épuisée.\n"},
      {"conversion's block", utf8tolatin_index, "utftolatin",
       "utf8tolatin : erreur de conversion.\n"},
      {"conversion's copy", latintoutf8_index, "strdup_windows",
       "latintoutf8 : erreur de conversion.\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    new_call();
    if (c.fail_in == nullptr) {
      put_reals(1, 1, 1, {1});
    } else {
      // latintoutf copies text that is already UTF-8; failing that copy fails the conversion.
      put_strings(1, c.index == latintoutf8_index ? StringMatrix{1, 1, {"abc"}} : text);
      vorel_heap_fail_nth(1, c.fail_in);
    }
    EXPECT_EQ(call(c.index, 1), 0);
    vorel_heap_fail_none();
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    EXPECT_EQ(vorel_heap_live_blocks(), 0u);
  }
}

}  // namespace
