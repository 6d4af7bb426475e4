// A key of how a word sounds, for finding the word a person spelt as it
// sounds (nite for night, fone for phone, enuf for enough, thru for
// through): words that sound alike get the same key even when they lie
// many edits apart.
//
// The key is a string of consonant classes in the order they are heard:
// vowels count only at the start of a word (as 'A'), silent letters are
// dropped (the k of knee, the w of write, the gh of night, a final e), and
// letter groups that make one sound make one class (ph and f, ck and k, c
// before e, i or y and s, tion and shun). A class heard twice in a row is
// kept once.
#ifndef LEXORA_COMPONENT_PHONETIC_KEY_H_
#define LEXORA_COMPONENT_PHONETIC_KEY_H_

#include <string>
#include <string_view>

namespace lexora {

// The key of a folded word (lower-case ASCII; other bytes are skipped).
// gh after a vowel and not at the start is silent (night, through); with
// ghAsF it sounds as f (enough, laugh) instead. Empty for a word with no
// letter.
std::string PhoneticKey(std::string_view folded, bool ghAsF = false);

// Whether PhoneticKey gives folded a second key with ghAsF.
bool HasSecondPhoneticKey(std::string_view folded);

// The word spelt as it sounds, vowels kept: letter groups that make one
// sound written one way (ph and f: f; ck, c before a, o or u, and q: k;
// c before e, i or y: s; ch, sh and ti before a vowel: x; x: ks; z: s),
// silent letters dropped (the k of knee, the w of write, the gh of night,
// a final e after a consonant, the g of a final ing), w and y after a
// vowel written as the vowels u and i, and a doubled letter once: night
// and nite are both "nit", daughter and dawter "dauter". gh after a vowel
// and not at the start is silent, or with ghAsF an f (enough: "enouf").
std::string SoundSpelling(std::string_view folded, bool ghAsF = false);

}  // namespace lexora

#endif  // LEXORA_COMPONENT_PHONETIC_KEY_H_
