/*
 * Turns a folded word into two sound forms used to find words by how they sound: PhoneticKey gives
 * classes of consonants, and SoundSpelling keeps the vowels and writes each sound one way. Both
 * keep only the letters a to z, drop the silent first letter of kn, gn, pn, wr and ps, reduce wh
 * to w and read a first x as s. They then walk the letters left to right, looking at the letters
 * before and after, and step past the letters a group uses up. HasSecondPhoneticKey tells whether
 * a gh follows a vowel past the first letter, the case where ghAsF can change the key.
 */
#include "component/phonetic_key.h"

namespace lexora {

namespace {

bool IsVowel(char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

bool IsFrontVowel(char c) { return c == 'e' || c == 'i' || c == 'y'; }

}  // namespace

bool HasSecondPhoneticKey(std::string_view w) {
  // The loop starts at 1 so that w[i - 1] exists, and stops so that the h at i + 1 is in range.
  for (size_t i = 1; i + 1 < w.size(); ++i)
    if (w[i] == 'g' && w[i + 1] == 'h' && IsVowel(w[i - 1])) return true;
  return false;
}

std::string PhoneticKey(std::string_view folded, bool ghAsF) {
  // Only the letters count.
  std::string w;
  w.reserve(folded.size());
  for (char c : folded)
    if (c >= 'a' && c <= 'z') w += c;
  std::string key;
  // A class equal to the last one added is dropped, so "back" gives B, then nothing for the c
  // before k, then K: "BK".
  auto add = [&key](char k) {
    if (key.empty() || key.back() != k) key += k;
  };
  // Past the end this gives '\0', which no letter test matches, so looking one or two letters
  // ahead never reads out of range.
  auto at = [&w](size_t i) { return i < w.size() ? w[i] : '\0'; };
  size_t i = 0;
  // Silent first letters: knee, gnome, pneumonia, write, psalm.
  if (w.size() >= 2) {
    const std::string_view two(w.data(), 2);
    if (two == "kn" || two == "gn" || two == "pn" || two == "wr" ||
        two == "ps")
      i = 1;
    else if (two == "wh")
      w.erase(1, 1);  // what, where: a w
  }
  if (i == 0 && !w.empty() && w[0] == 'x') w[0] = 's';  // xylophone
  // Only a leading vowel other than y counts, once, as 'A'; later vowels add nothing. "apple"
  // gives "APL".
  if (i < w.size() && IsVowel(w[i]) && w[i] != 'y') {
    add('A');
    ++i;
  }
  for (; i < w.size(); ++i) {
    const char c = w[i];
    const char next = at(i + 1);
    const char prev = i > 0 ? w[i - 1] : '\0';
    // c is exempt so that cc before a front vowel can sound twice: "accept" gives A, K, S, P, T,
    // that is "AKSPT".
    if (c == prev && c != 'c') continue;  // a doubled letter sounds once
    switch (c) {
      case 'a': case 'e': case 'i': case 'o': case 'u':
        break;
      case 'b':
        if (!(prev == 'm' && i + 1 == w.size())) add('B');  // lamb
        break;
      case 'c':
        if (next == 'h') {
          add('X');  // church; chorus sounds k but is rarer
          ++i;
        } else if (next == 'k' || next == 'q') {
          // ck, cq: the k that follows says it
        } else if (IsFrontVowel(next)) {
          // Example: for "ocean" the c is followed by e and then a, so it gives X and the key is
          // "AXN".
          add(at(i + 2) == 'a' || at(i + 2) == 'o' ? 'X' : 'S');  // ocean
        } else {
          add('K');
        }
        break;
      case 'd':
        if (next == 'g' && IsFrontVowel(at(i + 2))) {
          add('J');  // edge
          ++i;
        } else {
          add('T');
        }
        break;
      case 'f': case 'v':
        add('F');
        break;
      case 'g':
        if (next == 'h') {
          // gh at the start or after a consonant sounds k. After a vowel it adds F only with ghAsF
          // and otherwise nothing. Either way ++i uses up the h, so "night" gives "NT".
          if (i == 0 || !IsVowel(prev)) {
            add('K');  // ghost
          } else if (ghAsF) {
            add('F');  // enough
          }
          ++i;  // night, through: silent
        } else if (next == 'n' && (i + 2 == w.size() ||
                                   (at(i + 2) == 's' && i + 3 == w.size()))) {
          // sign, signs: silent
        } else if (IsFrontVowel(next)) {
          add('J');
        } else {
          add('K');
        }
        break;
      case 'h':
        // h counts only before a vowel, and only at the start or after a consonant that does not
        // pair with it.
        if (IsVowel(next) && !IsVowel(prev) && prev != '\0' && prev != 'c' &&
            prev != 's' && prev != 'p' && prev != 't' && prev != 'g')
          add('H');
        else if (prev == '\0' && IsVowel(next))
          add('H');
        break;
      case 'j':
        add('J');
        break;
      case 'k':
        add('K');
        break;
      case 'l':
        add('L');
        break;
      case 'm':
        add('M');
        break;
      case 'n':
        add('N');
        break;
      case 'p':
        if (next == 'h') {
          add('F');
          ++i;
        } else {
          add('P');
        }
        break;
      case 'q':
        add('K');
        if (next == 'u') {
          add('W');  // quick: kw
          ++i;
        }
        break;
      case 'r':
        add('R');
        break;
      case 's':
        if (next == 'h') {
          add('X');
          ++i;
        } else if (next == 'i' && (at(i + 2) == 'o' || at(i + 2) == 'a')) {
          add('X');  // mission
        } else if (next == 'c' && at(i + 2) == 'h') {
          add('S');
          add('K');  // school
          i += 2;
        } else {
          add('S');
        }
        break;
      case 't':
        if (next == 'i' && (at(i + 2) == 'o' || at(i + 2) == 'a')) {
          add('X');  // nation
        } else if (next == 'h') {
          add('0');  // thin, this
          ++i;
        } else if (next == 'c' && at(i + 2) == 'h') {
          // tch: the ch says it
        } else {
          add('T');
        }
        break;
      case 'w':
        // w and y count only before a vowel, so the w of "draw" and the y of "day" add nothing.
        if (IsVowel(next)) add('W');
        break;
      case 'x':
        add('K');
        add('S');
        break;
      case 'y':
        if (IsVowel(next)) add('Y');
        break;
      case 'z':
        add('S');
        break;
      default:
        break;
    }
  }
  return key;
}

std::string SoundSpelling(std::string_view folded, bool ghAsF) {
  std::string w;
  w.reserve(folded.size());
  for (char c : folded)
    if (c >= 'a' && c <= 'z') w += c;
  // Here the silent letter is erased instead of skipped, so the word then starts with the letter
  // that sounds.
  if (w.size() >= 2) {
    const std::string_view two(w.data(), 2);
    if (two == "kn" || two == "gn" || two == "pn" || two == "wr" ||
        two == "ps")
      w.erase(0, 1);
    else if (two == "wh")
      w.erase(1, 1);
  }
  if (!w.empty() && w[0] == 'x') w[0] = 's';
  // A final e after a consonant is silent (note, nite), and so is the g of
  // a final ing in a longer word (nothing, nuthin).
  if (w.size() > 3 && w.back() == 'e' && !IsVowel(w[w.size() - 2])) w.pop_back();
  // Only words of six letters or more lose the g: "nothing" becomes "nothin", while "sing" and
  // "thing" are kept.
  if (w.size() > 5 && w.compare(w.size() - 3, 3, "ing") == 0) w.pop_back();
  std::string out;
  // Each character is compared with the last one written, so doubled letters and a sound that
  // repeats the last character come out once: "little", once its e is dropped, gives "litl".
  auto add = [&out](std::string_view sound) {
    for (char c : sound)
      if (out.empty() || out.back() != c) out += c;
  };
  auto at = [&w](size_t i) { return i < w.size() ? w[i] : '\0'; };
  for (size_t i = 0; i < w.size(); ++i) {
    const char c = w[i];
    const char next = at(i + 1);
    const char prev = i > 0 ? w[i - 1] : '\0';
    switch (c) {
      case 'c':
        if (next == 'h') {
          add("x");
          ++i;
        } else if (next == 'k' || next == 'q') {
          // the k that follows says it
        } else {
          add(IsFrontVowel(next) ? "s" : "k");
        }
        break;
      case 'd':
        if (next == 'g' && IsFrontVowel(at(i + 2))) {
          add("j");
          ++i;
        } else {
          add("d");
        }
        break;
      case 'g':
        if (next == 'h') {
          if (i == 0 || !IsVowel(prev))
            add("g");
          else if (ghAsF)
            add("f");
          ++i;
        } else {
          // A g at the start stays g even before e, i or y: "give" gives "giv".
          add(IsFrontVowel(next) && i > 0 ? "j" : "g");
        }
        break;
      case 'p':
        if (next == 'h') {
          add("f");
          ++i;
        } else {
          add("p");
        }
        break;
      case 'q':
        add(next == 'u' ? "kw" : "k");
        if (next == 'u') ++i;
        break;
      case 's':
        if (next == 'h') {
          add("x");
          ++i;
        } else if (next == 'c' && at(i + 2) == 'h') {
          add("sk");
          i += 2;
        } else if (next == 'i' && IsVowel(at(i + 2)) && i > 0) {
          add("x");
          ++i;
        } else {
          add("s");
        }
        break;
      case 't':
        if (next == 'i' && IsVowel(at(i + 2)) && i > 0) {
          add("x");
          ++i;
        } else if (next == 'c' && at(i + 2) == 'h') {
          // tch: the ch says it
        } else {
          add("t");
        }
        break;
      case 'w':
        // A w after a vowel and before no vowel is written u ("draw" gives "drau"). A w with
        // neither is silent.
        add(IsVowel(next) ? "w" : (i > 0 && IsVowel(prev) ? "u" : ""));
        break;
      case 'y':
        add(IsVowel(next) ? "y" : "i");
        break;
      case 'x':
        add("ks");
        break;
      case 'z':
        add("s");
        break;
      case 'b':
        if (!(prev == 'm' && i + 1 == w.size())) add("b");
        break;
      default:
        // Every other letter, vowels included, is copied as it stands.
        add(std::string_view(&w[i], 1));
        break;
    }
  }
  return out;
}

}  // namespace lexora
