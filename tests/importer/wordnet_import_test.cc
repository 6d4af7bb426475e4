// The WordNet importer: parsing of the database and lexicon lines, the
// wording of irregular forms, and entries that always fit the format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/format.h"
#include "tests/util/test_util.h"
#include "importer/core_english.h"
#include "importer/dictionary_builder.h"
#include "importer/phonetics.h"
#include "importer/rule_check.h"
#include "importer/word_frequency.h"
#include "importer/wordnet_source.h"
#include "reader/dict_check.h"
#include "writer/dict_writer.h"

namespace lexora::wordnet {
namespace {

// Each case pairs a raw gloss with the definition and examples ParseGloss should give. Unquoted
// pieces between semicolons are joined by ", " into the definition, and quoted pieces become
// examples in order. A dash-attributed source moves into parentheses after its quotation, and an
// unclosed quote still yields its text.
TEST(WordNetParseTest, SplitsGlossesIntoDefinitionAndExamples) {
  struct Case {
    const char* gloss;
    const char* definition;
    std::vector<std::string> examples;
  } cases[] = {
      {"a dog; occurs in many breeds; \"the dog barked all night\"",
       "a dog, occurs in many breeds", {"the dog barked all night"}},
      {"go after; \"chase the mugger\"; \"the dog chased the rabbit\"",
       "go after", {"chase the mugger", "the dog chased the rabbit"}},
      {"plain definition", "plain definition", {}},
      {"\"only an example\"", "", {"only an example"}},
      {"unclosed; \"example", "unclosed", {"example"}},
      // A quotation's source stays with it, not behind the definition.
      {"fair; \"a just and lasting peace\"- A.Lincoln; \"a just cause\"",
       "fair", {"a just and lasting peace (A.Lincoln)", "a just cause"}},
      {"awe; \"the awesome whale\" - Melville", "awe", {"the awesome whale (Melville)"}},
      {"fully; \"well-done beef\", \"well-satisfied customers\"; \"x\"", "fully",
       {"well-done beef", "well-satisfied customers", "x"}},
      // A quoted text inside the definition is part of it.
      {"part (usually expressed as \"on behalf of\" rather than \"in behalf of\"); \"x\"",
       "part (usually expressed as \"on behalf of\" rather than \"in behalf of\")", {"x"}},
      // WordNet's `word' quoting is shown as 'word'.
      {"often preceded by `as' or `too'; \"`so' it is\"", "often preceded by 'as' or 'too'",
       {"'so' it is"}},
  };
  for (const Case& c : cases) {
    // Puts the gloss under test into any failure message.
    SCOPED_TRACE(c.gloss);
    Sense s = ParseGloss(c.gloss);
    EXPECT_EQ(s.definition, c.definition);
    EXPECT_EQ(s.examples, c.examples);
  }
}

TEST(WordNetParseTest, ReadsDataAndIndexLines) {
  SynsetLine s;
  ASSERT_TRUE(ParseDataLine(
      "00014358 00 s 02 abounding 0 galore(ip) 0 001 & 00013887 a 0000 | "
      "existing in abundance; \"whiskey galore\"  ",
      &s));
  // The offset is the leading decimal field: 00014358 is read as 14358.
  EXPECT_EQ(s.offset, 14358u);
  // Only the words are kept: the 0 after each is skipped, and the (ip) marker is dropped from
  // galore.
  EXPECT_EQ(s.words, (std::vector<std::string>{"abounding", "galore"}));
  // The gloss is the text after '|', with its trailing spaces removed.
  EXPECT_EQ(s.gloss, "existing in abundance; \"whiskey galore\"");
  // The word count is hexadecimal.
  std::string line = "00000001 03 n 0b";
  // Eleven word and 0 pairs match the count 0b, which is 11 in hexadecimal.
  for (int i = 0; i < 11; ++i) line += " w" + std::to_string(i) + " 0";
  ASSERT_TRUE(ParseDataLine(line + " 000 | gloss", &s));
  EXPECT_EQ(s.words.size(), 11u);
  // A licence line, which starts with spaces and a number, is not a synset.
  EXPECT_FALSE(ParseDataLine("  1 This software and database is being", &s));
  // The count says five words but only one follows, so the line is refused.
  EXPECT_FALSE(ParseDataLine("00000001 03 n 05 too_few 0 | gloss", &s));

  std::string lemma;
  std::vector<uint32_t> offsets;
  // After the lemma and part of speech come the synset count 3 and the pointer count 5, then its
  // five symbols, then two sense counts and the three offsets.
  ASSERT_TRUE(ParseIndexLine(
      "dog n 3 5 @ ~ #m #p %p 3 1 02084071 10114209 10023039  ", &lemma,
      &offsets));
  EXPECT_EQ(lemma, "dog");
  // Offsets are decimal with their leading zeros dropped.
  EXPECT_EQ(offsets, (std::vector<uint32_t>{2084071, 10114209, 10023039}));
  EXPECT_FALSE(ParseIndexLine("  2 licence text", &lemma, &offsets));
  // The synset count is 3 but only one offset follows, so the line is refused.
  EXPECT_FALSE(ParseIndexLine("dog n 3 0 3 1 02084071", &lemma, &offsets));
}

TEST(PhoneticsTest, WritesLexiconLinesInTheNotation) {
  struct Case {
    const char* line;
    const char* word;
    const char* notation;  // nullptr: not an entry
  } cases[] = {
      {"(\"running\" nil (((r ah) 1) ((n ih ng) 0)))", "running", "'rVnIN"},
      {"(\"aardvark\" nil (((aa r d) 1) ((v aa r k) 1)))", "aardvark",
       "'Ard,vArk"},
      {"(\"butter\" nil (((b ah) 1) ((t er) 0)))", "butter", "'bVt@r"},
      {"(\"church\" nil (((ch er ch) 1)))", "church", "'tS3rtS"},
      {"(\"a\" dt (((ax) 0)))", "a", "@"},
      {"(\"thy\" nil (((dh ay) 1)))", "thy", "'DaI"},
      {"MNCL", nullptr, nullptr},
      {"(\"odd\" nil (((qq) 1)))", nullptr, nullptr},
      {"(\"cut\" nil (((k ah t) 1)", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string word, notation;
    bool ok = ParseLexiconLine(c.line, &word, &notation);
    // ok must match whether a notation was expected; a refused line is checked no further.
    ASSERT_EQ(ok, c.notation != nullptr);
    if (!ok) continue;
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(notation, c.notation);
  }
}

TEST(PhoneticsTest, ChoosesTheSoundOfThePartOfSpeech) {
  std::string word, tag, notation;
  // This four-argument form also returns the tag; a line without one gives "nil".
  ASSERT_TRUE(ParseLexiconLine("(\"lead\" v (((l iy d) 1)))", &word, &tag, &notation));
  EXPECT_EQ(tag, "v");
  ASSERT_TRUE(ParseLexiconLine("(\"lead\" (((l iy d) 1)))", &word, &tag, &notation));
  EXPECT_EQ(tag, "nil");
  Pronunciations p;
  p.Add("lead", "'lEd", "n");
  p.Add("lead", "'lid", "v");
  p.Add("lead", "'lEd", "v_p");
  p.Add("read", "'rid");
  // Find returns the sound whose tag matches the asked part of speech. Without a match it falls
  // back on a sound, and an untagged one serves any request. The 63 is the longest result allowed.
  EXPECT_EQ(p.Find("lead", 63, SoundOf::kVerb), "'lid");
  EXPECT_EQ(p.Find("lead", 63, SoundOf::kNoun), "'lEd");
  EXPECT_EQ(p.Find("lead", 63, SoundOf::kAdverb), "'lEd");  // the first
  EXPECT_EQ(p.Find("read", 63, SoundOf::kNoun), "'rid");    // the untagged
  // Knows ignores case: LEAD finds lead.
  EXPECT_TRUE(p.Knows("LEAD"));
  EXPECT_FALSE(p.Knows("led"));
}

TEST(PhoneticsTest, KnowsTheSoundsByPartOfSpeechTheLexiconLacks) {
  Pronunciations p;
  p.Add("read", "'rEd");
  p.Add("close", "'kloUs", "n");
  p.AddSoundsByPartOfSpeech();
  // The added sounds give read as a verb 'rid, while any other request still gets the lexicon's
  // 'rEd.
  EXPECT_EQ(p.Find("read", 63, SoundOf::kVerb), "'rid");
  EXPECT_EQ(p.Find("read", 63, SoundOf::kAny), "'rEd");
  // Only words the lexicon knows; its own tags keep their sound.
  EXPECT_FALSE(p.Knows("bow"));
  EXPECT_EQ(p.Find("close", 63, SoundOf::kNoun), "'kloUs");
}

TEST(PhoneticsTest, ComposesHeadWordsOfSeveralWords) {
  Pronunciations p;
  p.Add("hot", "'hAt");
  p.Add("dog", "'dOg");
  p.Add("x", "'Eks");
  p.Add("ray", "'reI");
  p.Add("hotdog", "'hAt,dOg");
  struct Case {
    const char* head;
    size_t max;
    const char* want;
  } cases[] = {
      {"Hot Dog", 63, "'hAt 'dOg"}, {"x-ray", 63, "'Eks-'reI"},
      {"hotdog", 63, "'hAt,dOg"},   {"hot cat", 63, ""},
      {"hot  dog", 63, ""},         {"hot dog", 6, ""},
      {"", 63, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    EXPECT_EQ(p.Find(c.head, c.max), c.want);
  }
}

TEST(IrregularFormTest, NamesWhatTheFormIsOfItsBase) {
  using V = std::vector<std::string>;
  struct Case {
    PartOfSpeech pos;
    const char* form;
    V others;
    const char* want;
  } cases[] = {
      {kNoun, "mice", {}, "plural of"},
      {kAdjective, "better", {}, "comparative of"},
      {kAdjective, "best", {}, "superlative of"},
      {kAdverb, "farther", {}, "comparative of"},
      {kVerb, "went", {"went", "gone"}, "past tense of"},
      {kVerb, "gone", {"went", "gone"}, "past participle of"},
      {kVerb, "took", {"taken", "took"}, "past tense of"},
      {kVerb, "began", {"began", "beginning", "begun"}, "past tense of"},
      {kVerb, "begun", {"began", "beginning", "begun"}, "past participle of"},
      {kVerb, "sang", {"sang", "sung"}, "past tense of"},
      {kVerb, "swum", {"swam", "swimming", "swum"}, "past participle of"},
      {kVerb, "ran", {"ran", "running"}, "past tense of"},
      {kVerb, "running", {"ran", "running"}, "present participle of"},
      {kVerb, "taught", {"taught"}, "past tense and past participle of"},
      {kVerb, "fled", {"fled"}, "past tense and past participle of"},
      {kVerb, "is", {"am", "are", "is", "was", "were", "been"},
       "third person singular of"},
      {kVerb, "were", {"am", "are", "is", "was", "were", "been"},
       "past tense of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    EXPECT_EQ(DescribeIrregular(c.pos, c.form, c.others), c.want);
  }
}

// --- Entries ------------------------------------------------------------

Lemma MakeLemma(const std::string& word, int nouns, int verbs,
                size_t senseLength, long uses = 0) {
  // Every definition is senseLength copies of 'n' or 'v' followed by its index, so no two texts
  // are alike; noun senses carry one example. uses is stored only as the noun tag count.
  Lemma l;
  l.word = word;
  for (int i = 0; i < nouns; ++i)
    l.senses[kNoun].push_back(
        {std::string(senseLength, 'n') + std::to_string(i), {"an example"}, {}});
  for (int i = 0; i < verbs; ++i)
    l.senses[kVerb].push_back({std::string(senseLength, 'v') + std::to_string(i), {}, {}});
  l.tagCount[kNoun] = uses;
  return l;
}

// The bytes of the entry text that a host shows as the explanation, with
// each marker written as its abbreviation.
size_t Shown(const std::string& text) {
  size_t n = 0;
  bool phonetic = false;
  for (unsigned char c : text) {
    // Bytes after the phonetic marker are not counted until one of markers 1, 2, 17 or 18 ends the
    // run. Any other byte counts one, except the ellipsis, which counts three. Example: "\x01abc"
    // shows 6.
    if (c == DICT_TEXT_PHONETIC) phonetic = true;
    else if (c == 1 || c == 2) { n += 3; phonetic = false; }
    else if (c == 17 || c == 18) { n += 5; phonetic = false; }
    else if (!phonetic) n += c == DICT_TEXT_ELLIPSIS ? 3 : 1;
  }
  return n;
}

std::string WriteAndCheck(const std::vector<WriterEntry>& entries) {
  // Writes a kind 1, code page 1252 dictionary and runs CheckDictionary on its bytes. Problem
  // messages are returned one per line, so "" means the check found nothing.
  WriterOptions o;
  o.kind = 1;
  o.codePage = 1252;
  std::string bytes;
  WriterError error;
  EXPECT_TRUE(WriteDictionary(entries, o, &bytes, &error))
      << error.entry << ": " << error.message;
  CheckResult r = CheckDictionary(bytes);
  std::string problems;
  for (const CheckProblem& p : r.problems) problems += p.message + "\n";
  return problems;
}

const WriterEntry* FindEntry(const std::vector<WriterEntry>& entries,
                             const std::string& head) {
  // Returns the first entry with exactly that head word, or nullptr.
  for (const WriterEntry& e : entries)
    if (e.headWord == head) return &e;
  return nullptr;
}

TEST(BuildEntriesTest, KeepsEveryLemmaOfAKeyThatOverflowsItsBlock) {
  WordNetData data;
  // 2000 "genus G…" lemmas plus "genuine" share the key "genu" and crowd one block; "dog" has a
  // key of its own.
  for (int i = 0; i < 2000; ++i)
    data.lemmas.push_back(MakeLemma("genus G" + std::to_string(i), 2, 1, 70));
  data.lemmas.push_back(MakeLemma("dog", 2, 1, 70));
  // A used word of the crowded key: the unused ones are cut first.
  data.lemmas.push_back(MakeLemma("genuine", 2, 1, 70, 7));
  std::vector<WriterEntry> entries;
  BuildReport report;
  std::string error;
  ASSERT_TRUE(BuildEntries(data, Pronunciations(), BuildOptions(), nullptr, &entries,
                           &report, &error))
      << error;
  // No lemma is dropped for lack of room: there is one entry per lemma.
  EXPECT_EQ(entries.size(), data.lemmas.size());
  ASSERT_EQ(report.shortenedKeys.size(), 1u);
  EXPECT_EQ(report.shortenedKeys[0].key, "genu");
  // Of the 2001 entries under genu, the 2000 unused genus ones are shortened, and the most used of
  // those has a count of 0.
  EXPECT_EQ(report.shortenedKeys[0].entries, 2001u);
  EXPECT_EQ(report.shortenedKeys[0].shortened, 2000u);
  EXPECT_EQ(report.shortenedKeys[0].mostUsedCut, 0);
  size_t block = 0;
  for (const WriterEntry& e : entries) {
    if (e.headWord.compare(0, 5, "genus") != 0) continue;
    // Content as counted here is one byte, plus the head word, plus three bytes when an extended
    // text is linked, plus the text. Each content also takes a one-byte length below 255, or two
    // bytes otherwise.
    size_t content = 1 + e.headWord.size() + (e.hasExtended ? 3 : 0) + e.text.size();
    block += content + (content < 255 ? 1 : 2);
    // Both parts of speech still show, however short.
    EXPECT_NE(e.text.find('\x01'), std::string::npos) << e.headWord;
    EXPECT_NE(e.text.find('\x02'), std::string::npos) << e.headWord;
  }
  const WriterEntry* genuine = FindEntry(entries, "genuine");
  ASSERT_NE(genuine, nullptr);
  // genuine is counted with the two-byte length, and its seven-letter head word is written as 7.
  block += 1 + 7 + (genuine->hasExtended ? 3 : 0) + genuine->text.size() + 2;
  EXPECT_LE(block, DICT_MAX_BLOCK);
  // If the genus entries were shortened by more than eight bytes each beyond what the block needs,
  // the total would fall below this bound.
  EXPECT_GT(block, DICT_MAX_BLOCK - 2000 * 8);  // shortened no more than needed
  // genuine keeps its first noun and verb senses whole: 70 letters plus the index 0.
  EXPECT_NE(genuine->text.find(std::string(70, 'n') + "0"), std::string::npos);
  EXPECT_NE(genuine->text.find(std::string(70, 'v') + "0"), std::string::npos);
  // A word of another key keeps its text.
  const WriterEntry* dog = FindEntry(entries, "dog");
  ASSERT_NE(dog, nullptr);
  EXPECT_NE(dog->text.find(std::string(70, 'n') + "0"), std::string::npos);
  EXPECT_EQ(WriteAndCheck(entries), "");
}

TEST(BuildEntriesTest, FitsLongEntriesAndShowsEveryPartOfSpeechFirst) {
  WordNetData data;
  // run has 40 senses of 60 bytes and a pronunciation. The 70-letter head word has senses of 400
  // bytes, each longer than any explanation can show.
  data.lemmas.push_back(MakeLemma("run", 20, 20, 60, 5));
  data.lemmas.push_back(MakeLemma(std::string(70, 'h'), 3, 3, 400));
  Pronunciations p;
  p.Add("run", "'rVn");
  std::vector<WriterEntry> entries;
  BuildReport report;
  std::string error;
  ASSERT_TRUE(BuildEntries(data, p, BuildOptions(), nullptr, &entries, &report, &error));
  for (const WriterEntry& e : entries) {
    SCOPED_TRACE(e.headWord);
    // Every entry's content must fit the format's entry limit, and what it shows must stay within
    // 255 bytes.
    EXPECT_LE(1 + e.headWord.size() + (e.hasExtended ? 3 : 0) + e.text.size(),
              size_t{DICT_MAX_ENTRY_CONTENT});
    EXPECT_LE(Shown(e.text), 255u);
    // The first sense of each part of speech comes before any second one.
    size_t n0 = e.text.find(std::string(60, 'n') + "0");
    size_t v0 = e.text.find(std::string(60, 'v') + "0");
    if (e.headWord == "run") {
      // The text opens with byte 0x19 and then the added sound.
      EXPECT_EQ(e.text.compare(0, 5, "\x19'rVn"), 0);
      EXPECT_NE(n0, std::string::npos);
      EXPECT_NE(v0, std::string::npos);
      EXPECT_TRUE(e.hasExtended);
      // Later senses, such as the twentieth verb sense (index 19), go to the extended text, where
      // examples appear in parentheses and quotes.
      EXPECT_NE(e.extended.find(std::string(60, 'v') + "19"), std::string::npos);
      EXPECT_NE(e.extended.find("(\"an example\")"), std::string::npos);
    }
  }
  EXPECT_EQ(WriteAndCheck(entries), "");
}

TEST(BuildEntriesTest, GivesExtendedTextsToTheMostUsedWordsFirst) {
  // Three senses of about 90 bytes: no explanation shows them all whole.
  // (The texts differ: identical ones would share one copy.)
  WordNetData data;
  data.lemmas.push_back(MakeLemma("apple", 3, 0, 90, 5));
  data.lemmas.push_back(MakeLemma("arm", 3, 0, 91, 50));
  data.lemmas.push_back(MakeLemma("axe", 3, 0, 92, 0));
  data.lemmas.push_back(MakeLemma("bee", 3, 0, 90, 0));
  data.lemmas.push_back(MakeLemma("3d", 3, 0, 90, 99));  // no letter section
  BuildOptions options;
  options.maxLetterSection = 700;  // room for two texts of one letter
  std::vector<WriterEntry> entries;
  BuildReport report;
  std::string error;
  ASSERT_TRUE(BuildEntries(data, Pronunciations(), options, nullptr, &entries, &report,
                           &error));
  // True when the word was given an extended text.
  auto linked = [&](const char* w) { return FindEntry(entries, w)->hasExtended; };
  // Within letter a, arm (50 uses) and apple (5) take the 700 bytes, and axe (0 uses) is left
  // without one.
  EXPECT_TRUE(linked("arm"));
  EXPECT_TRUE(linked("apple"));
  EXPECT_FALSE(linked("axe"));
  // bee has letter b to itself.
  EXPECT_TRUE(linked("bee"));
  EXPECT_FALSE(linked("3d"));
  // The first section's bytes stay within the limit.
  EXPECT_LE(report.extendedBytes[0], 700u);
  EXPECT_EQ(report.extendedTexts, 3u);
  // The first three senses come before any example.
  const std::string& arm = FindEntry(entries, "arm")->extended;
  EXPECT_NE(arm.find(std::string(91, 'n') + "2"), std::string::npos) << arm;
  EXPECT_EQ(WriteAndCheck(entries), "");
}

TEST(BuildEntriesTest, IrregularFormsNameTheirBaseUnlessTheyAreHeadWords) {
  WordNetData data;
  data.lemmas.push_back(MakeLemma("mouse", 1, 0, 10));
  data.lemmas.push_back(MakeLemma("Running", 1, 0, 10));
  data.lemmas.push_back(MakeLemma("go", 0, 1, 10));
  data.irregular = {
      {"mice", kNoun, {"mouse"}},
      {"running", kVerb, {"run"}},   // a head word already
      {"went", kVerb, {"go"}},
      {"gone", kVerb, {"go"}},
      {"axes", kNoun, {"ax", "axis"}},  // neither base is held
      {"same", kNoun, {"same"}},     // names only itself
  };
  std::vector<WriterEntry> entries;
  BuildReport report;
  std::string error;
  ASSERT_TRUE(BuildEntries(data, Pronunciations(), BuildOptions(), nullptr, &entries,
                           &report, &error));
  // An expected text is the marker of the form's part of speech, the wording from
  // DescribeIrregular, the base word, a colon, and then the base's senses.
  struct Want {
    const char* head;
    const char* text;  // nullptr: no entry of that head word
  } wants[] = {
      {"mice", "\x01plural of mouse: nnnnnnnnnn0"},
      {"went", "\x02past tense of go: vvvvvvvvvv0"},
      {"gone", "\x02past participle of go: vvvvvvvvvv0"},
      {"axes", nullptr},
      {"running", nullptr},
      {"same", nullptr},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.head);
    const WriterEntry* e = FindEntry(entries, w.head);
    if (w.text == nullptr) {
      EXPECT_EQ(e, nullptr);
      continue;
    }
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text, w.text);
  }
  // These are mice, went and gone; running is counted neither as an entry nor as a form without
  // base.
  EXPECT_EQ(report.irregularEntries, 3u);
  EXPECT_EQ(report.formsWithoutBase, 2u);  // axes, same
  EXPECT_EQ(WriteAndCheck(entries), "");
}

Lemma MakeWord(const std::string& word, std::vector<std::pair<PartOfSpeech, std::string>> senses,
               long uses) {
  // uses is added to the part's tag count once for each sense, so two verb senses at 50 give a
  // verb count of 100.
  Lemma l;
  l.word = word;
  for (auto& [pos, definition] : senses) {
    l.senses[pos].push_back({definition, {}, {}});
    l.tagCount[pos] += uses;
  }
  return l;
}

TEST(BuildEntriesTest, FormsTheRulesMissGetEntriesUntilNothingChanges) {
  WordNetData data;
  data.lemmas = {
      MakeWord("do", {{kVerb, "engage in"}, {kVerb, "carry out"}}, 50),
      MakeWord("doe", {{kNoun, "mature female deer"}}, 2),
      MakeWord("dog", {{kNoun, "a domesticated canid"}, {kVerb, "go after"}}, 20),
      MakeWord("go", {{kVerb, "change location"}}, 60),
      MakeWord("woman", {{kNoun, "an adult female person"}}, 30),
  };
  data.irregular = {{"went", kVerb, {"go"}}, {"gone", kVerb, {"go"}}};
  Pronunciations p;
  p.Add("women", "'wIm@n");  // the -men plural is a word
  test::TempDir dir;
  // The rule check takes a path in the temporary directory for its scratch dictionary.
  ComponentRuleCheck rules(dir.File("scratch.dic"));
  std::vector<WriterEntry> entries;
  BuildReport report;
  std::vector<CheckedForm> reduced;
  std::string error;
  ASSERT_TRUE(BuildEntries(data, p, BuildOptions(), &rules, &entries, &report,
                           &reduced, &error))
      << error;
  struct Want {
    const char* head;
    const char* text;  // nullptr: the rules find the base word
  } wants[] = {
      {"doing", "\x02present participle of do: 1. engage in 2. carry out"},  // not doe
      {"does", nullptr},  // checked below: doe and do
      {"women", "\x19'wIm@n\x01plural of woman: an adult female person"},
      {"went", "\x02past tense of go: change location"},
      {"goes", "\x02third person singular of go: change location"},  // no rule
      {"dogs", nullptr},
      {"dogged", nullptr},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.head);
    const WriterEntry* e = FindEntry(entries, w.head);
    if (w.text == nullptr) continue;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text, w.text);
  }
  const WriterEntry* does = FindEntry(entries, "does");
  ASSERT_NE(does, nullptr);  // the rules would give doe alone
  EXPECT_NE(does->text.find("third person singular of do: "), std::string::npos);
  EXPECT_NE(does->text.find("plural of doe: "), std::string::npos);
  EXPECT_EQ(FindEntry(entries, "dogs"), nullptr);
  EXPECT_EQ(FindEntry(entries, "dogged"), nullptr);
  // At least one round of the rule check ran.
  EXPECT_GE(report.ruleRounds, 1u);
  // Every entry beyond the lemmas is a form entry.
  EXPECT_EQ(report.formEntries, entries.size() - data.lemmas.size());

  // The file written answers every form with its base word, through the
  // dictionary object.
  WriterOptions o;
  o.kind = 1;
  o.codePage = 1252;
  std::string bytes;
  WriterError werror;
  ASSERT_TRUE(WriteDictionary(entries, o, &bytes, &werror)) << werror.message;
  test::WriteBytes(dir.File("out.dic"), bytes);
  std::vector<std::string> forms = {"doing", "does", "women", "went", "dogs", "dogged", "goes", "zz"};
  std::vector<std::string> answers;
  // LookUpForms answers each form from the written file. Forms with their own entry answer
  // themselves, dogs and dogged answer dog, and the unknown zz answers empty.
  ASSERT_TRUE(LookUpForms(dir.File("out.dic"), forms, &answers));
  EXPECT_EQ(answers, (std::vector<std::string>{"doing", "does", "women", "went", "dog",
                                               "dog", "goes", ""}));
  bool dogsReduced = false;
  // dogs must be among the forms the rules reduced, with dog as its base.
  for (const CheckedForm& f : reduced) dogsReduced |= f.form == "dogs" && f.base == "dog";
  EXPECT_TRUE(dogsReduced);
}

TEST(BuildEntriesTest, LemmasThatAreFormsShowBothReadings) {
  WordNetData data;
  data.lemmas = {
      MakeWord("saw", {{kNoun, "hand tool"}}, 2),
      MakeWord("see", {{kVerb, "perceive by sight"}}, 100),
      MakeWord("data", {{kNoun, "a collection of facts"}}, 40),
      MakeWord("datum", {{kNoun, "an item of information"}}, 1),
  };
  data.irregular = {{"saw", kVerb, {"see"}}, {"data", kNoun, {"datum"}}};
  std::vector<WriterEntry> entries;
  BuildReport report;
  std::string error;
  ASSERT_TRUE(BuildEntries(data, Pronunciations(), BuildOptions(), nullptr, &entries,
                           &report, &error));
  // The reading of the more used word comes first.
  EXPECT_EQ(FindEntry(entries, "saw")->text,
            "\x02past tense of see: perceive by sight\x01hand tool");
  // data (40 uses) is used more than datum (1), so its own sense comes first, and the form reading
  // follows after "also:".
  EXPECT_EQ(FindEntry(entries, "data")->text,
            "\x01" "a collection of facts\x01" "also: plural of datum: an item of information");
  // saw and data each got a second reading.
  EXPECT_EQ(report.alsoReadings, 2u);
  EXPECT_EQ(entries.size(), 4u);

  // A word whose own senses need an extended text says there too what it
  // is a form of.
  data.lemmas.push_back(MakeWord("find", {{kVerb, "come upon"}}, 100));
  data.lemmas.push_back(MakeWord("found", {{kVerb, std::string(120, 'e')},
                                           {kVerb, std::string(120, 'f')},
                                           {kVerb, std::string(120, 'g')}}, 5));
  data.irregular.push_back({"found", kVerb, {"find"}});
  ASSERT_TRUE(BuildEntries(data, Pronunciations(), BuildOptions(), nullptr, &entries,
                           &report, &error));
  const WriterEntry* found = FindEntry(entries, "found");
  ASSERT_NE(found, nullptr);
  // find (100 uses) is used more than found (5), so the form reading leads the text. found's three
  // 120-byte senses do not fit and go to the extended text, which repeats the form wording after
  // "v.".
  EXPECT_EQ(found->text.compare(0, 50, "\x02past tense and past participle of find: come upon"), 0)
      << found->text;
  ASSERT_TRUE(found->hasExtended);
  EXPECT_NE(found->extended.find("v. past tense and past participle of find"), std::string::npos)
      << found->extended;
  EXPECT_NE(found->extended.find("3. " + std::string(120, 'g')), std::string::npos);
}

TEST(BuildEntriesTest, ShowsTheStartOfEveryGroupAndNoEmptyOne) {
  // Four parts of speech whose first senses do not all fit whole, and
  // many more senses: every group begins, none shows only its marker.
  WordNetData data;
  Lemma l;
  l.word = "fair";
  const char letter[kPartsOfSpeech] = {'n', 'v', 'a', 'r'};
  for (int p = 0; p < kPartsOfSpeech; ++p) {
    for (int i = 0; i < 6; ++i)
      l.senses[p].push_back({std::string(80, letter[p]) + std::to_string(i), {}, {}});
    // The tag counts fall from 10 for nouns to 7 for adverbs.
    l.tagCount[p] = 10 - p;
  }
  data.lemmas.push_back(l);
  std::vector<WriterEntry> entries;
  BuildReport report;
  std::string error;
  ASSERT_TRUE(BuildEntries(data, Pronunciations(), BuildOptions(), nullptr, &entries,
                           &report, &error));
  const std::string& text = entries[0].text;
  EXPECT_LE(Shown(text), 255u);
  for (int p = 0; p < kPartsOfSpeech; ++p)
    EXPECT_NE(text.find("1. " + std::string(16, letter[p])), std::string::npos) << text;
  // Markers 1, 2, 17 and 18 begin the four groups here. None may be followed at once by the
  // ellipsis byte, since that group would show nothing.
  for (unsigned char marker : {1, 2, 17, 18}) {
    size_t at = text.find(static_cast<char>(marker));
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(text[at + 1], static_cast<char>(DICT_TEXT_ELLIPSIS));
  }
  EXPECT_TRUE(entries[0].hasExtended);
  // The third noun sense (index 2) is found in the extended text.
  EXPECT_NE(entries[0].extended.find(std::string(80, 'n') + "2"), std::string::npos);
}

// A small database in the files' own layout.
TEST(LoadWordNetTest, ReadsLemmasSensesCountsAndExceptions) {
  test::TempDir dir;
  auto put = [&](const char* name, const std::string& text) {
    test::WriteBytes(dir.File(name), text);
  };
  // The file opens with a licence line that the loader must skip.
  put("data.noun",
      "  1 This software and database is being provided to you\n"
      "00000100 05 n 02 dog 0 domestic_dog 0 000 | a domesticated canid; "
      "\"the dog barked\"  \n"
      "00000200 18 n 01 Dog 0 000 | a man, informal  \n"
      "00000300 18 n 01 Lincoln 0 000 | 16th President  \n");
  put("index.noun",
      "  1 This software and database is being provided to you\n"
      "dog n 2 0 2 1 00000200 00000100  \n"
      "domestic_dog n 1 0 1 0 00000100  \n"
      "lincoln n 1 0 1 0 00000300  \n");
  put("data.verb", "00000400 38 v 01 dog 0 000 00 | go after  \n");
  put("index.verb", "dog v 1 0 1 0 00000400  \n");
  for (const char* f : {"data.adj", "data.adv", "index.adj", "index.adv",
                        "adj.exc", "adv.exc", "verb.exc"})
    put(f, "");
  put("noun.exc", "dogs_of_war dog_of_war\n");
  put("cntlist.rev",
      "dog%1:05:00:: 1 42\ndog%2:38:00:: 1 3\ndog%1:18:00:: 2 1\n"
      "cat%1:05:00:: 1 9\n");
  WordNetData data;
  std::string error;
  ASSERT_TRUE(LoadWordNet(dir.path(), &data, &error)) << error;
  ASSERT_EQ(data.lemmas.size(), 3u);
  const Lemma& dog = data.lemmas[0];
  EXPECT_EQ(dog.word, "dog");  // the lower-case form, which a synset uses
  ASSERT_EQ(dog.senses[kNoun].size(), 2u);
  // index.noun lists 00000200 before 00000100.
  EXPECT_EQ(dog.senses[kNoun][0].definition, "a man, informal");  // index order
  EXPECT_EQ(dog.senses[kNoun][1].examples, std::vector<std::string>{"the dog barked"});
  ASSERT_EQ(dog.senses[kVerb].size(), 1u);
  // The noun count sums dog's noun sense keys (%1) in cntlist.rev, 42 plus 1, and the %2 line
  // gives the verb count. cat has no lemma and is ignored.
  EXPECT_EQ(dog.tagCount[kNoun], 43);
  EXPECT_EQ(dog.tagCount[kVerb], 3);
  // Underscores become spaces, and domestic_dog is a lemma of its own.
  EXPECT_EQ(data.lemmas[1].word, "domestic dog");
  // The spelling comes from the synset, Lincoln, while the index holds lincoln.
  EXPECT_EQ(data.lemmas[2].word, "Lincoln");
  ASSERT_EQ(data.irregular.size(), 1u);
  EXPECT_EQ(data.irregular[0].form, "dogs of war");
  EXPECT_EQ(data.irregular[0].bases, std::vector<std::string>{"dog of war"});

  // A directory without the files fails, and the error names data.noun.
  EXPECT_FALSE(LoadWordNet(dir.File("missing"), &data, &error));
  EXPECT_NE(error.find("data.noun"), std::string::npos);
}

TEST(CoreEnglishTest, ReadsGroupsAndNamesTheLineOfAFault) {
  std::vector<CoreEntry> entries;
  std::string error;
  ASSERT_TRUE(ParseCoreEnglish("# everyday words\n\nit\n  /'It/\n  pron. the thing named\n"
                               "  pron. the subject of \"it rains\"\n  n. a game's chaser\n\n"
                               "can\n  aux. be able to\n",
                               &entries, &error))
      << error;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].head, "it");
  EXPECT_EQ(entries[0].phonetic, "'It");
  EXPECT_EQ(entries[0].line, 3);
  ASSERT_EQ(entries[0].groups.size(), 2u);
  EXPECT_EQ(entries[0].groups[0].marker, 15);  // pron.
  EXPECT_EQ(entries[0].groups[0].senses,
            (std::vector<std::string>{"the thing named", "the subject of \"it rains\""}));
  // The n. sense forms a second group, with marker 1.
  EXPECT_EQ(entries[0].groups[1].marker, 1);
  EXPECT_TRUE(entries[1].phonetic.empty());

  // Each error must contain the given text. A sense's wording with a semicolon or an ellipsis
  // names the head word's line, and an unknown abbreviation names its own line. A repeated head
  // word names the line of its second entry.
  struct Case {
    const char* source;
    const char* message;  // what the error must hold
  } faults[] = {
      {"it\n  pron. one; two\n", "line 1"},
      {"\nit\n  pron. one ... two\n", "line 2"},
      {"it\n  /'It/\n", "line 1: 'it': no sense"},
      {"it\n  - loose text\n", "line 1: 'it': text outside"},
      {"it\n  pron. a\n\nit\n  pron. b\n", "line 4: 'it' is entered twice"},
      {"it\n  pron. a\n  = more\n", "line 1: 'it': no extended text"},
      {"it\n  zz. a\n", "line 2"},
  };
  for (const Case& c : faults) {
    SCOPED_TRACE(c.source);
    error.clear();
    EXPECT_FALSE(ParseCoreEnglish(c.source, &entries, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // A missing file fails with its path in the error.
  EXPECT_FALSE(LoadCoreEnglish("/nonexistent/core.src", &entries, &error));
  EXPECT_NE(error.find("/nonexistent/core.src"), std::string::npos);
}

TEST(WordFrequencyTest, AddsUpSpellingsAndNamesTheLineOfAFault) {
  WordFrequencies f;
  std::string error;
  ASSERT_TRUE(ParseWordFrequencies("you\t2134713\nWhat\t501965\nwhat\t10\r\n\nI\t7\n", &f,
                                   &error))
      << error;
  // Words are lower-cased, and counts of spellings that differ only in case are summed: What's
  // 501965 plus what's 10. A CRLF ending and a blank line are accepted.
  EXPECT_EQ(f, (WordFrequencies{{"you", 2134713}, {"what", 501975}, {"i", 7}}));
  // Each bad input fails on its second line: no tab, an empty count, an empty word, a non-digit,
  // and a count out of range.
  for (const char* bad : {"you\t1\nme 2\n", "you\t1\nme\t\n", "you\t1\n\tx\n",
                          "you\t1\nme\t12a\n", "you\t1\nme\t9999999999999\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseWordFrequencies(bad, &f, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
  EXPECT_FALSE(LoadWordFrequencies("/nonexistent/list.tsv", &f, &error));
  EXPECT_NE(error.find("/nonexistent/list.tsv"), std::string::npos);
}

TEST(BuildEntriesTest, EverydayWordsComeFirstAndOtherCapitalsStayApart) {
  WordNetData data;
  data.lemmas = {
      MakeWord("IT", {{kNoun, "information technology"}}, 5),
      MakeWord("can", {{kNoun, "a metal container"}, {kVerb, "preserve in a can"}}, 9),
      MakeWord("do", {{kVerb, "carry out"}}, 50),
      MakeWord("use", {{kVerb, "put into service"}}, 20),
      MakeWord("there", {{kAdverb, "in or at that place"}}, 30),
  };
  data.irregular = {{"does", kVerb, {"do"}}};
  std::string error;
  std::vector<CoreEntry> everyday;
  ASSERT_TRUE(ParseCoreEnglish("it\n  /'It/\n  pron. the thing named\n\n"
                               "can\n  aux. be able to\n\n"
                               "does\n  aux. the form of \"do\" with he\n\n"
                               "used\n  aux. with \"to\": did in the past\n\n"
                               "there\n  adv. to that place\n  pron. as a subject\n\n"
                               "don't\n  aux. do not\n",
                               &everyday, &error));
  BuildOptions options;
  options.everyday = &everyday;
  std::vector<WriterEntry> entries;
  BuildReport report;
  ASSERT_TRUE(BuildEntries(data, Pronunciations(), options, nullptr, &entries, &report,
                           &error));
  auto at = [&](const std::string& head) {
    // Returns the entry's index, or -1 when the head word is absent.
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].headWord == head) return static_cast<long>(i);
    return -1L;
  };
  // The lower-case everyday word comes before the abbreviation.
  ASSERT_GE(at("it"), 0);
  ASSERT_GE(at("IT"), 0);
  EXPECT_LT(at("it"), at("IT"));
  // The everyday entry puts its phonetic after 0x19 and its pron. sense after marker 15 (0x0f).
  EXPECT_EQ(entries[at("it")].text, "\x19'It\x0fthe thing named");
  EXPECT_EQ(entries[at("IT")].text, "\x01information technology");
  // WordNet's senses of the same spelling follow the everyday ones.
  EXPECT_EQ(entries[at("can")].text,
            "\x0b" "be able to\x01" "a metal container\x02preserve in a can");
  // A part of speech both have is one group, the everyday senses first.
  EXPECT_EQ(entries[at("there")].text,
            "\x12" "1. to that place 2. in or at that place\x0f" "as a subject");
  // An everyday word that names its base word takes no reading of it;
  // other readings follow its own senses.
  EXPECT_EQ(entries[at("does")].text, "\x0bthe form of \"do\" with he");
  // The text must begin with the everyday aux. sense, then the verb group with its "also:"
  // reading.
  EXPECT_EQ(entries[at("used")].text.find("\x0bwith \"to\": did in the past\x02"
                                          "also: past tense"), 0u)
      << entries[at("used")].text;
  // The typographic apostrophe answers as the typed one does.
  ASSERT_GE(at("don\x92t"), 0);
  EXPECT_EQ(entries[at("don\x92t")].text, entries[at("don't")].text);
}

TEST(BuildEntriesTest, FormReadingsOnlyWhereTheyAreRight) {
  WordNetData data;
  Lemma mar = MakeWord("mar", {{kNoun, "the month after February"}, {kNoun, "a flaw"},
                               {kVerb, "make imperfect"}}, 3);
  mar.senses[kNoun][0].lowerCase = false;  // written Mar
  data.lemmas = {
      MakeWord("Ate", {{kNoun, "goddess of rashness"}}, 1),
      MakeWord("eat", {{kVerb, "take in food"}}, 60),
      MakeWord("even", {{kVerb, "make level"}, {kAdverb, "used as an intensive"}}, 2),
      MakeWord("evening", {{kNoun, "the latter part of the day"}}, 40),
      MakeWord("live", {{kAdjective, "not dead"}, {kVerb, "be alive"}}, 30),
      MakeWord("liver", {{kNoun, "a large organ"}}, 10),
      mar,
      MakeWord("Mars", {{kNoun, "the fourth planet"}}, 8),
      MakeWord("may", {{kNoun, "a hawthorn"}}, 1),
      MakeWord("might", {{kNoun, "physical strength"}}, 4),
  };
  data.irregular = {{"ate", kVerb, {"eat"}}, {"might", kVerb, {"may"}}};
  Pronunciations p;
  // liver gets a sound, so its text begins with 0x19, which the lambda below strips.
  p.Add("liver", "'lIv@r");
  std::vector<WriterEntry> entries;
  BuildReport report;
  std::string error;
  ASSERT_TRUE(BuildEntries(data, p, BuildOptions(), nullptr, &entries, &report, &error));
  // When the text begins with 0x19, returns the part from the first marker 1 or 2 on, so the
  // expectations ignore pronunciations; a missing head word gives "(none)".
  auto text = [&](const std::string& head) {
    for (const WriterEntry& e : entries)
      if (e.headWord == head)
        return e.text[0] == '\x19' ? e.text.substr(e.text.find_first_of("\x01\x02", 1))
                                    : e.text;
    return std::string("(none)");
  };
  // A past tense needs verb senses: may has none.
  EXPECT_EQ(text("might"), "\x01physical strength");
  // A form reads the base word written in its case (mar, not Mar), and
  // a lemma in other capitals (Mars) leaves it an entry of its own.
  EXPECT_EQ(text("mars"),
            "\x01plural of mar: a flaw\x02third person singular of mar: make imperfect");
  EXPECT_EQ(text("Mars"), "\x01the fourth planet");
  // No comparative of a word that is a noun itself.
  EXPECT_EQ(text("liver"), "\x01" "a large organ");
  // The word's own senses before a form reading of a less used word.
  EXPECT_EQ(text("evening"),
            "\x01the latter part of the day\x02" "also: present participle of even: make level");
  // A form of a lemma in other capitals gets an entry of its own, first.
  EXPECT_EQ(text("ate"), "\x02past tense of eat: take in food");
  EXPECT_EQ(text("Ate"), "\x01goddess of rashness");
  long ate = -1, Ate = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].headWord == "ate") ate = static_cast<long>(i);
    if (entries[i].headWord == "Ate") Ate = static_cast<long>(i);
  }
  EXPECT_LT(ate, Ate);
}

}  // namespace
}  // namespace lexora::wordnet
