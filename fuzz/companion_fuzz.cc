// The reader of suggestion data (a dictionary's companion file) on hostile
// bytes, and the ranking of suggestions on top of it. Input: the bytes of
// the file. Of an input of odd size the header checksum is written again
// before it is read, so that the fuzzer reaches the layout and the records
// behind it; every form, word and index entry it finds is read, and a few
// words are asked for suggestions and matches.
#include <algorithm>
#include <string>
#include <vector>

#include "component/suggest_companion.h"
#include "fuzz/fuzz_util.h"
#include "component/suggest.h"

namespace {

// At most this many forms and words are read per input, to keep a run
// near a millisecond.
constexpr uint32_t kMostReads = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (size % 2 == 1) lexora::SealSuggestionDataHeader(&bytes);
  std::string why;
  std::unique_ptr<lexora::SuggestionData> d =
      lexora::SuggestionData::FromBytes(std::move(bytes), nullptr, &why);
  if (d == nullptr) {
    LEXORA_FUZZ_REQUIRE(!why.empty(), "a refusal says why");
    return 0;
  }
  lexora::SuggestionData::Form form;
  lexora::SuggestionData::Word word;
  std::vector<uint32_t> candidates;
  const uint32_t forms = std::min(d->formCount(), kMostReads);
  for (uint32_t f = 0; f < forms; ++f) {
    if (!d->ReadForm(f, &form)) continue;
    LEXORA_FUZZ_REQUIRE(form.folded.size() <= lexora::kSuggestionMaxWordBytes,
                        "a form is never longer than a word may be");
    for (uint32_t k = form.firstWord;
         k < form.firstWord + std::min(form.words, kMostReads); ++k) {
      uint32_t w;
      if (d->ReadFormWord(k, &w)) {
        LEXORA_FUZZ_REQUIRE(w < d->wordCount(), "a word number is in range");
        (void)d->ReadWord(w, &word);
      }
    }
    candidates.clear();
    d->AddDeletionCandidates(lexora::SuggestionKeyHash(form.folded), &candidates);
    for (const std::string& key : lexora::PhoneticKeysOf(form.folded))
      d->AddPhoneticCandidates(lexora::SuggestionKeyHash(key), 64, &candidates);
    for (uint32_t c : candidates)
      LEXORA_FUZZ_REQUIRE(c < d->formCount(), "a candidate is a form");
    LEXORA_FUZZ_REQUIRE(d->LowerBound(form.folded) <= d->formCount(),
                        "a search ends within the forms");
  }
  (void)d->LowerBound("");
  (void)d->LowerBound("zzzz");

  // The ranking on top: words near the data's first forms, and a few of
  // every shape, each answer at most the count asked for.
  std::vector<std::string> words = {"", "a", "teh", "nite", "Recieve",
                                    "caf\xC3\xA9", std::string(60, 'x')};
  for (uint32_t f = 0; f < std::min<uint32_t>(d->formCount(), 3); ++f) {
    if (!d->ReadForm(f, &form)) continue;
    words.push_back(form.folded);
    words.push_back(form.folded + "e");
    if (form.folded.size() > 1) words.push_back(form.folded.substr(1));
  }
  const std::unique_ptr<lexora::tools::SuggestionIndex> index =
      lexora::tools::SuggestionIndex::Over(std::move(d));
  for (const std::string& w : words) {
    LEXORA_FUZZ_REQUIRE(index->Suggest(w, 5).size() <= 5,
                        "no more suggestions than asked for");
    LEXORA_FUZZ_REQUIRE(index->Matching(w, true, 7).size() <= 7,
                        "no more matches than asked for");
  }
  return 0;
}
