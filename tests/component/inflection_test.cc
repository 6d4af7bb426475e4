// The inflection fallback: which forms it tries, in which order, and where
// it stops.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/component/test_dictionary.h"

namespace lexora::test {
namespace {

struct InflectionCase {
  const char* name;
  std::string word;
  std::vector<std::string> held;
  std::vector<std::string> tries;  // in order
  int result;
  std::string buffer;  // what the work buffer holds afterwards
};

void PrintTo(const InflectionCase& c, std::ostream* os) { *os << c.name; }

class InflectionTest : public ::testing::TestWithParam<InflectionCase> {};

TEST_P(InflectionTest, TriesFormsInRuleOrderUntilOneIsHeld) {
  const InflectionCase& c = GetParam();
  EngineScript script;
  for (const std::string& h : c.held) script.entries[h] = EntryRecord(h, "x");
  TestDictionary d(&script);
  ASSERT_EQ(d.Open(MakeBstr(u"any").get()), S_OK);
  char buffer[512];
  EXPECT_EQ(CDictionaryProbe::FindInflectedForm(d, c.word.c_str(), buffer,
                                                sizeof(buffer)),
            c.result);
  EXPECT_EQ(std::string(buffer), c.buffer);
  EXPECT_EQ(script.SizeTries(), c.tries);
  EXPECT_EQ(script.calls.size(), c.tries.size()) << "only size calls, flag 2";
}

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
    EngineScript script;
    TestDictionary d(&script);
    ASSERT_EQ(d.Open(MakeBstr(u"any").get()), S_OK);
    char buffer[512];
    EXPECT_EQ(CDictionaryProbe::FindInflectedForm(d, c.word.c_str(), buffer,
                                                  sizeof(buffer)),
              0);
    EXPECT_EQ(std::string(buffer), c.word);
    std::vector<std::string> tries = {c.word};
    tries.insert(tries.end(), c.forms.begin(), c.forms.end());
    EXPECT_EQ(script.SizeTries(), tries);
  }
}

TEST(InflectionLengthTest, WordOf510BytesIsTriedAnd511IsNot) {
  EngineScript script;
  script.entries["x"] = EntryRecord("x", "x");
  TestDictionary d(&script);
  ASSERT_EQ(d.Open(MakeBstr(u"any").get()), S_OK);

  const std::string w510 = std::string(509, 'a') + "s";
  char buffer[512];
  EXPECT_EQ(CDictionaryProbe::FindInflectedForm(d, w510.c_str(), buffer, 512),
            0);
  EXPECT_EQ(script.SizeTries(),
            (std::vector<std::string>{w510, std::string(509, 'a')}));
  EXPECT_EQ(std::string(buffer), w510);

  script.calls.clear();
  const std::string w511 = std::string(510, 'a') + "s";
  std::memset(buffer, '#', sizeof(buffer));
  EXPECT_EQ(CDictionaryProbe::FindInflectedForm(d, w511.c_str(), buffer, 512),
            0);
  EXPECT_TRUE(script.calls.empty());
  EXPECT_EQ(std::string(buffer, sizeof(buffer)), std::string(512, '#'));
}

TEST(InflectionLengthTest, NoEngineHoldsNothing) {
  EngineScript script;
  TestDictionary d(&script);
  char buffer[512];
  EXPECT_EQ(CDictionaryProbe::FindInflectedForm(d, "stopped", buffer, 512), 0);
  EXPECT_EQ(std::string(buffer), "stopped");
  EXPECT_EQ(script.enginesCreated, 0);
}

}  // namespace
}  // namespace lexora::test
