/*
 * Turns registration script text into a tree of ScriptRoot and ScriptKey records in two passes.
 * Tokenize splits the text into whitespace-separated words and single-quoted texts, each tagged
 * with its line. Parser then walks those tokens by recursive descent, keeping its place in pos_
 * and writing the first failure into the shared error string as "line N: message".
 * ParseRegistryScript runs both passes and leaves roots empty on any failure.
 * ReplaceModulePlaceholder works on the raw text before parsing.
 */
#include "server/registry_script.h"

#include <cstring>

namespace lexora::server {

namespace {

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Case folding of A-Z only, whatever the locale says.
bool EqualsIgnoringAsciiCase(const std::string& text, const char* word) {
  if (text.size() != std::strlen(word)) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (AsciiLower(text[i]) != AsciiLower(word[i])) return false;
  }
  return true;
}

// The quoted flag lets a quoted '{' or 'val' be read as a name rather than as syntax; line is
// where the token starts and is used in messages.
struct Token {
  std::string text;
  bool quoted = false;
  int line = 0;
};

bool Tokenize(const std::string& s, std::vector<Token>* tokens,
              std::string* error) {
  int line = 1;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\n') ++line;
    if (IsAsciiSpace(c)) {
      ++i;
      continue;
    }
    Token t;
    t.line = line;
    if (c == '\'') {
      t.quoted = true;
      ++i;
      for (;;) {
        if (i >= s.size()) {
          *error = "line " + std::to_string(t.line) + ": unterminated text";
          return false;
        }
        // A doubled quote stands for one quote inside the text: 'it''s' yields it's.
        if (s[i] == '\'') {
          if (i + 1 < s.size() && s[i + 1] == '\'') {
            t.text.push_back('\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        // Newlines inside quoted texts are counted too, so the tokens that follow keep correct
        // line numbers.
        if (s[i] == '\n') ++line;
        t.text.push_back(s[i++]);
      }
    } else {
      // A bare word runs to the next whitespace, so braces and '=' must stand apart: "Foo{"
      // becomes a single token, Foo{.
      while (i < s.size() && !IsAsciiSpace(s[i])) {
        t.text.push_back(s[i++]);
      }
    }
    tokens->push_back(std::move(t));
  }
  return true;
}

class Parser {
 public:
  Parser(const std::vector<Token>& tokens, std::string* error)
      : tokens_(tokens), error_(error) {}

  bool ParseScript(std::vector<ScriptRoot>* roots) {
    while (pos_ < tokens_.size()) {
      ScriptRoot root;
      const Token& name = tokens_[pos_];
      // A root name must be bare and match exactly, case included, so hkcr is rejected.
      if (name.quoted || !IsKnownRoot(name.text)) {
        return Fail(name.line, "unknown root '" + name.text + "'");
      }
      root.name = name.text;
      ++pos_;
      if (!Expect("{")) return false;
      while (!AtWord("}")) {
        if (AtEnd()) return Fail(LastLine(), "missing '}'");
        ScriptKey key;
        if (!ParseKey(&key, 0)) return false;
        root.keys.push_back(std::move(key));
      }
      ++pos_;
      roots->push_back(std::move(root));
    }
    return true;
  }

 private:
  // Bounds the recursion in ParseKey, so a script nested deeper than this fails with a message
  // instead of recursing further.
  static constexpr int kMaxDepth = 32;

  bool AtEnd() const { return pos_ >= tokens_.size(); }
  bool AtWord(const char* word) const {
    return !AtEnd() && !tokens_[pos_].quoted && tokens_[pos_].text == word;
  }
  // Keywords such as s, val, NoRemove and ForceRemove match in any case, while AtWord compares
  // punctuation exactly.
  static bool SameWord(const Token& t, const char* word) {
    return !t.quoted && EqualsIgnoringAsciiCase(t.text, word);
  }
  int LastLine() const { return tokens_.empty() ? 1 : tokens_.back().line; }
  int Line() const { return AtEnd() ? LastLine() : tokens_[pos_].line; }

  bool Fail(int line, const std::string& message) {
    *error_ = "line " + std::to_string(line) + ": " + message;
    return false;
  }
  bool Expect(const char* word) {
    if (!AtWord(word)) return Fail(Line(), std::string("expected '") + word + "'");
    ++pos_;
    return true;
  }
  // "= s 'text'"
  bool ParseStringValue(std::string* value) {
    if (!Expect("=")) return false;
    if (AtEnd() || !SameWord(tokens_[pos_], "s")) {
      return Fail(Line(), "only string values (s) are supported");
    }
    ++pos_;
    if (AtEnd() || !tokens_[pos_].quoted) {
      return Fail(Line(), "expected a quoted text");
    }
    *value = tokens_[pos_++].text;
    return true;
  }
  bool ParseName(std::string* name) {
    if (AtEnd()) return Fail(LastLine(), "expected a key name");
    const Token& t = tokens_[pos_];
    if (!t.quoted && (t.text == "{" || t.text == "}" || t.text == "=")) {
      return Fail(t.line, "expected a key name, found '" + t.text + "'");
    }
    // A backslash would make RegCreateKeyExA create nested keys from one name, so it is refused;
    // an empty quoted '' is refused as well.
    if (t.text.empty() || t.text.find('\\') != std::string::npos) {
      return Fail(t.line, "invalid key name '" + t.text + "'");
    }
    *name = t.text;
    ++pos_;
    return true;
  }

  bool ParseKey(ScriptKey* key, int depth) {
    if (depth >= kMaxDepth) return Fail(Line(), "keys nested too deeply");
    // Modifiers may come in any order, and repeat, before the name: "ForceRemove NoRemove Foo"
    // sets both flags.
    for (;;) {
      if (!AtEnd() && SameWord(tokens_[pos_], "NoRemove")) {
        key->noRemove = true;
      } else if (!AtEnd() && SameWord(tokens_[pos_], "ForceRemove")) {
        key->forceRemove = true;
      } else {
        break;
      }
      ++pos_;
    }
    if (!ParseName(&key->name)) return false;
    if (AtWord("=")) {
      key->hasDefault = true;
      if (!ParseStringValue(&key->defaultValue)) return false;
    }
    // A key with no following { ends at its name or at its default value.
    if (!AtWord("{")) return true;
    ++pos_;
    while (!AtWord("}")) {
      if (AtEnd()) return Fail(LastLine(), "missing '}'");
      // A bare val starts a named value, while a quoted 'val' falls through to ParseKey below as a
      // subkey name.
      if (SameWord(tokens_[pos_], "val")) {
        ++pos_;
        std::string name, value;
        if (!ParseName(&name) || !ParseStringValue(&value)) return false;
        key->values.emplace_back(std::move(name), std::move(value));
        continue;
      }
      ScriptKey subkey;
      if (!ParseKey(&subkey, depth + 1)) return false;
      key->subkeys.push_back(std::move(subkey));
    }
    ++pos_;
    return true;
  }

  const std::vector<Token>& tokens_;
  std::string* error_;
  size_t pos_ = 0;
};

}  // namespace

bool IsKeptWithForeignSubkeys(const std::string& name) {
  return EqualsIgnoringAsciiCase(name, "CLSID") ||
         EqualsIgnoringAsciiCase(name, "TYPELIB");
}

bool IsKnownRoot(const std::string& name) {
  static const char* const kRoots[] = {
      "HKCR", "HKEY_CLASSES_ROOT", "HKCU", "HKEY_CURRENT_USER",
      "HKLM", "HKEY_LOCAL_MACHINE", "HKU", "HKEY_USERS",
  };
  for (const char* root : kRoots) {
    if (name == root) return true;
  }
  return false;
}

bool ParseRegistryScript(const std::string& text,
                         std::vector<ScriptRoot>* roots, std::string* error) {
  roots->clear();
  std::vector<Token> tokens;
  if (!Tokenize(text, &tokens, error)) return false;
  Parser parser(tokens, error);
  if (!parser.ParseScript(roots)) {
    // Clearing on failure means a caller never sees a partly built tree.
    roots->clear();
    return false;
  }
  return true;
}

std::string ReplaceModulePlaceholder(const std::string& script,
                                     const std::string& value) {
  // Quotes are doubled so a path such as C:\O'B\x.dll becomes C:\O''B\x.dll and still tokenizes as
  // one quoted text.
  std::string quoted;
  for (char c : value) {
    quoted.push_back(c);
    if (c == '\'') quoted.push_back('\'');
  }
  static const std::string kPlaceholder = "%MODULE%";
  std::string out;
  size_t from = 0;
  for (;;) {
    size_t at = script.find(kPlaceholder, from);
    if (at == std::string::npos) break;
    out.append(script, from, at - from);
    out += quoted;
    // The search resumes in the script after the placeholder, so the inserted value is never
    // scanned again.
    from = at + kPlaceholder.size();
  }
  out.append(script, from, std::string::npos);
  return out;
}

}  // namespace lexora::server
