// The inflection fallback: which forms it tries, in which order, and where
// it stops.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "component/inflection.h"
#include "format/format.h"
#include "platform/codepage.h"
#include "tests/component/test_dictionary.h"

namespace lexora::test {
namespace {

// Forms a dictionary holds, matched with A-Z folded as the object's tries
// match them; keeps every form it is asked about, in order.
class HeldForms {
 public:
  // With no held forms every question is answered no, so each applicable form gets asked.
  explicit HeldForms(std::vector<std::string> held = {})
      : held_(std::move(held)) {}

  // The callback keeps this, so it must not be used after the HeldForms goes; it records a form
  // before matching it, so tries ends with the held form when one is found.
  FormIsHeld Ask() {
    return [this](const char* form) {
      tries.push_back(form);
      for (const std::string& h : held_)
        if (Folded(h) == Folded(form)) return true;
      return false;
    };
  }

  std::vector<std::string> tries;

 private:
  // Bytes are folded with FoldAsciiCase, as the object's tries fold them, so held forms match
  // whatever their A-Z case.
  static std::string Folded(std::string s) {
    for (char& c : s)
      c = static_cast<char>(FoldAsciiCase(static_cast<unsigned char>(c)));
    return s;
  }

  std::vector<std::string> held_;
};

struct InflectionCase {
  const char* name;
  std::string word;
  std::vector<std::string> held;
  std::vector<std::string> tries;  // in order
  // 1 when a held form was found, 0 otherwise; FindInflectedForm returns a bool, compared with
  // result == 1.
  int result;
  // The held form when one is found, else the word as given.
  std::string buffer;  // what the work buffer holds afterwards
};

void PrintTo(const InflectionCase& c, std::ostream* os) { *os << c.name; }

class InflectionTest : public ::testing::TestWithParam<InflectionCase> {};

TEST_P(InflectionTest, TriesFormsInRuleOrderUntilOneIsHeld) {
  const InflectionCase& c = GetParam();
  HeldForms held(c.held);
  // 512 bytes: the length test shows that words of up to 510 bytes are tried in a buffer this
  // size.
  char buffer[512];
  EXPECT_EQ(FindInflectedForm(c.word.c_str(), buffer, sizeof(buffer),
                              held.Ask()),
            c.result == 1);
  EXPECT_EQ(std::string(buffer), c.buffer);
  EXPECT_EQ(held.tries, c.tries);
}

// The object asks its engine about each form with a size call in mode 2,
// whatever the host's flag, then looks up the form the fallback left.
TEST_P(InflectionTest, ObjectTriesEachFormAsASizeCallWithFlag2) {
  const InflectionCase& c = GetParam();
  EngineScript script;
  // Every held form becomes an engine entry, so the engine holds exactly what HeldForms would
  // answer yes to.
  for (const std::string& h : c.held) script.entries[h] = EntryRecord(h, "x");
  TestDictionary d(&script);
  ASSERT_EQ(d.Open(MakeBstr(u"any").get()), S_OK);
  // Lookup takes UTF-16, so the ANSI test word is widened; the engine calls are expected in the
  // ANSI bytes of the cases.
  const std::u16string word =
      platform::AnsiToWide(c.word.data(), c.word.size());
  // Flag 1 is passed, yet each try is expected in mode 2; a found form gives S_OK, none S_FALSE.
  EXPECT_EQ(d.Lookup(MakeBstr(word).get(), 1), c.result == 1 ? S_OK : S_FALSE);
  std::vector<EngineCall> want;
  // Expected engine calls: each tried form as a size call in mode 2, then the form left in the
  // buffer in mode 1, and only when it was found a further call with the second field true.
  for (const std::string& t : c.tries) want.push_back({t, false, 2});
  want.push_back({c.buffer, false, 1});
  if (c.result == 1) want.push_back({c.buffer, true, 1});
  EXPECT_EQ(script.calls, want);
}

// Worked traces: stopped stops at stop, so the held stoppe is never asked; knives never forms
// knife, so it fails though knife is held; BABIES keeps its case outside the replaced tail, giving
// BABy; stoppings yields stopping, and no rule is applied to that form.
INSTANTIATE_TEST_SUITE_P(
    Rules, InflectionTest,
    ::testing::Values(
        InflectionCase{"held_unchanged", "stop", {"stop"}, {"stop"}, 1,
                       "stop"},
        InflectionCase{"stopped_stops_before_later_rules",
                       "stopped",
                       {"stop", "stoppe"},
                       {"stopped", "stop"},
                       1,
                       "stop"},
        InflectionCase{"babies",
                       "babies",
                       {"baby"},
                       {"babies", "babie", "baby"},
                       1,
                       "baby"},
        InflectionCase{"upper_case_keeps_case_outside_tail",
                       "BABIES",
                       {"baby"},
                       {"BABIES", "BABIE", "BABy"},
                       1,
                       "BABy"},
        InflectionCase{"churches",
                       "churches",
                       {"church"},
                       {"churches", "churche", "church"},
                       1,
                       "church"},
        InflectionCase{"wolves",
                       "wolves",
                       {"wolf"},
                       {"wolves", "wolve", "wolf"},
                       1,
                       "wolf"},
        InflectionCase{"knives_never_tries_knife",
                       "knives",
                       {"knife"},
                       {"knives", "knive", "knfe", "knif"},
                       0,
                       "knives"},
        InflectionCase{"running",
                       "running",
                       {"run"},
                       {"running", "run"},
                       1,
                       "run"},
        InflectionCase{"RUNNING", "RUNNING", {"run"}, {"RUNNING", "RUn"}, 1,
                       "RUn"},
        InflectionCase{"rules_never_chain",
                       "stoppings",
                       {"stop"},
                       {"stoppings", "stopping"},
                       0,
                       "stoppings"},
        InflectionCase{"suffix_as_long_as_word_s", "s", {}, {"s"}, 0, "s"},
        InflectionCase{"suffix_as_long_as_word_ing", "ing", {}, {"ing"}, 0,
                       "ing"},
        InflectionCase{"ed_tries_e", "ed", {}, {"ed", "e"}, 0, "ed"},
        InflectionCase{"ing_rules_in_order",
                       "hoping",
                       {"hop"},
                       {"hoping", "hope", "hopy", "hop"},
                       1,
                       "hop"},
        InflectionCase{"longest_suffix_last",
                       "foolishness",
                       {"fool"},
                       {"foolishness", "foolishnes", "foolish", "fool"},
                       1,
                       "fool"},
        InflectionCase{"high_bytes_are_not_letters",
                       "caf\xC9S",
                       {"caf\xE9"},
                       {"caf\xC9S", "caf\xC9"},
                       0,
                       "caf\xC9S"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every rule at work, with nothing held: the forms tried after the word
// itself, in the order of the rules whose endings match.
TEST(InflectionRulesTest, EveryRuleGivesItsFormInTableOrder) {
  struct Case {
    std::string word;
    std::vector<std::string> forms;
  };
  // Forms come in the table order of the rules whose endings match, so robbing gives rob, then
  // robbe, robby and robb.
  const Case cases[] = {
      {"cats", {"cat"}},
      {"flies", {"flie", "fly"}},
      {"buses", {"buse", "bus"}},
      {"boxes", {"boxe", "box"}},
      {"quizzes", {"quizze", "quizz"}},
      {"churches", {"churche", "church"}},
      {"wishes", {"wishe", "wish"}},
      {"robbing", {"rob", "robbe", "robby", "robb"}},
      {"padding", {"pad", "padde", "paddy", "padd"}},
      {"hugging", {"hug", "hugge", "huggy", "hugg"}},
      {"selling", {"sel", "selle", "selly", "sell"}},
      {"humming", {"hum", "humme", "hummy", "humm"}},
      {"running", {"run", "runne", "runny", "runn"}},
      {"hopping", {"hop", "hoppe", "hoppy", "hopp"}},
      {"sitting", {"sit", "sitte", "sitty", "sitt"}},
      {"robbed", {"rob", "robbe", "robb"}},
      {"padded", {"pad", "padde", "padd"}},
      {"hugged", {"hug", "hugge", "hugg"}},
      {"called", {"cal", "calle", "call"}},
      {"hummed", {"hum", "humme", "humm"}},
      {"planned", {"plan", "planne", "plann"}},
      {"stopped", {"stop", "stoppe", "stopp"}},
      {"petted", {"pet", "pette", "pett"}},
      {"cried", {"crie", "cri", "cry"}},
      {"CRIED", {"CRIE", "CRI", "CRy"}},
      {"larger", {"large", "larg"}},
      {"largest", {"large", "larg"}},
      {"creation", {"create"}},
      {"realism", {"real"}},
      {"reddish", {"redd"}},
      {"darkness", {"darknes", "dark"}},
      {"foolishness", {"foolishnes", "foolish", "fool"}},
      // As long as the suffix "ishness": that rule does not apply.
      {"ishness", {"ishnes", "ish"}},
      {"artistic", {"artist"}},
      {"mediterranean", {"mediterran"}},
      {"knives", {"knive", "knfe", "knif"}},
      {"wolves", {"wolve", "wolf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    HeldForms held;
    char buffer[512];
    // Nothing is held, so the call fails, the buffer ends up holding the word and every applicable
    // rule is asked once.
    EXPECT_FALSE(
        FindInflectedForm(c.word.c_str(), buffer, sizeof(buffer), held.Ask()));
    EXPECT_EQ(std::string(buffer), c.word);
    // The word itself is expected as the first try.
    std::vector<std::string> tries = {c.word};
    tries.insert(tries.end(), c.forms.begin(), c.forms.end());
    EXPECT_EQ(held.tries, tries);
  }
}

TEST(InflectionLengthTest, WordOf510BytesIsTriedAnd511IsNot) {
  HeldForms held({"x"});

  // 509 a's and an s make 510 bytes; the s rule gives the only other form, and x never matches.
  const std::string w510 = std::string(509, 'a') + "s";
  char buffer[512];
  EXPECT_FALSE(FindInflectedForm(w510.c_str(), buffer, 512, held.Ask()));
  EXPECT_EQ(held.tries,
            (std::vector<std::string>{w510, std::string(509, 'a')}));
  EXPECT_EQ(std::string(buffer), w510);

  held.tries.clear();
  const std::string w511 = std::string(510, 'a') + "s";
  // Filling with # shows that the refused word leaves the buffer untouched, NUL included, and that
  // no form is asked.
  std::memset(buffer, '#', sizeof(buffer));
  EXPECT_FALSE(FindInflectedForm(w511.c_str(), buffer, 512, held.Ask()));
  EXPECT_TRUE(held.tries.empty());
  EXPECT_EQ(std::string(buffer, sizeof(buffer)), std::string(512, '#'));
}

// An object without an engine holds nothing: it refuses the lookup before
// any form is tried, and creates no engine for it.
TEST(InflectionLengthTest, NoEngineHoldsNothing) {
  // With nothing held the fallback fails and leaves the word in the buffer.
  HeldForms nothing;
  char buffer[512];
  EXPECT_FALSE(FindInflectedForm("stopped", buffer, 512, nothing.Ask()));
  EXPECT_EQ(std::string(buffer), "stopped");

  EngineScript script;
  // The object is never opened, so it has no engine and Lookup answers S_FALSE without creating
  // one.
  TestDictionary d(&script);
  EXPECT_EQ(d.Lookup(MakeBstr(u"stopped").get(), 0), S_FALSE);
  EXPECT_EQ(script.enginesCreated, 0);
}

// The walk knows only its table: rules of another table are tried in their
// order, and one whose replacement would not fit where its suffix was is
// never applied.
TEST(InflectionRulesTest, WalksAnyTable) {
  // Traced on BOX: ox matches case-folded but oxen! is longer than ox, so it is skipped; ox to ex
  // gives Bex, keeping B; x to nothing gives BO; box is as long as the word, so it is not applied.
  const InflectionRule rules[] = {
      {"ox", "oxen!"}, {"ox", "ex"}, {"x", ""}, {"box", ""}};
  HeldForms held;
  // 16 bytes are ample for Boxen!, so that rule is skipped for its length against its suffix, not
  // for the buffer.
  char buffer[16];
  EXPECT_FALSE(FindInflectedForm("BOX", buffer, sizeof(buffer), held.Ask(),
                                 rules));
  EXPECT_EQ(held.tries, (std::vector<std::string>{"BOX", "Bex", "BO"}));
  EXPECT_EQ(std::string(buffer), "BOX");
}

}  // namespace
}  // namespace lexora::test
