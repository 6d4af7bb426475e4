// One library handle used from several threads at once: its calls are
// serialised, and each thread reads what its own calls left. Runs under
// ThreadSanitizer in the test command.
#include <lexora/lexora.h>
#include <lexora/lexora.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

std::vector<WriterEntry> Entries() {
  std::vector<WriterEntry> entries;
  for (char a = 'a'; a <= 'z'; ++a)
    for (char b = 'a'; b <= 'z'; ++b) {
      const std::string word = std::string("w") + a + b;
      entries.push_back(Entry(word, "\x01" "the word " + word));
    }
  return entries;
}

constexpr int kThreads = 8;
constexpr int kRounds = 300;

TEST(LibraryThreadTest, OneHandleFromManyThreadsAnswersEachItsOwn) {
  TempDir dir;
  const std::string path = WriteDictFile(dir, "words.dic", Entries());
  lexora_dictionary* d = nullptr;
  ASSERT_EQ(lexora_open(path.c_str(), &d), LEXORA_OK);

  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        const std::string word =
            std::string("w") + char('a' + (t + i) % 26) + char('a' + i % 26);
        // A look-up and the texts it left, then a miss with its kind.
        if (lexora_lookup(d, word.c_str(), LEXORA_MATCH_EXACT) != LEXORA_OK ||
            lexora_title(d) != word ||
            lexora_explain(d) != "n.the word " + word + ";" ||
            lexora_match_kind(d) != LEXORA_KIND_EXACT)
          ++wrong;
        if (lexora_lookup(d, "qq", LEXORA_MATCH_NEAREST) != LEXORA_OK ||
            lexora_match_kind(d) != LEXORA_KIND_NEAREST)
          ++wrong;
        // Suggestions, and an error of this thread's own. The word's last
        // letter typed twice: a slip no other word of three letters
        // explains as well (with an 'x' added, the words that sound alike,
        // "wcs" for "wccx", rank with it).
        if (i % 10 == 0) {
          bool listed = false;
          if (lexora_suggest(d, (word + word.back()).c_str(), 10) ==
              LEXORA_OK)
            for (size_t k = 0; k < lexora_suggestion_count(d); ++k)
              listed = listed || lexora_suggestion(d, k) == word;
          if (!listed) ++wrong;
        }
        if (i % 25 == 0 &&
            (lexora_set_codepage(d, 99999) != LEXORA_ERROR_ARGUMENT ||
             std::string(lexora_errmsg(d)).find("99999") == std::string::npos))
          ++wrong;
        // The word list is shared: a step may meet another thread's list,
        // never a crash.
        const char* head = nullptr;
        if (lexora_browse(d, word.c_str(), &head) == LEXORA_OK &&
            head[0] != 'w')
          ++wrong;
        lexora_next(d, &head);
        lexora_previous(d, &head);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
  lexora_close(d);
}

TEST(LibraryThreadTest, OneWrapperObjectFromManyThreads) {
  TempDir dir;
  const std::string path = WriteDictFile(dir, "words.dic", Entries());
  lexora::Dictionary d(path);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        const std::string word =
            std::string("w") + char('a' + t) + char('a' + i % 26);
        if (!d.lookup(word, lexora::Match::Exact) || d.title() != word ||
            d.kind() != lexora::Kind::Exact)
          ++wrong;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace lexora::test
